// The window as laid out: every control's kind, parent, place, size and text, fonts,
// scrolling, icon (the controls' own settings, hints and tab order: tst_hints_tabs); every text
// inside its control in each face the package depends on; and that the geometry holds in
// device-independent pixels at every scale the environment sets (the same binary runs again under
// QT_SCALE_FACTOR=2, QT_SCREEN_SCALE_FACTORS=1.5 and QT_FONT_DPI=144).
#include "map/label_texts.h"
#include "model/bands.h"
#include "window/widgets/app_icon.h"
#include "window/widgets/label.h"
#include "window/layout_controls.h"
#include "window/mainwindow.h"
#include "window/widgets/mapview.h"
#include "window/widgets/radiogroup.h"
#include "window/widgets/trackbar.h"
#include "window/widgets/window_font.h"
#include "window/window_layout.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QHelpEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <cmath>

using namespace tamvela;
using tamvela::testing::controlName;
using tamvela::testing::controlNamed;
using tamvela::testing::controls;

namespace {

// The device-pixel ratio the environment's scale settings give (the ctest cases set it).
qreal expectedDevicePixelRatio() {
    // Unset or empty means no scaling, a ratio of 1. A text that is not a number converts to 0,
    // which no window reports, so a mistyped setting makes the comparisons fail.
    const QByteArray ratio = qgetenv("TAMVELA_TEST_DEVICE_PIXEL_RATIO");
    return ratio.isEmpty() ? 1.0 : ratio.toDouble();
}

} // namespace

// The tests that need a window build their own on the stack, so what one of them resizes or
// relabels is gone before the next. LayoutOnly gives the window as designed; the default start is
// used where the labels' values or the map's picture are needed.
class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QToolTip::hideText();
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 5000);
    }

    void controlTable_data() {
        QTest::addColumn<int>("entry");
        // The row carries the index into the table and controlTable() looks the entry up again.
        // The name serves only to tell the rows apart in the output.
        for (std::size_t i = 0; i < layout::kControls.size(); ++i) {
            QTest::newRow(layout::kControls[i].name.data()) << static_cast<int>(i);
        }
    }

    void controlTable() {
        QFETCH(int, entry);
        const layout::Control& layoutEntry = layout::kControls[static_cast<std::size_t>(entry)];
        const QString text = fromView(layoutEntry.text);
        MainWindow form(MainWindow::Start::LayoutOnly);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QWidget* const widget = controlNamed(form, fromView(layoutEntry.name));
        QVERIFY(widget != nullptr);
        // An entry without a parent's name belongs to the client area, the widget inside the
        // scroll area, and not to the window itself.
        QWidget* const expectedParent = layoutEntry.parent.empty()
                                            ? form.clientArea()
                                            : controlNamed(form, fromView(layoutEntry.parent));
        QCOMPARE(widget->parentWidget(), expectedParent);

        QRect expected = layoutEntry.rect;
        // For a label the table fixes the top left corner alone. The size in its entry is replaced
        // by what the text needs in the label's own font, so changing that size in the table has
        // no effect on this check.
        if (qobject_cast<Label*>(widget) != nullptr) { // the size of its text on one line
            const QFontMetrics metrics(widget->font());
            expected.setSize(QSize(metrics.horizontalAdvance(text), metrics.height()));
        }
        QCOMPARE(widget->geometry(), expected);
        QVERIFY(widget->isVisible());
        QVERIFY(widget->isEnabled());
        if (layoutEntry.parent
                .empty()) { // the window's own controls: from the client area's corner
            // The client area has to start at the window's own corner, unscrolled and without a
            // margin, or the layout's coordinates would be shifted.
            QCOMPARE(widget->mapTo(&form, QPoint(0, 0)), expected.topLeft());
        }

        // A control of none of these classes leaves the text empty, so the comparison also
        // requires that its entry in the table has no text.
        QString shown;
        if (auto* asLabel = qobject_cast<QLabel*>(widget)) {
            shown = asLabel->text();
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            shown = edit->text();
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            shown = box->title();
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            shown = check->text();
        }
        QCOMPARE(shown, text);
    }

    void controlsAreCreatedInLayoutOrder() {
        // A later sibling lies above an earlier one, so the order of creation is part of the
        // picture: each parent's controls come in the order of the layout's table.
        MainWindow form(MainWindow::Start::LayoutOnly);
        // The names are gathered under their parent's name, in table order; the empty key stands
        // for the client area.
        QHash<QString, QStringList> expected;
        for (const layout::Control& layoutEntry : layout::kControls) {
            expected[fromView(layoutEntry.parent)].append(fromView(layoutEntry.name));
        }
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QWidget* parent =
                it.key().isEmpty() ? form.clientArea() : controlNamed(form, it.key());
            QStringList created;
            // children() lists the objects in the order of their creation, and raising or lowering
            // a widget moves it in that list, so a later change of the stacking would show here as
            // well.
            for (const QObject* child : parent->children()) {
                // Objects that the table does not name are passed over. A missing control still
                // shows, as the list then comes out shorter than expected.
                if (it.value().contains(child->objectName())) {
                    created.append(child->objectName());
                }
            }
            QCOMPARE(created, it.value());
        }
    }

    void window() {
        MainWindow form(MainWindow::Start::LayoutOnly);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tamvela V1.7"));
        QCOMPARE(form.pos(), QPoint(246, 135)); // the layout's place, before start-up
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The outer size, frame included, is the designed one; the client area gives way to
        // the frame once the frame is known (the offscreen platform draws a thin one).
        QTRY_COMPARE_WITH_TIMEOUT(form.frameGeometry().size(), QSize(708, 434), 5000);
        // Uses the frame the platform really reports, so the check holds under window managers
        // with different borders.
        QCOMPARE(form.size(), layout::clientSizeForFrame(form.windowHandle()->frameMargins()));
        QVERIFY(form.isWindow());
        QVERIFY(form.autoFillBackground());
        QCOMPARE(form.backgroundRole(), QPalette::Window);
        // The minimum belongs to the client area and not to the window: the window can be made
        // smaller than its controls need, and the scroll area then takes over.
        QCOMPARE(form.clientArea()->minimumSize(), QSize(689, 393));
        QVERIFY(form.minimumWidth() < 689 && form.minimumHeight() < 393); // sizeable

        QCOMPARE(controls(form).redrawTimer->interval(), 200);
        QCOMPARE(controls(form).redrawTimer->timerType(),
                 Qt::PreciseTimer); // a coarse one may fire early
        QVERIFY(!controls(form).redrawTimer->isActive());
        // The window is the timer's parent, so the timer is deleted with it.
        QCOMPARE(controls(form).redrawTimer->parent(), &form);
    }

    void clientSizeForAFrame_data() {
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("client");
        QTest::newRow("no frame") << QMargins() << QSize(708, 434);
        // The frame is taken off the outer size of 708 x 434: 708 - 4 - 4 = 700 wide and 434 - 23
        // - 4 = 407 high.
        QTest::newRow("a common frame") << QMargins(4, 23, 4, 4) << QSize(700, 407);
        // The outer size holds; the window scrolls to show the rest of the controls.
        QTest::newRow("a frame too thick for the controls")
            << QMargins(20, 60, 20, 20) << QSize(668, 354);
        // The subtraction would give 708 - 800 = -92 and 434 - 500 = -66; both are raised to 1, so
        // the window keeps a valid size.
        QTest::newRow("a frame thicker than the window")
            << QMargins(400, 500, 400, 0) << QSize(1, 1);
    }

    void clientSizeForAFrame() {
        QFETCH(QMargins, frame);
        QFETCH(QSize, client);
        QCOMPARE(layout::clientSizeForFrame(frame), client);
    }

    void fontsAreGivenInPixels() {
        MainWindow form(MainWindow::Start::LayoutOnly);
        // The search goes through all levels, so it also reaches the radio buttons and the scroll
        // area's own parts, and the window itself is added. A widget that does not take over the
        // window's font is caught here.
        QList<QWidget*> widgets = form.findChildren<QWidget*>();
        widgets.append(&form);
        for (const QWidget* widget : widgets) {
            const QFont font = widget->font();
            // pixelSize() is -1 for a font given in points, so this also rules out a size that
            // would grow with the screen's resolution.
            QVERIFY2(font.pixelSize() == 11, qPrintable(widget->objectName()));
            QVERIFY(!font.families().isEmpty());
            // This is the family asked for, not the face found: families() returns the request, so
            // the font need not be installed.
            QCOMPARE(font.families().first(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(font.italic(), false);
            // The voltage readout must be bold and the other widgets must not be.
            QCOMPARE(font.bold(), widget == controls(form).voltageReadout);
        }
        const QColor red(255, 0, 0);
        QCOMPARE(controls(form).heightAxisLabel->palette().color(QPalette::WindowText), red);
        QCOMPARE(controls(form).distanceAxisLabel->palette().color(QPalette::WindowText), red);
        QVERIFY(controls(form).voltageReadout->palette().color(QPalette::WindowText) != red);
        QVERIFY(controls(form).heightLabel->palette().color(QPalette::WindowText) != red);
    }

    void geometryInDeviceIndependentPixels() {
        // Run also under QT_SCALE_FACTOR=2, QT_SCREEN_SCALE_FACTORS=1.5 and QT_FONT_DPI=144 (see
        // CMakeLists.txt): the window scales as a whole, every control keeping its layout
        // geometry in device-independent pixels and its font its 11 pixels.
        MainWindow form(MainWindow::Start::LayoutOnly);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Asked of the widget, of its native window and of a control, since what is drawn depends
        // on the three agreeing.
        QCOMPARE(form.devicePixelRatio(), expectedDevicePixelRatio());
        QCOMPARE(form.windowHandle()->devicePixelRatio(), expectedDevicePixelRatio());
        QCOMPARE(controls(form).map->devicePixelRatio(), expectedDevicePixelRatio());
        QTRY_COMPARE_WITH_TIMEOUT(form.frameGeometry().size(), QSize(708, 434), 5000);
        QCOMPARE(controls(form).map->geometry(), QRect(48, 32, 500, 300));
        QCOMPARE(controls(form).voltageReadout->font().pixelSize(), 11);
        // Text is drawn at the device's resolution: the window's picture has the device's pixels.
        const QPixmap picture = form.grab();
        QCOMPARE(picture.devicePixelRatio(), expectedDevicePixelRatio());
        // The grab has the window's size times the ratio, rounded to whole pixels: at 1.5 a width
        // of 700 becomes 1050.
        QCOMPARE(picture.size(), (QSizeF(form.size()) * expectedDevicePixelRatio()).toSize());
    }

    void mapShownScaledByPointSampling() {
        // Run also scaled: each map pixel fills the device pixels whose left or top edge lies
        // in it (k x k at a whole factor k), the same pixel a pointer there is over; never
        // smoothed.
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A fully started window computes the map in its own time, so the test waits for the first
        // picture before it reads it.
        QTRY_VERIFY_WITH_TIMEOUT(controls(form).map->hasPicture(), 20000);
        const QImage map = controls(form).map->picture();
        const QImage shown = controls(form).map->grab().toImage();
        const qreal ratio = expectedDevicePixelRatio();
        QCOMPARE(shown.size(), (QSizeF(500, 300) * ratio).toSize());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                // At a ratio of 1.5 the device columns 0, 1, 2 and 3 divide to 0, 0.67, 1.33 and
                // 2, so they show the map columns 0, 0, 1 and 2. The limit keeps a last column
                // gained by rounding inside the 500 pixels of the map.
                const int sx = std::min(499, int(std::floor(x / ratio)));
                const int sy = std::min(299, int(std::floor(y / ratio)));
                // Counting first gives one figure for the whole picture, and smoothing anywhere
                // would make it differ from 0.
                differing += shown.pixel(x, y) != map.pixel(sx, sy) ? 1 : 0;
            }
        }
        QCOMPARE(differing, 0);
    }

    void styleSizesDoNotFollowTheScreenResolution() {
        // Run also under QT_FONT_DPI=144. Qt's styles size thumbs, ticks, boxes and frames by
        // the resolution of the font in the style option; the window's must not.
        MainWindow form(MainWindow::Start::LayoutOnly);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A small image stands in for a screen of the given resolution, which Qt stores in dots
        // per metre. 96 dpi is 96 / 0.0254 = 3779.5, rounded to 3780, and that reads back as 96.
        auto device = [](int dpi) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.setDotsPerMeterX(qRound(dpi / 0.0254));
            image.setDotsPerMeterY(qRound(dpi / 0.0254));
            return image;
        };
        const QImage low = device(96);
        const QImage high = device(144);
        const QStyle* style = form.style();
        const auto ui = controls(form);
        const QList<QWidget*> measured{ui.heightSlider,         ui.tiltSlider, ui.groundCheckBox,
                                       ui.bandGroup->button(0), ui.powerEdit,  ui.groundGroup};
        for (QWidget* control : measured) {
            QStyleOptionSlider at96; // a slider option serves the other controls' metrics too
            at96.initFrom(control);
            // A slider's measures also depend on its direction, range and ticks, so these are
            // copied from the bar; for other controls the fields keep their defaults.
            if (auto* bar = qobject_cast<TrackBar*>(control)) {
                at96.orientation = bar->orientation();
                at96.minimum = bar->minimum();
                at96.maximum = bar->maximum();
                at96.sliderPosition = bar->position();
                at96.sliderValue = bar->position();
                at96.tickPosition = bar->tickPosition();
                at96.tickInterval = bar->tickInterval();
                at96.subControls = QStyle::SC_All;
            }
            // The copy is made once the option is filled, so that the two options differ in the
            // font's resolution and in nothing else.
            QStyleOptionSlider at144 = at96;
            at96.fontMetrics = QFontMetrics(control->font(), &low);
            at144.fontMetrics = QFontMetrics(control->font(), &high);
            // Guards the comparison itself: if the option did not carry 144 dpi, the metrics below
            // would agree without proving anything.
            QCOMPARE(at144.fontMetrics.fontDpi(), 144.0);
            for (const QStyle::PixelMetric metric :
                 {QStyle::PM_SliderThickness, QStyle::PM_SliderControlThickness,
                  QStyle::PM_SliderLength, QStyle::PM_SliderTickmarkOffset,
                  QStyle::PM_IndicatorWidth, QStyle::PM_ExclusiveIndicatorHeight,
                  QStyle::PM_CheckBoxLabelSpacing, QStyle::PM_DefaultFrameWidth,
                  QStyle::PM_FocusFrameHMargin}) {
                QVERIFY2(style->pixelMetric(metric, &at96, control) ==
                             style->pixelMetric(metric, &at144, control),
                         qPrintable(QStringLiteral("%1, metric %2")
                                        .arg(controlName(control))
                                        .arg(int(metric))));
            }
            // These rectangles are computed from several metrics at once, so they would reveal a
            // dependence on the resolution that the single metrics do not cover.
            if (qobject_cast<TrackBar*>(control) != nullptr) {
                for (const QStyle::SubControl part :
                     {QStyle::SC_SliderHandle, QStyle::SC_SliderGroove,
                      QStyle::SC_SliderTickmarks}) {
                    QCOMPARE(style->subControlRect(QStyle::CC_Slider, &at144, part, control),
                             style->subControlRect(QStyle::CC_Slider, &at96, part, control));
                }
            }
        }
    }

    void groupFramesKeepOffTheirControls_data() {
        // The number of direct children is given so that a control that is missing or has moved to
        // another parent fails the test, instead of leaving the pixel check with less to look at.
        QTest::addColumn<int>("children");
        QTest::newRow("readoutGroup") << 3;
        QTest::newRow("bandGroup") << 4;
        QTest::newRow("scaleGroup") << 3;
        QTest::newRow("groundGroup") << 3;
        QTest::newRow("antennaGroup") << 3;
    }

    void groupFramesKeepOffTheirControls() {
        QFETCH(int, children);
        MainWindow form; // started: the labels show their values, as on the screen
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* group = form.findChild<QGroupBox*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(group != nullptr);
        // From here to the end of the function this name hides the helper controls(form).
        const QList<QWidget*> controls = group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(controls.size(), children);

        // The frame's top line runs through the caption, at half its height.
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect frame = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxFrame, group);
        const QRect caption = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, group);
        const int captionHeight = QFontMetrics(group->font()).height();
        // With a caption 13 pixels high the frame starts at 13 / 2 - 1 = 5 and is the group's
        // height less 6 plus 1, so it ends exactly at the group's lower edge.
        QCOMPARE(frame, QRect(0, captionHeight / 2 - 1, group->width(),
                              group->height() - captionHeight / 2 + 1));
        QCOMPARE(caption.top(), 0);
        // Both pixels of the frame's top line must lie between the caption's upper and lower edge.
        QVERIFY(caption.top() < frame.top() && frame.top() + 1 < caption.bottom());

        // What the group draws itself, without its controls, leaves their rectangles empty.
        const QColor background = group->palette().color(QPalette::Window);
        QImage own(group->size(), QImage::Format_RGB32);
        // Filled with the group's own background first, so that a pixel the group does not draw
        // compares equal to it below.
        own.fill(background);
        // The empty flags leave out the children and the window background, so what reaches the
        // image is the group's own painting.
        group->render(&own, QPoint(), QRegion(), QWidget::RenderFlags());
        // The two probes, on the left edge and on the top line near its right end, make sure
        // something was drawn. Without them an empty picture would pass the loop below.
        QVERIFY(own.pixelColor(0, group->height() / 2) != background); // a frame is drawn
        QVERIFY(own.pixelColor(group->width() - 4, frame.top()) != background);
        for (const QWidget* control : controls) {
            const QRect area = control->geometry();
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    // Each pixel of the control's rectangle is checked, so a frame that touches it
                    // by a single line fails, and the message names the spot.
                    QVERIFY2(own.pixelColor(x, y) == background,
                             qPrintable(QStringLiteral("%1 at (%2, %3)")
                                            .arg(controlName(control))
                                            .arg(x)
                                            .arg(y)));
                }
            }
        }
    }

    void imageAndCursors() {
        MainWindow form(MainWindow::Start::LayoutOnly);
        QVERIFY(!controls(form).map->hasPicture());
        // With mouse tracking the map receives pointer moves while no button is held down.
        QVERIFY(controls(form).map->hasMouseTracking());
        // The attribute tells that the cursor was set on the map itself and is not one it takes
        // over from its parent.
        QVERIFY(controls(form).map->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(controls(form).map->cursor().shape(), Qt::CrossCursor);
        for (const QWidget* widget : form.findChildren<QWidget*>()) {
            if (qobject_cast<const QLineEdit*>(widget) != nullptr) {
                QCOMPARE(widget->cursor().shape(), Qt::IBeamCursor); // the edit's own
            } else if (widget != controls(form).map) {
                // A cursor set on another widget would replace the one it shares with its parent,
                // so none may have its own apart from the map and the edit fields.
                QVERIFY2(!widget->testAttribute(Qt::WA_SetCursor), qPrintable(controlName(widget)));
            }
        }
    }

    void layoutState() {
        // Built, not started: every control as laid out and no handler run.
        MainWindow form(MainWindow::Start::LayoutOnly);
        QCOMPARE(controls(form).heightSlider->position(), 9);
        QCOMPARE(controls(form).reflectivitySlider->position(), 0);
        QCOMPARE(controls(form).tiltSlider->position(), 3);
        QCOMPARE(controls(form).bandGroup->itemIndex(), 1);
        QCOMPARE(controls(form).scaleGroup->itemIndex(), 0);
        QVERIFY(controls(form).groundCheckBox->isChecked());
        QVERIFY(!controls(form).isotropicCheckBox->isChecked());
        QVERIFY(!controls(form).echoOnlyCheckBox->isChecked());
        QVERIFY(!controls(form).groundCheckBox->isTristate());
        // These are the captions of the design. In a started window the labels show values, so
        // finding these texts confirms that no handler has written to them.
        QCOMPARE(controls(form).heightLabel->text(), QStringLiteral("xLabel"));
        QCOMPARE(controls(form).reflectivityLabel->text(), QStringLiteral("refLabel"));
        QCOMPARE(controls(form).tiltLabel->text(), QStringLiteral("0°"));
        QCOMPARE(controls(form).heightAxisLabel->text(), QStringLiteral("-"));
        QCOMPARE(controls(form).distanceAxisLabel->text(), QStringLiteral("-"));
        QVERIFY(
            !controls(form).redrawTimer->isActive()); // every handler but two would have started it
        // Qt limits a line edit to 32767 characters unless told otherwise, so this needs the limit
        // lifted explicitly. No int exceeds the right-hand side, so in effect the two must be
        // equal.
        QVERIFY(controls(form).powerEdit->maxLength() >= std::numeric_limits<int>::max());
    }

    void labelsSizeThemselvesToTheirText_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("longer") << QStringLiteral("15000 m");
        QTest::newRow("shorter") << QStringLiteral("1");
        QTest::newRow("negative readout") << QStringLiteral("R: -20m");
    }

    void labelsSizeThemselvesToTheirText() {
        QFETCH(QString, caption);
        MainWindow form(MainWindow::Start::LayoutOnly);
        // Each label gets the same caption, whatever it normally shows, and is measured in its own
        // font, so the bold readout is covered too.
        for (Label* label : form.findChildren<Label*>()) {
            const QPoint topLeft = label->pos();
            // The geometry is compared straight after the call, without running the event loop, so
            // the label has to resize itself at once. Its top left corner stays where it was.
            label->setCaption(caption);
            const QFontMetrics metrics(label->font());
            QCOMPARE(label->pos(), topLeft);
            QCOMPARE(label->size(), QSize(metrics.horizontalAdvance(caption), metrics.height()));
        }
    }

    void everyTextInsideItsControl_data() {
        // The faces of the package's dependency (fonts-urw-base35 | fonts-liberation2).
        QTest::addColumn<QString>("face");
        QTest::newRow("Nimbus Sans") << QStringLiteral("Nimbus Sans");
        QTest::newRow("Liberation Sans") << QStringLiteral("Liberation Sans");
        // What a Debian system has where neither is installed (the package recommends it for
        // the figures): wider, so the window condenses it.
        QTest::newRow("DejaVu Sans") << QStringLiteral("DejaVu Sans");
    }

    void everyTextInsideItsControl() {
        QFETCH(QString, face);
        // A face that is not installed fails the test. Otherwise Qt would put another one in its
        // place and the measurements would say nothing about the face named.
        QVERIFY2(QFontDatabase::hasFamily(face), qPrintable(face + " is not installed"));
        QVERIFY(windowFaces().contains(face)); // the window asks for it by name
        MainWindow form(MainWindow::Start::LayoutOnly);
        QList<QWidget*> widgets = form.findChildren<QWidget*>();
        widgets.append(&form);
        // Asked for once to learn the stretch the window chooses for this face; the loop below
        // then applies that stretch to every widget.
        const QFont faceFont = windowFont({face});
        for (QWidget* widget : widgets) {
            QFont font = widget->font();
            // Starts from the widget's own font and replaces family and stretch, so pixel size and
            // weight stay and the bold readout is still measured bold.
            font.setFamilies({face});
            font.setStretch(faceFont.stretch());
            widget->setFont(font);
            QVERIFY(QFontInfo(widget->font()).family().startsWith(face)); // "Nimbus Sans [urw]"
        }
        const auto ui = controls(form);
        // Misfits are gathered instead of ending the test at the first one, so a single run lists
        // each text that does not fit in this face.
        QStringList outside;
        auto inside = [&](const QString& what, const QRect& text, const QRect& box) {
            // The text's rectangle must lie wholly inside; it may touch the edges.
            if (!box.contains(text)) {
                outside.append(
                    QStringLiteral("%1: text (%2, %3, %4 x %5) outside (%6, %7, %8 x %9)")
                        .arg(what)
                        .arg(text.x())
                        .arg(text.y())
                        .arg(text.width())
                        .arg(text.height())
                        .arg(box.x())
                        .arg(box.y())
                        .arg(box.width())
                        .arg(box.height()));
            }
        };
        // Labels at the widest texts they show, each within the free room around it: a group's
        // inside (its frame is 2 pixels), or the room left of the map and of the next control.
        const QRect leftOfMap(0, 0, 48, 393);
        // A group 73 pixels wide and high, less 2 pixels of frame on the left, right and bottom: x
        // runs from 2 to 70 and y from 0 to 70.
        const QRect groupInside(2, 0, 73 - 4, 73 - 2);
        // Each room is in the coordinates of the label's parent, as geometry() is, so a room
        // inside a group counts from the group's corner. The numbers repeat the layout's sizes and
        // have to follow when a control is moved.
        const struct {
            Label* label;
            QString text;
            QRect room;
        } labels[] = {
            {ui.heightLabel, heightSliderText(5.0), leftOfMap},
            {ui.heightAxisLabel, heightAxisText(300, 50), leftOfMap},
            {ui.distanceAxisLabel, distanceAxisText(500, 50), QRect(500, 333, 60, 11 + 13)},
            {ui.powerLabel, QStringLiteral("P[W]"), QRect(657, 0, 689 - 657, 393)},
            {ui.gainLabel, QStringLiteral("Gain"), QRect(657, 0, 689 - 657, 393)},
            {ui.distanceReadout, distanceReadoutText(25000), groupInside},
            {ui.heightReadout, heightReadoutText(15000), groupInside},
            {ui.voltageReadout, voltageReadoutText(709313.0), groupInside},
            {ui.reflectivityLabel, reflectivityText(100), QRect(2, 0, 49 - 4, 313 - 2)},
            {ui.tiltLabel, tiltText(-100), QRect(192, 0, 224 - 192, 49 - 2)},
        };
        for (const auto& entry : labels) {
            // The label takes the size of its new text, so the geometry read next is the extent of
            // the text, at the place where the layout puts it.
            entry.label->setCaption(entry.text);
            inside(entry.text, entry.label->geometry(), entry.room);
        }
        // Check boxes and radio buttons: the caption after the box fits the control, and the
        // control its group.
        QList<QAbstractButton*> buttons{ui.groundCheckBox, ui.isotropicCheckBox,
                                        ui.echoOnlyCheckBox};
        for (RadioGroup* group : {ui.bandGroup, ui.scaleGroup}) {
            for (int i = 0; i < group->count(); ++i) {
                buttons.append(group->button(i));
            }
        }
        for (QAbstractButton* button : buttons) {
            // The style tells where the caption begins after the box or the circle. Which element
            // to ask for depends on the kind of button, as the two indicators can differ in size.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
            const QRect contents = button->style()->subElementRect(
                radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option,
                button);
            const QFontMetrics metrics(button->font());
            // The text's full width is laid from the start of the contents, so a caption that is
            // too long passes the button's right edge. The height is the smaller of contents and
            // font, so it is the width that this check is about.
            inside(button->text(),
                   QRect(contents.left(), contents.top(), metrics.horizontalAdvance(button->text()),
                         std::min(contents.height(), metrics.height())),
                   button->rect());
            // Buttons that sit directly on the client area have no frame to keep clear of and skip
            // this step. For the others 2 pixels are taken off at the left, right and bottom.
            if (const QWidget* group = button->parentWidget(); group != form.clientArea()) {
                inside(button->text() + QStringLiteral(" in its group"), button->geometry(),
                       group->rect().adjusted(2, 0, -2, -2));
            }
        }
        // Group captions fit their frames.
        for (QGroupBox* group : form.findChildren<QGroupBox*>()) {
            const QFontMetrics metrics(group->font());
            // The caption is taken to start 8 pixels from the left, so a title fits when its width
            // is at most the group's width less 10.
            inside(group->title(), QRect(8, 0, metrics.horizontalAdvance(group->title()), 13),
                   group->rect().adjusted(2, 0, -2, 0));
        }
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
    }

    void scrollsWhenSmallerAndNeverMovesAControl() {
        MainWindow form(MainWindow::Start::LayoutOnly);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* scroll = form.findChild<QScrollArea*>();
        QVERIFY(scroll != nullptr);
        // Positions are kept relative to the parent. Scrolling moves the client area as a whole,
        // which is not in this list, so the controls' own rectangles must come out unchanged.
        QHash<QWidget*, QRect> before;
        for (QWidget* widget : form.clientArea()->findChildren<QWidget*>()) {
            before.insert(widget, widget->geometry());
        }
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QVERIFY(!scroll->verticalScrollBar()->isVisible());

        // Smaller than the 689 x 393 the controls need in both directions, so both scroll bars
        // have to appear.
        form.resize(400, 300);
        QTRY_VERIFY_WITH_TIMEOUT(scroll->horizontalScrollBar()->isVisible(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(scroll->verticalScrollBar()->isVisible(), 5000);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QCOMPARE(it.key()->geometry(), it.value());
        }
        // Larger than the controls need: the bars are no longer wanted, and the extra room must
        // not spread or centre the controls.
        form.resize(900, 600);
        QTRY_VERIFY_WITH_TIMEOUT(!scroll->horizontalScrollBar()->isVisible(), 5000);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QCOMPARE(it.key()->geometry(), it.value());
        }
    }

    void icon() {
        MainWindow form(MainWindow::Start::LayoutOnly);
        QVERIFY(form.windowIcon().availableSizes().contains(QSize(32, 32)));
        const QImage image = tamvelaIconImage();
        QCOMPARE(image.size(), QSize(32, 32));
        // The values are written with full opacity, so a half-transparent pixel would miss the set
        // even if its colour were right.
        const QSet<QRgb> palette16{0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000,
                                   0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
                                   0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                   0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
        QSet<QRgb> used;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Fully transparent pixels are skipped, because the colour stored beneath them is
                // not seen and need not belong to the set.
                if (qAlpha(pixel) != 0) {
                    QVERIFY(palette16.contains(pixel));
                    used.insert(pixel);
                }
            }
        }
        QVERIFY(used.size() >= 4); // a picture, not a blank
    }
};

int main(int argc, char** argv) {
    return tamvela::testing::runWindowTest<TestLayout>(argc, argv);
}

#include "tst_layout.moc"
