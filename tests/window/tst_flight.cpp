// A flight log over the window's map: opening one draws its track over every map and puts its
// summary in the note above the map, a bad one changes nothing and says why, closing restores
// the plain map, saved maps and figures carry the track, and the readout near a track point
// shows what was measured there. Every log is written here, at invented coordinates.
#include "flightlog/flight_log.h"
#include "flightlog/flight_track.h"
#include "flightlog/log_comparison.h"
#include "model/error.h"
#include "window/dialogs/error_dialog.h"
#include "window/mainwindow.h"
#include "window/menus/flight_view.h"
#include "window/menus/map_saving.h"
#include "window_test_support.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

using namespace tamvela;
using tamvela::testing::controls;
using tamvela::testing::DialogWatcher;

namespace {

// The rows below go due north from here, so a row's distance depends on its latitude alone.
const GeoPosition kHome{30.0, -40.0};
// The logs hold absolute altitudes, while the map shows heights above home: a row at 120 m is
// drawn 20 m up.
constexpr double kHomeAltitudeM = 100;

// A row of a generated log: north of home by latitude, its altitude and its level.
struct Row {
    // An offset and not a latitude: 0.0006 degrees is about 67 m on the ground, and the last row's
    // 0.0036 about 400 m.
    double northDeg;
    double altitudeM;
    double rssiDbm;
};

// The first row is home itself, distance 0 and height 0, so its dot falls on the bottom left
// corner of the map and is partly cut off. The last row comes down again, so the altitude does not
// simply rise with the distance.
const std::vector<Row> kRows{{0, kHomeAltitudeM, -30}, {0.0006, 120, -45}, {0.0012, 140, -52},
                             {0.0018, 160, -58},       {0.0024, 170, -63}, {0.0030, 180, -70},
                             {0.0036, 150, -75}};

// Builds the log as text with CRLF line ends and one row per second. The index fills the seconds
// field, so up to 60 rows give valid times.
QByteArray logText(const std::vector<Row>& rows) {
    QByteArray text = "Date,Time,1RSS(dB),2RSS(dB),RQly(%),TPWR(mW),GPS,Alt(m)\r\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The second receiver level is written 6 dB below the first, so the first is the stronger
        // in every row. The third row, for example, gets second 02, the levels -52.00 and -58.00,
        // the position "30.0012000 -40.0000000" and the altitude 140.0.
        text += QStringLiteral("2026-06-01,10:00:%1.000,%2,%3,100,100,%4 %5,%6\r\n")
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(rows[i].rssiDbm, 0, 'f', 2)
                    .arg(rows[i].rssiDbm - 6, 0, 'f', 2)
                    .arg(kHome.latitudeDeg + rows[i].northDeg, 0, 'f', 7)
                    .arg(kHome.longitudeDeg, 0, 'f', 7)
                    .arg(rows[i].altitudeM, 0, 'f', 1)
                    .toUtf8();
    }
    return text;
}

// Where the map shows each row: its geodesic distance and its height above home, in pixels.
std::vector<QPointF> dotCentres(const QImage& map, std::int32_t metresPerPixel) {
    // Works the positions out from the rows themselves and not from the drawn track, so that a
    // track drawn in the wrong place is noticed.
    std::vector<QPointF> centres;
    for (const Row& row : kRows) {
        const double d =
            geodesicDistanceM(kHome, {kHome.latitudeDeg + row.northDeg, kHome.longitudeDeg});
        const double h = row.altitudeM - kHomeAltitudeM;
        // Image rows count downwards, so the height is subtracted from the bottom edge, and the
        // 0.5 moves the point to the middle of its pixel. The third row is 40 m up and about 133 m
        // away: at 2 m per pixel it lies near x = 67, 20 pixels above the bottom.
        centres.emplace_back(d / metresPerPixel + 0.5, map.height() - h / metresPerPixel + 0.5);
    }
    return centres;
}

// How far (x, y) lies from the nearest dot, in pixels.
double offTrack(const std::vector<QPointF>& centres, int x, int y) {
    // Larger than any distance within an image, so the first centre replaces it; with no centres
    // at all every pixel counts as off the track.
    double nearest = 1e9;
    for (const QPointF& c : centres) {
        nearest = std::min(nearest, std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()));
    }
    return nearest;
}

// Every dot changes a pixel near its centre, and nothing farther than 5 pixels changes.
void verifyTrackOver(const QImage& withTrack, const QImage& plain, std::int32_t scale) {
    // The loops below read both images at the same coordinates, so the sizes have to agree first.
    QCOMPARE(withTrack.size(), plain.size());
    const std::vector<QPointF> centres = dotCentres(plain, scale);
    for (const QPointF& c : centres) {
        bool changed = false;
        for (int y = int(c.y()) - 2; y <= int(c.y()) + 2; ++y) {
            for (int x = int(c.x()) - 2; x <= int(c.x()) + 2; ++x) {
                // The bounds are checked before the pixels are read, because the block around a
                // dot can reach over the edge: the first row's centre lies half a pixel below the
                // image.
                if (plain.rect().contains(x, y) && withTrack.pixel(x, y) != plain.pixel(x, y)) {
                    changed = true;
                }
            }
        }
        QVERIFY2(changed, qPrintable(QStringLiteral("no dot at %1,%2").arg(c.x()).arg(c.y())));
    }
    // At 2 m per pixel neighbouring dots are more than 30 pixels apart, so a line drawn between
    // them would be caught here as well as a stray dot.
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (offTrack(centres, x, y) > 5 && withTrack.pixel(x, y) != plain.pixel(x, y)) {
                QFAIL(
                    qPrintable(QStringLiteral("pixel %1,%2 changed off the track").arg(x).arg(y)));
            }
        }
    }
}

} // namespace

// Runs each case on a fresh window with its map already drawn and the redraw timer stopped, so a
// map changes when the case asks for it. Logs are written to a temporary folder and opened through
// the FlightView; the result is judged by comparing currentMap(), which carries the track, with a
// map taken without it, and by reading the note, the boxes and the tooltip.
class FlightTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> form_;
    // Shared by all cases and removed with the test object. A file name used again is simply
    // overwritten, since opening for writing truncates the file.
    QTemporaryDir folder_;

    // QVERIFY cannot be used in a function that returns a value, so a failed write ends the
    // program through qFatal. The QFile closes on return, which puts the bytes on disk before the
    // caller opens the path.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }
    FlightView& flight() { return *form_->flightView(); }
    // Looks the label up by its object name at every call, so the text is that of the moment and
    // no pointer outlives the window of a case.
    QString note() {
        return controls(*form_)
            .map->parentWidget()
            ->findChild<Label*>(QStringLiteral("samplingNote"))
            ->text();
    }

private slots:
    // Qt Test calls this before every case and every data row, so no flight or setting carries
    // over from the one before.
    void init() {
        QVERIFY(folder_.isValid());
        form_ = std::make_unique<MainWindow>();
        controls(*form_).redrawTimer->stop();
        // Draws directly, without the timer, so a finished map is there when the case begins.
        form_->redrawMap();
    }
    // Destroys the window while the folder and its files still exist.
    void cleanup() { form_.reset(); }

    void theMenuOffersOpeningAndClosing() {
        const QList<QAction*> entries = form_->mapSaving()->menu()->actions();
        const qsizetype open = entries.indexOf(flight().openAction());
        // indexOf gives -1 for a missing entry, so this asks both that the entry is in the menu
        // and that something stands before it. The two entries tied to an open flight must follow
        // directly and stay disabled until there is one.
        QVERIFY(open > 0);
        QCOMPARE(flight().openAction()->text(), QStringLiteral("Flug öffnen…"));
        QCOMPARE(entries.at(open + 1), flight().closeAction());
        QCOMPARE(flight().closeAction()->text(), QStringLiteral("Flug schließen"));
        QVERIFY(!flight().closeAction()->isEnabled());
        QCOMPARE(entries.at(open + 2), flight().fitAction());
        QCOMPARE(flight().fitAction()->text(), QStringLiteral("Einstellungen an Flug anpassen"));
        QVERIFY(!flight().fitAction()->isEnabled());
    }

    // Compares the track twice, over the first map and over one drawn with another power, so that
    // a track painted once and lost at the next redraw would be noticed.
    void openingDrawsTheTrackAndClosingRestoresThePlainMap() {
        const QImage plain = form_->currentMap();
        flight().openFlight(write("flug.csv", logText(kRows)));
        QVERIFY(flight().closeAction()->isEnabled());
        verifyTrackOver(form_->currentMap(), plain, form_->metresPerPixel());
        // A failed check inside verifyTrackOver returns only from that function, so the case has
        // to ask for itself whether to go on.
        if (QTest::currentTestFailed()) {
            return;
        }
        // Another setting draws another map, the track over it again.
        controls(*form_).powerEdit->setText(QStringLiteral("25 mW"));
        // The change of text starts the timer; it is stopped and the map drawn directly, so no
        // later redraw can come between the comparisons.
        controls(*form_).redrawTimer->stop();
        form_->redrawMap();
        const QImage otherPlain = form_->figureMap(); // the map without what is drawn over it
        // If the new power gave the same picture, the second comparison would say nothing about
        // redrawing.
        QVERIFY(otherPlain != plain);
        verifyTrackOver(form_->currentMap(), otherPlain, form_->metresPerPixel());
        flight().closeAction()->trigger();
        QVERIFY(!flight().closeAction()->isEnabled());
        // No redraw is asked for after closing, so removing the track must by itself leave exactly
        // the plain map of the present settings.
        QCOMPARE(form_->currentMap(), otherPlain);
        QVERIFY(!note().contains(QStringLiteral("Flug")));
    }

    // Two of the byte values are signs and not contents: "-" stands for a path where no file
    // exists and "/" for the folder itself. The rest is written to a file as it stands.
    void aBadLogChangesNothingAndSaysWhy_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("keine Zeile mit Spaltennamen");
        QTest::newRow("no GPS column")
            << QByteArray("Date,Time,1RSS(dB),Alt(m)\n2026-06-01,10:00:00.000,-40,100\n")
            << QStringLiteral("die GPS-Spalte fehlt");
        // The column is there but its cell is empty, which has to be told apart from a log without
        // the column.
        QTest::newRow("no fix")
            << QByteArray("Date,Time,1RSS(dB),GPS,Alt(m)\n2026-06-01,10:00:00.000,-40,,100\n")
            << QStringLiteral("keine Zeile der GPS-Spalte hat einen Fix");
        QTest::newRow("no RSSI") << QByteArray("Date,Time,RQly(%),GPS,Alt(m)\n"
                                               "2026-06-01,10:00:00.000,100,30.0 -40.0,100\n")
                                 << QStringLiteral(
                                        "eine RSSI-Spalte in dBm (1RSS oder 2RSS) fehlt");
        QTest::newRow("no altitude")
            << QByteArray("Date,Time,1RSS(dB),GPS\n2026-06-01,10:00:00.000,-40,30.0 -40.0\n")
            << QStringLiteral("eine Höhenspalte (Alt oder GAlt) fehlt");
        QTest::newRow("missing file") << QByteArray("-") << QStringLiteral("gibt es nicht");
        QTest::newRow("a folder") << QByteArray("/") << QStringLiteral("ist ein Ordner");
    }
    // A good flight is opened first, so that "changes nothing" can be seen: its track and its note
    // must survive the failed opening.
    void aBadLogChangesNothingAndSaysWhy() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        flight().openFlight(write("gut.csv", logText(kRows)));
        const QImage before = form_->currentMap();
        const QString noteBefore = note();
        // Nothing is ever written under this name, so it serves the row for a missing file unless
        // one of the branches below replaces it.
        QString path = folder_.filePath(QStringLiteral("fehlt.csv"));
        if (bytes == "/") {
            path = folder_.path();
        } else if (bytes != "-") {
            path = write("schlecht.csv", bytes);
        }
        // Created after the good flight was opened, so the count covers the bad one alone.
        DialogWatcher watcher;
        runGuarded([&] { flight().openFlight(path); });
        QCOMPARE(watcher.count(), 1);
        const QString text = watcher.dialogs().constFirst().text;
        // The message has to give the path that was asked for and the reason; they are searched
        // for separately, so wording between or after them is free.
        QVERIFY2(text.contains(QStringLiteral("Der Flug %1 bleibt ungeöffnet: ").arg(path)) &&
                     text.contains(why),
                 qPrintable(text));
        // The flight opened before stays, drawn as it was.
        QVERIFY(flight().closeAction()->isEnabled());
        QCOMPARE(form_->currentMap(), before);
        QCOMPARE(note(), noteBefore);
    }

    // Builds a log whose right answer is known: the model's level at each row plus 7 dB makes each
    // such difference 7, and so the median. The levels are written with two decimals, which moves
    // a difference by 0.005 dB at most and leaves 7,0 in the note.
    void theNoteGivesTheMedianResidualWithoutMovingTheLayout() {
        // The model's own levels at the rows, 7 dB above: the median residual is that offset.
        const LogRead first = readFlightLog(logText(kRows).toStdString());
        QVERIFY(first.log);
        const LogComparison predicted = compareLog(*first.log, form_->scenario());
        std::vector<Row> shifted = kRows;
        for (std::size_t i = 0; i < shifted.size(); ++i) {
            // A row for which the model gives no level keeps its own and has no difference to add
            // to the median.
            if (predicted.rows[i].predictedDbm) {
                shifted[i].rssiDbm = *predicted.rows[i].predictedDbm + 7;
            }
        }
        QWidget* label =
            controls(*form_).map->parentWidget()->findChild<Label*>(QStringLiteral("samplingNote"));
        // Taken before the flight is opened, so that the comparison below shows whether the longer
        // note has pushed the label elsewhere.
        const QPoint at = label->pos();
        flight().openFlight(write("versetzt.csv", logText(shifted)));
        QVERIFY2(note().contains(QStringLiteral("Flug: Median gemessen − vorhergesagt 7,0 dB")),
                 qPrintable(note()));
        QVERIFY2(note().contains(QStringLiteral(", beste Reflexion ")), qPrintable(note()));
        // A screen reader hears it with the map.
        QVERIFY(controls(*form_).map->accessibleDescription().contains(
            QStringLiteral("Flug: Median gemessen − vorhergesagt 7,0 dB")));
        QVERIFY(!label->isHidden());
        QCOMPARE(label->pos(), at);

        // Fitted to the flight, the gain rises by the 7 dB, the reflectivity takes the best one
        // the slider has, and the flight's median then lies near 0; a second click undoes it.
        const WindowSetup before = form_->setup();
        const double gainBefore = form_->scenario().Gt;
        QVERIFY(flight().fitAction()->isEnabled());
        // The proposal is read before it is applied, so that its text and its reflectivity can be
        // held against what the window has afterwards.
        const auto fit = flight().fittedSettings();
        QVERIFY(fit.has_value());
        QVERIFY2(fit->text.contains(QStringLiteral("Median gemessen − vorhergesagt 7,0 dB")),
                 qPrintable(fit->text));
        flight().toggleFit(false);
        QVERIFY(flight().fitApplied());
        // The ratio of the two gains in decibels: a rise by 7 dB is a factor of about 5.01.
        // Rounding to whole decibels leaves room for small deviations in the fitted value.
        QCOMPARE(std::round(10 * std::log10(form_->scenario().Gt / gainBefore)), 7.0);
        QCOMPARE(form_->setup().reflectivityPosition, fit->setup.reflectivityPosition);
        // The next redraw compares the flight with the fitted settings.
        QTRY_VERIFY2_WITH_TIMEOUT(note().contains(QStringLiteral("vorhergesagt 0,0 dB")) ||
                                      note().contains(QStringLiteral("vorhergesagt -0,0 dB")) ||
                                      note().contains(QStringLiteral("vorhergesagt −0,0 dB")),
                                  qPrintable(note()), 5000);
        // The same call applies and undoes. The whole setup is compared afterwards, so any setting
        // the fit had touched and left changed would show.
        flight().toggleFit(false);
        QVERIFY(!flight().fitApplied());
        QCOMPARE(form_->setup(), before);
    }

    void savedMapsAndFiguresCarryTheTrack() {
        // Saved before a flight is open, as the measure for the figure with one.
        const QString plainFigure = folder_.filePath(QStringLiteral("ohne.png"));
        form_->mapSaving()->saveFigure(plainFigure);
        flight().openFlight(write("flug.csv", logText(kRows)));
        const QString map = folder_.filePath(QStringLiteral("karte.png"));
        form_->mapSaving()->saveMap(map);
        // The map is read back from disk, so this covers what was really written. Both sides are
        // brought to the same opaque format, since an image loaded from a PNG need not have the
        // format of the one in memory.
        verifyTrackOver(QImage(map).convertToFormat(QImage::Format_RGB32),
                        form_->figureMap().convertToFormat(QImage::Format_RGB32),
                        form_->metresPerPixel());
        const QString figure = folder_.filePath(QStringLiteral("mit.png"));
        form_->mapSaving()->saveFigure(figure);
        // The figure grows by the plot of the levels over the flight's time.
        QVERIFY(QImage(figure).height() > QImage(plainFigure).height());
        // The added plot may only lengthen the figure; the width has to stay as it was.
        QCOMPARE(QImage(figure).width(), QImage(plainFigure).width());
    }

    // Hovers over a dot and then beside it, and reads the tooltip of the voltage readout after
    // each move.
    void theReadoutNearATrackPointShowsMeasuredBesidePredicted() {
        flight().openFlight(write("flug.csv", logText(kRows)));
        MapView* map = controls(*form_).map;
        const std::vector<QPointF> centres =
            dotCentres(form_->currentMap(), form_->metresPerPixel());
        const auto moveTo = [&](QPointF pixel) {
            // Turns image pixels into widget coordinates, with one factor for both axes: on a map
            // shown at twice its size, pixel (67, 280) becomes (134, 560). The product is a
            // QPointF, so no integer division cuts off the fraction.
            const QPointF at = pixel * map->width() / form_->currentMap().width();
            QMouseEvent move(QEvent::MouseMove, at, map->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            // sendEvent returns only after the map has handled the move, so the tooltip can be
            // read straight away.
            QApplication::sendEvent(map, &move);
            return controls(*form_).voltageReadout->toolTip();
        };
        // The third row, on line 4 of the file, measured -52 dBm.
        const QString near = moveTo(centres[2]);
        QVERIFY2(near.contains(QStringLiteral("Flug, Zeile 4: gemessen -52 dBm, vorhergesagt ")),
                 qPrintable(near));
        QVERIFY(controls(*form_).voltageReadout->accessibleDescription().contains(
            QStringLiteral("gemessen -52 dBm")));
        // 8 pixels right and 8 up is about 11 pixels from this dot and farther still from the
        // next, so no track point is near enough to be named.
        const QString away = moveTo(centres[2] + QPointF(8, -8));
        QVERIFY2(!away.contains(QStringLiteral("Flug")), qPrintable(away));
    }
};

int main(int argc, char** argv) {
    return tamvela::testing::runWindowTest<FlightTest>(argc, argv);
}

#include "tst_flight.moc"
