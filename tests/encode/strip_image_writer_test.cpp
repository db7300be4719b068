#include "encode/image_file.h"
#include "encode/strip_image_writer.h"
#include "figure/vector/svg_image_splice.h"
#include "support/ordered_strips.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tamvela;

// A picture with detail everywhere: every row differs from the one above and every pixel from
// its left neighbour, so each of PNG's filters is chosen somewhere.
QImage busyPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Division and remainder apply from left to right: at x = 10, y = 0 it is 100 / 97 % 5
            // = 1, a flat colour, while x = 1, y = 0 gives 0 and the varied one. Bands up to 4
            // keep the colours within 0 to 255.
            const int band = (x * x + 3 * y * y) / 97 % 5;
            image.setPixel(x, y,
                           band == 0 ? qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256)
                                     : qRgb(40 * band, 255 - 30 * band, 90));
        }
    }
    // Both directions get the same value because the strip writer is given a single resolution;
    // different ones would break the byte comparison with Qt's files.
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    return image;
}

// The reference file. A failed save is reported here but does not end the calling test, which then
// compares with what was written so far.
QByteArray qtFile(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// Leaves the strip height to the writer, so the tests cover the division into strips that callers
// get by default.
QByteArray stripFile(const QImage& image, const char* format, unsigned threads) {
    QByteArray bytes;
    std::string problem;
    const bool written = writeImageInStrips(
        appendingTo(bytes), format, image.size(), image.dotsPerMeterX(), threads,
        [&image](QImage& strip, int firstRow) {
            // Copies as many bytes as the strip's row has, so image must have the strip's width
            // and pixel format. Painters may run on several threads at once; they share image,
            // which constScanLine reads without detaching it.
            for (int y = 0; y < strip.height(); ++y) {
                std::copy_n(image.constScanLine(firstRow + y), strip.bytesPerLine(),
                            strip.scanLine(y));
            }
        },
        problem);
    EXPECT_TRUE(written) << problem;
    return bytes;
}

// Widths that need every BMP row padding, heights of one strip, of several and of a last
// strip shorter than the others.
const std::vector<QSize> kSizes{{1, 1}, {7, 3}, {13, 300}, {500, 300}, {6, 1001}};

// Equal bytes cover header, row order and padding at once. At three bytes a pixel the widths 1, 7,
// 13, 500 and 6 need 1, 3, 1, 0 and 2 bytes to reach a multiple of four. The smallest picture also
// has fewer rows than there are threads.
TEST(StripImageWriter, PpmAndBmpFilesAreThoseQtWritesForTheWholePicture) {
    for (const QSize size : kSizes) {
        const QImage image = busyPicture(size.width(), size.height());
        for (const char* format : {"ppm", "bmp"}) {
            for (const unsigned threads : {1u, 2u, 5u}) {
                EXPECT_EQ(stripFile(image, format, threads), qtFile(image, format))
                    << format << " " << size.width() << "x" << size.height() << ", " << threads
                    << " threads";
            }
        }
    }
}

// Compressed data may differ from Qt's and still be right, so PNG files are decoded instead of
// compared with Qt's. That is done for one thread; the other thread counts must then give the same
// bytes.
TEST(StripImageWriter, PngFilesHoldThePixelsWhateverTheThreads) {
    for (const QSize size : kSizes) {
        const QImage image = busyPicture(size.width(), size.height());
        const QByteArray one = stripFile(image, "png", 1);
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(one, "PNG")) << size.width() << "x" << size.height();
        // QImage's equality needs equal formats, and the decoder chooses its own, hence the
        // conversion. It ignores the resolution, which is why that is checked separately.
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), image);
        EXPECT_EQ(decoded.dotsPerMeterX(), 3937);
        for (const unsigned threads : {2u, 5u}) {
            EXPECT_EQ(stripFile(image, "png", threads), one)
                << size.width() << "x" << size.height() << ", " << threads << " threads";
        }
    }
}

TEST(StripImageWriter, EncodedImagesAreTheStripWritersFiles) {
    const QImage image = busyPicture(13, 300);
    for (const char* format : {"png", "ppm", "bmp"}) {
        // One thread is enough here, since the tests above tie the other thread counts to the same
        // bytes.
        EXPECT_EQ(encodedImage(image, format), stripFile(image, format, 1)) << format;
    }
    // A picture with an alpha channel is stored as its opaque colours.
    QImage decoded;
    // The picture is opaque, so its alpha channel is 255 throughout and dropping it must give back
    // the same colours.
    ASSERT_TRUE(decoded.loadFromData(
        encodedImage(image.convertToFormat(QImage::Format_ARGB32), "png"), "PNG"));
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), image);
}

TEST(StripImageWriter, AFailingSinkStopsTheFileWithoutAReasonOfItsOwn) {
    const QImage image = busyPicture(50, 1000);
    for (const char* format : {"png", "ppm", "bmp"}) {
        // The painters run on two threads, so their counter is atomic. The sink's counter is a
        // plain int, which relies on the sink being called by one thread at a time.
        int writes = 0;
        std::atomic<int> painted{0};
        std::string problem;
        const bool written = writeImageInStrips(
            [&writes](std::string_view) { return ++writes < 3; }, format, image.size(), 3937, 2,
            [&painted](QImage& strip, int) {
                strip.fill(Qt::white);
                ++painted;
            },
            problem);
        EXPECT_FALSE(written) << format;
        EXPECT_EQ(writes, 3) << format << ": nothing is written after the failure";
        // The sink knows why it refused; the writer reports just the false result and adds no
        // text.
        EXPECT_TRUE(problem.empty()) << format << ": " << problem;
        // In strips of 63 rows the 1000 rows make 16 strips, 15 full ones and one of 55, so a
        // smaller count shows that painting stopped early.
        EXPECT_LT(painted, 16) << format << ": strips are not all painted after the failure";
    }
}

TEST(StripImageWriter, TheErrorOfTheFirstFailingStripInTheFileLeaves) {
    // Strips at rows 500 and on fail, the strip holding row 700 with another message: the
    // error of the failing strip that comes first in the file leaves, whichever thread met
    // it first. A BMP file begins with the bottom rows.
    struct Case {
        const char* format;
        const char* error;
    };
    // The row numbers follow from strips of 63 rows. PNG runs from the top, and the first strip
    // starting at row 500 or later starts at 8 * 63 = 504. BMP runs from the bottom, so its first
    // strip starts at 1000 - 63 = 937.
    for (const auto [format, error] : {Case{"png", "from row 504"}, Case{"bmp", "from row 937"}}) {
        std::string problem;
        try {
            writeImageInStrips(
                [](std::string_view) { return true; }, format, QSize(20, 1000), 3937, 4,
                [](QImage& strip, int firstRow) {
                    // This must be asked first: the strip with row 700 also starts after row 500
                    // and would otherwise throw the common message. Its own text shows up if a
                    // later strip's error wins.
                    if (firstRow <= 700 && 700 < firstRow + strip.height()) {
                        throw std::runtime_error("row 700");
                    }
                    if (firstRow >= 500) {
                        throw std::runtime_error("from row " + std::to_string(firstRow));
                    }
                    strip.fill(Qt::white);
                },
                problem);
            // Reached when the call returns normally, which would mean that the painter's error
            // was swallowed.
            ADD_FAILURE() << format << ": no error left";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), error) << format;
        }
    }
}

TEST(OrderedStrips, ResultsAreConsumedInOrderAndOnlyAFewAhead) {
    for (const unsigned threads : {1u, 2u, 4u}) {
        std::vector<int> consumed;
        std::atomic<int> produced{0};
        int mostAhead = 0;
        const bool done = forStripsInOrder<int>(
            100, threads,
            [&](int k) {
                // Counted at the start of the work, so strips still being produced count as ahead
                // too. Producers may overlap, hence the atomic; consumed is a plain vector and
                // relies on the consumer running one call at a time.
                ++produced;
                return k * k;
            },
            [&](int k, int&& square) {
                EXPECT_EQ(square, k * k);
                consumed.push_back(k);
                // Taken after the current result is counted as consumed. The bound below allows
                // threads + 2 strips ahead, so 6 for four threads, which limits how many finished
                // strips wait in memory.
                mostAhead =
                    std::max(mostAhead, produced.load() - static_cast<int>(consumed.size()));
                return true;
            });
        EXPECT_TRUE(done);
        // Ends the test on a wrong count, because the loop below indexes 100 elements.
        ASSERT_EQ(consumed.size(), 100u) << threads;
        for (int k = 0; k < 100; ++k) {
            EXPECT_EQ(consumed[static_cast<std::size_t>(k)], k) << threads;
        }
        EXPECT_LE(mostAhead, static_cast<int>(threads) + 2) << threads << " threads";
    }
}

TEST(OrderedStrips, ARefusedResultStopsTheRun) {
    std::vector<int> consumed;
    const bool done = forStripsInOrder<int>(
        50, 2, [](int k) { return k; },
        [&](int k, int&&) {
            // Recorded before the refusal, so the strips 0 to 10 make 11 entries; a twelfth would
            // mean that the consumer was called again after it refused.
            consumed.push_back(k);
            return k != 10;
        });
    EXPECT_FALSE(done);
    EXPECT_EQ(consumed.size(), 11u);
}

} // namespace

namespace {

// What a generator writes for a stand-in: its PNG file in base64, as Qt's own writer makes it.
QByteArray generatorData(const QImage& standIn) {
    return qtFile(standIn, "PNG").toBase64();
}

TEST(SvgImageSplice, EachStandInsDataBecomesItsMapWhereverTheWritesSplitIt) {
    // The pictures differ in size and content, so maps put in each other's place would be noticed.
    const QImage first = busyPicture(30, 40);
    const QImage second = busyPicture(17, 90).mirrored();
    // Single bytes split every marker and every base64 group, pieces of 7 cut them at shifting
    // places, and the large size gives long runs in one write. Each size gets a splice of its own.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{100000}}) {
        QByteArray out;
        SvgImageSplice splice(appendingTo(out));
        const QByteArray text = "<svg><image href=\"data:image/png;base64," +
                                generatorData(splice.standIn(first)) +
                                "\"/>\n<image href=\"data:image/png;base64," +
                                generatorData(splice.standIn(second)) + "\"/></svg>\n";
        for (qsizetype at = 0; at < text.size(); at += static_cast<qsizetype>(piece)) {
            // The view passed to write points into part, which therefore has to live until the
            // call returns.
            const QByteArray part = text.mid(at, static_cast<qsizetype>(piece));
            ASSERT_TRUE(splice.write(
                std::string_view(part.constData(), static_cast<std::size_t>(part.size()))));
        }
        ASSERT_TRUE(splice.finish()) << piece;
        // Captures what stands between the marker and the closing quote, so the matches come in
        // the order of the images in the text.
        const QRegularExpression data(QStringLiteral("base64,([^\"]*)\""));
        QList<QImage> images;
        for (const auto& match : data.globalMatch(QString::fromLatin1(out))) {
            images.append(
                QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG"));
        }
        ASSERT_EQ(images.size(), 2) << piece;
        EXPECT_EQ(images[0].convertToFormat(QImage::Format_RGB32), first) << piece;
        EXPECT_EQ(images[1].convertToFormat(QImage::Format_RGB32), second) << piece;
        // The text around the image data has to pass through unchanged.
        EXPECT_TRUE(out.startsWith("<svg><image href=\"data:image/png;base64,"));
        EXPECT_TRUE(out.endsWith("\"/></svg>\n"));
    }
}

TEST(SvgImageSplice, AStandInThatNeverComesFailsTheFile) {
    const QImage map = busyPicture(10, 10);
    SvgImageSplice splice([](std::string_view) { return true; });
    splice.standIn(map);
    EXPECT_TRUE(splice.write("<svg></svg>"));
    EXPECT_FALSE(splice.finish());
    EXPECT_FALSE(splice.failed());
}

} // namespace
