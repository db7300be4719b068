// Maps put into PDF files: the splice of the writer's stand-ins, and the plain drawing it falls
// back to, both against the cross-reference tables readers rely on.
#include "figure_test_support.h"

#include "figure/figure.h"
#include "figure/figure_painter.h"
#include "figure/geometry/threshold_contour.h"

#include "figure/figure_file.h"
#include "figure/figure_layout.h"
#include "figure/geometry/profile_geometry.h"
#include "figure/vector/pdf_image_splice.h"
#include "map/antenna_line.h"
#include "map/colour_rule.h"
#include "map/map_render.h"
#include "map/map_render_voltage.h"
#include "model/point_voltage.h"
#include "model/scenario.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace tamvela {

// Every object the cross-reference table lists starts where the table says, and the table is
// where the file's last lines say; empty when so, else what is wrong.
std::string crossReferenceProblems(const QByteArray& pdf) {
    const qsizetype start = pdf.lastIndexOf("startxref\n");
    if (start < 0) {
        return "no startxref";
    }
    const qsizetype table = pdf.mid(start + 10).split('\n').first().trimmed().toLongLong();
    if (!pdf.mid(table).startsWith("xref\n")) {
        return "startxref does not point at the table";
    }
    const QList<QByteArray> lines = pdf.mid(table).split('\n');
    const QList<QByteArray> range = lines[1].split(' ');
    const int first = range[0].toInt();
    const int count = range[1].toInt();
    std::string problems;
    for (int i = 0; i < count; ++i) {
        const QList<QByteArray> entry = lines[2 + i].split(' ');
        if (entry.size() >= 3 && entry[2] == "n" &&
            !pdf.mid(entry[0].toLongLong()).startsWith(QByteArray::number(first + i) + " 0 obj")) {
            problems += "object " + std::to_string(first + i) + " is not at its offset; ";
        }
    }
    return problems;
}

// The file Qt's writer makes of two stand-ins with a text between them; lossless as the figure
// asks, or not.
QByteArray writerFile(PdfImageSplice& splice, const QImage& first, const QImage& second,
                      bool lossless = true) {
    QByteArray original;
    QBuffer buffer(&original);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter p(&writer);
    p.setRenderHint(QPainter::LosslessImageRendering, lossless);
    p.drawImage(QRect(10, 10, 300, 200), splice.standIn(first));
    p.drawText(20, 240, QStringLiteral("between the maps"));
    p.drawImage(QRect(10, 260, 300, 200), splice.standIn(second));
    p.end();
    return original;
}

void feed(PdfImageSplice& splice, const QByteArray& bytes, qsizetype piece) {
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const QByteArray part = bytes.mid(at, piece);
        splice.write(std::string_view(part.constData(), static_cast<std::size_t>(part.size())));
    }
}

// Where the writer's image objects keep their length, in the order of the file: the text of
// the value after /Length.
QList<QByteArray> imageLengths(const QByteArray& pdf) {
    QList<QByteArray> lengths;
    for (qsizetype at = pdf.indexOf("/Subtype /Image"); at >= 0;
         at = pdf.indexOf("/Subtype /Image", at + 1)) {
        const qsizetype key = pdf.indexOf("/Length ", at) + 8;
        lengths.append(pdf.mid(key, pdf.indexOf('\n', key) - key));
    }
    return lengths;
}

// The writer's file with each image's length written inline, in place of the reference to its
// own object, padded so that every offset stays as it was.
QByteArray withInlineLengths(QByteArray pdf) {
    for (const QByteArray& reference : imageLengths(pdf)) {
        const QByteArray object = reference.split(' ').first();
        const qsizetype holder = pdf.indexOf("\n" + object + " 0 obj\n") + object.size() + 8;
        const QByteArray bytes = pdf.mid(holder, pdf.indexOf('\n', holder) - holder);
        const QByteArray key = "/Length " + reference;
        pdf.replace(key, ("/Length " + bytes).leftJustified(key.size(), ' '));
    }
    return pdf;
}

TEST(PdfImageSplice, MapsReplaceTheirStandInsWhereverTheWritesSplitThemAndHoweverLong) {
    const FigureInput first = figureInput(Scenario{}, 300, 200, 2, {});
    const QImage second = first.map.mirrored(true, false);
    struct Case {
        const char* name;
        qsizetype piece;
        bool inlineLengths;
    };
    for (const Case& c : {Case{"a byte at a time", 1, false}, Case{"seven bytes", 7, false},
                          Case{"whole", qsizetype{1} << 20, false},
                          Case{"lengths inline", qsizetype{1} << 20, true}}) {
        QByteArray spliced;
        PdfImageSplice splice(appendingTo(spliced));
        QByteArray original = writerFile(splice, first.map, second);
        if (c.inlineLengths) {
            original = withInlineLengths(original);
            ASSERT_FALSE(imageLengths(original).first().contains(" R")) << c.name;
        }
        feed(splice, original, c.piece);
        ASSERT_EQ(splice.finish(), PdfImageSplice::Result::Written) << c.name;
        EXPECT_EQ(crossReferenceProblems(spliced), "") << c.name;
        EXPECT_TRUE(spliced.endsWith("%%EOF\n")) << c.name;

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("s.pdf"));
        ASSERT_TRUE(writeFile(path, spliced));
        QByteArray messages;
        // pdfinfo reads the file through its cross-reference table and complains of a broken
        // one; pdfimages reads every image's data through its /Length.
        ASSERT_EQ(run("pdfinfo", {path}, &messages), 0) << messages.data();
        EXPECT_FALSE(messages.contains("rror")) << c.name << messages.data();
        ASSERT_EQ(run("pdfimages", {"-png", path, dir.filePath(QStringLiteral("img"))}, &messages),
                  0)
            << messages.data();
        EXPECT_FALSE(messages.contains("rror")) << c.name << messages.data();
        EXPECT_EQ(differingPixels(QImage(dir.filePath(QStringLiteral("img-000.png"))), first.map),
                  0)
            << c.name;
        EXPECT_EQ(differingPixels(QImage(dir.filePath(QStringLiteral("img-001.png"))), second), 0)
            << c.name;
    }
}

// Files of a writer that writes otherwise than this one are left to be drawn the plain way,
// and not one byte of them reaches the sink.
TEST(PdfImageSplice, AFileNotAsExpectedIsLeftWholeWithNothingWritten) {
    const QImage map(10, 10, QImage::Format_RGB32);
    struct Case {
        const char* name;
        bool lossless;
        std::function<void(QByteArray&)> change;
    };
    const auto replaceLast = [](QByteArray& pdf, const QByteArray& from, const QByteArray& to) {
        pdf.replace(pdf.lastIndexOf(from), from.size(), to);
    };
    const Case cases[] = {
        {"stand-ins stored lossily", false, [](QByteArray&) {}},
        {"a cross-reference stream, no table", true,
         [&](QByteArray& pdf) { replaceLast(pdf, "\nxref\n", "\nXREF\n"); }},
        {"an updated file", true,
         [&](QByteArray& pdf) { replaceLast(pdf, "trailer\n<<", "trailer\n<< /Prev 9"); }},
        {"a table entry that points at no object", true,
         [&](QByteArray& pdf) {
             const qsizetype entry = pdf.indexOf(" 00000 n", pdf.lastIndexOf("\nxref\n"));
             pdf[entry - 1] = pdf[entry - 1] == '9' ? '8' : '9';
         }},
        {"no end of the file", true,
         [](QByteArray& pdf) { pdf.truncate(pdf.lastIndexOf("startxref")); }},
        {"a stand-in that never comes", true,
         [](QByteArray& pdf) { pdf.replace("/Width 1\n", "/Width 2\n"); }},
    };
    for (const Case& c : cases) {
        std::size_t written = 0;
        PdfImageSplice splice([&written](std::string_view bytes) {
            written += bytes.size();
            return true;
        });
        QByteArray original = writerFile(splice, map, map, c.lossless);
        c.change(original);
        feed(splice, original, original.size());
        EXPECT_EQ(splice.finish(), PdfImageSplice::Result::NotUnderstood) << c.name;
        EXPECT_EQ(written, 0u) << c.name;
    }
}

TEST(PdfImageSplice, ASinkThatFailsIsReported) {
    const QImage map(10, 10, QImage::Format_RGB32);
    PdfImageSplice splice([](std::string_view) { return false; });
    feed(splice, writerFile(splice, map, map), 1 << 20);
    EXPECT_EQ(splice.finish(), PdfImageSplice::Result::SinkFailed);
}

// The plain way, which a file the splice cannot read falls back to: the maps drawn by Qt's
// writer show the same page, losslessly.
TEST(FigurePdf, MapsDrawnByTheWriterShowTheSamePageAsSplicedOnes) {
    FigureInput input = figureInput(Scenario{}, 300, 200, 2, {});
    FigureVersus versus;
    versus.map = input.map.mirrored(true, false);
    versus.firstName = QStringLiteral("left");
    versus.secondName = QStringLiteral("right");
    input.versus = versus;
    const FigurePlan plan = figurePlan(input);
    const ShownMaps maps{input.map.convertToFormat(QImage::Format_RGB32),
                         versus.map.convertToFormat(QImage::Format_RGB32)};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage pages[2];
    for (const PdfMaps how : {PdfMaps::Spliced, PdfMaps::Drawn}) {
        const int i = how == PdfMaps::Drawn ? 1 : 0;
        QByteArray pdf;
        ASSERT_EQ(writeFigureFile(plan, input, maps, FigureFormat::Pdf, appendingTo(pdf), nullptr,
                                  0, how),
                  std::nullopt);
        ASSERT_TRUE(pdf.startsWith("%PDF"));
        const QString name = dir.filePath(QString::number(i));
        ASSERT_TRUE(writeFile(name + ".pdf", pdf));
        QByteArray messages;
        ASSERT_EQ(run("pdfimages", {"-png", name + ".pdf", name + "-img"}, &messages), 0)
            << messages.data();
        EXPECT_EQ(differingPixels(QImage(name + "-img-000.png"), maps.map), 0) << i;
        EXPECT_EQ(differingPixels(QImage(name + "-img-001.png"), maps.versusMap), 0) << i;
        ASSERT_EQ(
            run("pdftoppm", {"-png", "-r", "96", "-singlefile", name + ".pdf", name}, &messages), 0)
            << messages.data();
        pages[i] = QImage(name + ".png");
        ASSERT_EQ(pages[i].size(), plan.layout.size) << i;
    }
    EXPECT_EQ(differingPixels(pages[0], pages[1]), 0);
}

TEST(FigurePdf, CrossReferencesHoldWithTwoMapsAndAThreshold) {
    FigureInput input = figureInput(Scenario{}, 500, 300, 2, {20});
    FigureVersus versus;
    versus.map = input.map.mirrored(true, false);
    versus.firstName = QStringLiteral("left");
    versus.secondName = QStringLiteral("right");
    input.versus = versus;
    const QByteArray pdf = renderFigure(input, FigureFormat::Pdf).bytes;
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(crossReferenceProblems(pdf), "");
}

} // namespace tamvela
