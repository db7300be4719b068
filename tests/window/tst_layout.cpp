// The window as laid out: every control's kind, parent, place, size and text, fonts, hints,
// track bar and radio group settings, tab order, scrolling, icon; and that the pixel geometry
// holds whatever high-dpi settings the environment carries (the same binary runs again under
// QT_SCALE_FACTOR=2 and QT_FONT_DPI=144).
#include "window/app_icon.h"
#include "window/label.h"
#include "window/radiogroup.h"
#include "window/tform1.h"
#include "window/trackbar.h"
#include "window/window_globals.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <QWindow>

using namespace tamvela;
using tamvela::testing::controlName;

namespace {

QWidget* control(const TForm1& form, const QString& name) {
    if (name == QLatin1String("Form1")) {
        return const_cast<TForm1*>(&form);
    }
    return form.findChild<QWidget*>(name);
}

// The names of the controls that Tab visits, starting after xTrackBar, once round.
QStringList tabWalk(TForm1& form, bool backwards) {
    form.xTrackBar->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int step = 0; step < 16; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        visited.append(controlName(QApplication::focusWidget()));
        if (QApplication::focusWidget() == form.xTrackBar) {
            break;
        }
    }
    return visited;
}

QRect sliderHandle(const TrackBar* bar, int position) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = position;
    option.sliderValue = position;
    option.upsideDown =
        bar->orientation() == Qt::Horizontal
            ? bar->invertedAppearance() != (bar->layoutDirection() == Qt::RightToLeft)
            : !bar->invertedAppearance();
    option.tickPosition = bar->tickPosition();
    option.tickInterval = bar->tickInterval();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void init() {
        resetWindowGlobals();
        QToolTip::hideText();
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 5000);
    }
    void cleanup() { resetWindowGlobals(); }

    void controlTable_data() {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("rect"); // width and height -1: the size of the text
        QTest::addColumn<QString>("text");
        const QRect label(0, 0, -1, -1);
        auto row = [](const char* name, const char* cls, const char* parent, QRect rect,
                      const QString& text) {
            QTest::newRow(name) << QString::fromLatin1(cls) << QString::fromLatin1(parent) << rect
                                << text;
        };
        auto at = [&](int left, int top) { return label.translated(left, top); };
        row("Image1", "tamvela::MapImage", "", QRect(48, 32, 500, 300), QString());
        row("xLabel", "tamvela::Label", "", at(8, 152), QStringLiteral("xLabel"));
        row("Label2", "tamvela::Label", "", at(664, 32), QStringLiteral("P[W]"));
        row("Label3", "tamvela::Label", "", at(664, 64), QStringLiteral("Gain"));
        row("mhLabel", "tamvela::Label", "", at(0, 32), QStringLiteral("-"));
        row("mdLabel", "tamvela::Label", "", at(512, 333), QStringLiteral("-"));
        row("xTrackBar", "tamvela::TrackBar", "", QRect(16, 168, 25, 161), QString());
        row("Edit_P", "QLineEdit", "", QRect(624, 32, 33, 21), QStringLiteral("0.1"));
        row("Edit_Gt", "QLineEdit", "", QRect(624, 64, 33, 21), QStringLiteral("0.3"));
        row("GroupBox1", "QGroupBox", "", QRect(616, 264, 73, 73), QStringLiteral("Kursor"));
        row("dLabel", "tamvela::Label", "GroupBox1", at(6, 20), QStringLiteral("R:"));
        row("hLabel", "tamvela::Label", "GroupBox1", at(6, 36), QStringLiteral("h:"));
        row("Label1", "tamvela::Label", "GroupBox1", at(6, 52), QStringLiteral("U:"));
        row("RadioGroup1", "tamvela::RadioGroup", "", QRect(616, 96, 73, 89),
            QStringLiteral("Band"));
        row("RadioGroup2", "tamvela::RadioGroup", "", QRect(616, 192, 73, 65),
            QStringLiteral("Massstab"));
        row("GroupBox2", "QGroupBox", "", QRect(560, 24, 49, 313), QStringLiteral("Erde"));
        row("refLabel", "tamvela::Label", "GroupBox2", at(11, 292), QStringLiteral("refLabel"));
        row("TrackBar1", "tamvela::TrackBar", "GroupBox2", QRect(8, 32, 25, 257), QString());
        row("BodenCheckBox", "QCheckBox", "GroupBox2", QRect(8, 16, 33, 17), QStringLiteral("an"));
        row("GroupBox3", "QGroupBox", "", QRect(48, 344, 313, 49), QStringLiteral("TX-Antenne"));
        row("wLabel", "tamvela::Label", "GroupBox3", at(192, 20), QStringLiteral("0°"));
        row("WTrackBar", "tamvela::TrackBar", "GroupBox3", QRect(8, 16, 185, 25), QString());
        row("kugelCheckBox", "QCheckBox", "GroupBox3", QRect(224, 20, 81, 17),
            QStringLiteral("Kugelstrahler"));
        row("neCheckBox", "QCheckBox", "", QRect(568, 0, 73, 25), QStringLiteral("nur Echo"));
    }

    void controlTable() {
        QFETCH(QString, className);
        QFETCH(QString, parent);
        QFETCH(QRect, rect);
        QFETCH(QString, text);
        TForm1 form(TForm1::Start::LayoutOnly);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QWidget* const widget = control(form, QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(widget != nullptr);
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
        QWidget* const expectedParent =
            parent.isEmpty() ? form.clientArea() : control(form, parent);
        QCOMPARE(widget->parentWidget(), expectedParent);

        QRect expected = rect;
        if (rect.width() < 0) { // a label takes the size of its text on one line
            const QFontMetrics metrics(widget->font());
            expected.setSize(QSize(metrics.horizontalAdvance(text), metrics.height()));
        }
        QCOMPARE(widget->geometry(), expected);
        QVERIFY(widget->isVisible());
        QVERIFY(widget->isEnabled());
        if (parent.isEmpty()) { // the window's own controls: from the client area's corner
            QCOMPARE(widget->mapTo(&form, QPoint(0, 0)), expected.topLeft());
        }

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

    void controlsAreDeclaredInLayoutOrder() {
        TForm1 form(TForm1::Start::LayoutOnly);
        const QList<QObject*> declared{
            form.Image1,      form.xTrackBar,   form.xLabel,   form.Edit_P,
            form.Edit_Gt,     form.Label2,      form.Label3,   form.Timer1,
            form.GroupBox1,   form.dLabel,      form.hLabel,   form.Label1,
            form.RadioGroup1, form.RadioGroup2, form.mhLabel,  form.mdLabel,
            form.GroupBox2,   form.TrackBar1,   form.refLabel, form.BodenCheckBox,
            form.GroupBox3,   form.WTrackBar,   form.wLabel,   form.kugelCheckBox,
            form.neCheckBox};
        const QStringList names{
            "Image1",    "xTrackBar", "xLabel",      "Edit_P",        "Edit_Gt",
            "Label2",    "Label3",    "Timer1",      "GroupBox1",     "dLabel",
            "hLabel",    "Label1",    "RadioGroup1", "RadioGroup2",   "mhLabel",
            "mdLabel",   "GroupBox2", "TrackBar1",   "refLabel",      "BodenCheckBox",
            "GroupBox3", "WTrackBar", "wLabel",      "kugelCheckBox", "neCheckBox"};
        QCOMPARE(declared.size(), names.size());
        for (qsizetype i = 0; i < declared.size(); ++i) {
            QVERIFY(declared.at(i) != nullptr);
            QCOMPARE(declared.at(i)->objectName(), names.at(i));
        }
    }

    void window() {
        TForm1 form(TForm1::Start::LayoutOnly);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tamvela V1.7"));
        QCOMPARE(form.pos(), QPoint(246, 135)); // the layout's place, before start-up
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The outer size, frame included, is the designed one; the client area gives way to
        // the frame once the frame is known (the offscreen platform draws a thin one).
        QTRY_COMPARE_WITH_TIMEOUT(form.frameGeometry().size(), QSize(708, 434), 5000);
        QCOMPARE(form.size(), clientSizeForFrame(form.windowHandle()->frameMargins()));
        QVERIFY(form.isWindow());
        QVERIFY(form.autoFillBackground());
        QCOMPARE(form.backgroundRole(), QPalette::Window);
        QCOMPARE(form.clientArea()->minimumSize(), QSize(689, 393));
        QVERIFY(form.minimumWidth() < 689 && form.minimumHeight() < 393); // sizeable

        QCOMPARE(form.Timer1->interval(), 200);
        QCOMPARE(form.Timer1->timerType(), Qt::PreciseTimer); // a coarse one may fire early
        QVERIFY(!form.Timer1->isActive());
        QCOMPARE(form.Timer1->parent(), &form);
    }

    void clientSizeForAFrame_data() {
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("client");
        QTest::newRow("no frame") << QMargins() << QSize(708, 434);
        QTest::newRow("a common frame") << QMargins(4, 23, 4, 4) << QSize(700, 407);
        // The outer size holds; the window scrolls to show the rest of the controls.
        QTest::newRow("a frame too thick for the controls")
            << QMargins(20, 60, 20, 20) << QSize(668, 354);
        QTest::newRow("a frame thicker than the window")
            << QMargins(400, 500, 400, 0) << QSize(1, 1);
    }

    void clientSizeForAFrame() {
        QFETCH(QMargins, frame);
        QFETCH(QSize, client);
        QCOMPARE(clientSizeForFrame(frame), client);
    }

    void fontsAreGivenInPixels() {
        TForm1 form(TForm1::Start::LayoutOnly);
        QList<QWidget*> widgets = form.findChildren<QWidget*>();
        widgets.append(&form);
        for (const QWidget* widget : widgets) {
            const QFont font = widget->font();
            QVERIFY2(font.pixelSize() == 11, qPrintable(widget->objectName()));
            QVERIFY(!font.families().isEmpty());
            QCOMPARE(font.families().first(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(font.italic(), false);
            QCOMPARE(font.bold(), widget == form.Label1);
        }
        const QColor red(255, 0, 0);
        QCOMPARE(form.mhLabel->palette().color(QPalette::WindowText), red);
        QCOMPARE(form.mdLabel->palette().color(QPalette::WindowText), red);
        QVERIFY(form.Label1->palette().color(QPalette::WindowText) != red);
        QVERIFY(form.xLabel->palette().color(QPalette::WindowText) != red);
    }

    void oneDevicePixelPerPixel() {
        // Run also under QT_SCALE_FACTOR=2 and QT_FONT_DPI=144 (see CMakeLists.txt).
        TForm1 form(TForm1::Start::LayoutOnly);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.devicePixelRatio(), 1.0);
        QCOMPARE(form.windowHandle()->devicePixelRatio(), 1.0);
        QCOMPARE(form.Image1->devicePixelRatio(), 1.0);
        QTRY_COMPARE_WITH_TIMEOUT(form.frameGeometry().size(), QSize(708, 434), 5000);
        QCOMPARE(form.Image1->geometry(), QRect(48, 32, 500, 300));
        QCOMPARE(form.Label1->font().pixelSize(), 11);
    }

    void styleSizesDoNotFollowTheScreenResolution() {
        // Run also under QT_FONT_DPI=144. Qt's styles size thumbs, ticks, boxes and frames by
        // the resolution of the font in the style option; the window's must not.
        TForm1 form(TForm1::Start::LayoutOnly);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto device = [](int dpi) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.setDotsPerMeterX(qRound(dpi / 0.0254));
            image.setDotsPerMeterY(qRound(dpi / 0.0254));
            return image;
        };
        const QImage low = device(96);
        const QImage high = device(144);
        const QStyle* style = form.style();
        const QList<QWidget*> controls{form.xTrackBar,     form.WTrackBar,
                                       form.BodenCheckBox, form.RadioGroup1->button(0),
                                       form.Edit_P,        form.GroupBox2};
        for (QWidget* control : controls) {
            QStyleOptionSlider at96; // a slider option serves the other controls' metrics too
            at96.initFrom(control);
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
            QStyleOptionSlider at144 = at96;
            at96.fontMetrics = QFontMetrics(control->font(), &low);
            at144.fontMetrics = QFontMetrics(control->font(), &high);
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
        QTest::addColumn<int>("children");
        QTest::newRow("GroupBox1") << 3;
        QTest::newRow("RadioGroup1") << 4;
        QTest::newRow("RadioGroup2") << 3;
        QTest::newRow("GroupBox2") << 3;
        QTest::newRow("GroupBox3") << 3;
    }

    void groupFramesKeepOffTheirControls() {
        QFETCH(int, children);
        TForm1 form; // started: the labels show their values, as on the screen
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* group = form.findChild<QGroupBox*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(group != nullptr);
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
        QCOMPARE(frame, QRect(0, captionHeight / 2 - 1, group->width(),
                              group->height() - captionHeight / 2 + 1));
        QCOMPARE(caption.top(), 0);
        QVERIFY(caption.top() < frame.top() && frame.top() + 1 < caption.bottom());

        // What the group draws itself, without its controls, leaves their rectangles empty.
        const QColor background = group->palette().color(QPalette::Window);
        QImage own(group->size(), QImage::Format_RGB32);
        own.fill(background);
        group->render(&own, QPoint(), QRegion(), QWidget::RenderFlags());
        QVERIFY(own.pixelColor(0, group->height() / 2) != background); // a frame is drawn
        QVERIFY(own.pixelColor(group->width() - 4, frame.top()) != background);
        for (const QWidget* control : controls) {
            const QRect area = control->geometry();
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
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
        TForm1 form(TForm1::Start::LayoutOnly);
        QVERIFY(!form.Image1->hasPicture());
        QVERIFY(form.Image1->hasMouseTracking());
        QVERIFY(form.Image1->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(form.Image1->cursor().shape(), Qt::CrossCursor);
        for (const QWidget* widget : form.findChildren<QWidget*>()) {
            if (qobject_cast<const QLineEdit*>(widget) != nullptr) {
                QCOMPARE(widget->cursor().shape(), Qt::IBeamCursor); // the edit's own
            } else if (widget != form.Image1) {
                QVERIFY2(!widget->testAttribute(Qt::WA_SetCursor), qPrintable(controlName(widget)));
            }
        }
    }

    void layoutState() {
        // Built, not started: every control as laid out and no handler run.
        TForm1 form(TForm1::Start::LayoutOnly);
        QCOMPARE(form.xTrackBar->position(), 9);
        QCOMPARE(form.TrackBar1->position(), 0);
        QCOMPARE(form.WTrackBar->position(), 3);
        QCOMPARE(form.RadioGroup1->itemIndex(), 1);
        QCOMPARE(form.RadioGroup2->itemIndex(), 0);
        QVERIFY(form.BodenCheckBox->isChecked());
        QVERIFY(!form.kugelCheckBox->isChecked());
        QVERIFY(!form.neCheckBox->isChecked());
        QVERIFY(!form.BodenCheckBox->isTristate());
        QCOMPARE(form.xLabel->text(), QStringLiteral("xLabel"));
        QCOMPARE(form.refLabel->text(), QStringLiteral("refLabel"));
        QCOMPARE(form.wLabel->text(), QStringLiteral("0°"));
        QCOMPARE(form.mhLabel->text(), QStringLiteral("-"));
        QCOMPARE(form.mdLabel->text(), QStringLiteral("-"));
        QVERIFY(!form.Timer1->isActive()); // every handler but two would have started it
        QVERIFY(!ready);
        QVERIFY(!mapBitmap);
        QCOMPARE(P, 0.0);
        QVERIFY(form.Edit_P->maxLength() >= std::numeric_limits<int>::max());
    }

    void trackBars_data() {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::addColumn<QSlider::TickPosition>("ticks");
        QTest::newRow("xTrackBar") << Qt::Vertical << 0 << 25 << 9 << QSlider::TicksRight;
        QTest::newRow("TrackBar1") << Qt::Vertical << 0 << 50 << 0 << QSlider::TicksRight;
        QTest::newRow("WTrackBar") << Qt::Horizontal << -10 << 10 << 3 << QSlider::TicksBelow;
    }

    void trackBars() {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, position);
        QFETCH(QSlider::TickPosition, ticks);
        TForm1 form(TForm1::Start::LayoutOnly);
        auto* bar = form.findChild<TrackBar*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->orientation(), orientation);
        QCOMPARE(bar->minimum(), minimum);
        QCOMPARE(bar->maximum(), maximum);
        QCOMPARE(bar->position(), position);
        QCOMPARE(bar->tickPosition(), ticks);
        QCOMPARE(bar->tickInterval(), 1);
        QCOMPARE(bar->singleStep(), 1);
        QCOMPARE(bar->pageStep(), 2);
        QCOMPARE(bar->focusPolicy(), Qt::StrongFocus);

        // The thumb is 20 pixels long; the minimum lies at the top or at the left.
        const QRect atMinimum = sliderHandle(bar, minimum);
        const QRect atMaximum = sliderHandle(bar, maximum);
        if (orientation == Qt::Vertical) {
            QCOMPARE(atMinimum.height(), 20);
            QVERIFY(atMinimum.top() < atMaximum.top());
        } else {
            QCOMPARE(atMinimum.width(), 20);
            QVERIFY(atMinimum.left() < atMaximum.left());
        }
    }

    void radioGroups_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("selected");
        QTest::newRow("RadioGroup1") << QStringList{"27 MHz", "35 MHz", "40 MHz", "433 MHz"} << 1;
        QTest::newRow("RadioGroup2") << QStringList{"1 km", "10 km", "25 km"} << 0;
    }

    void radioGroups() {
        QFETCH(QStringList, items);
        QFETCH(int, selected);
        TForm1 form(TForm1::Start::LayoutOnly);
        auto* group = form.findChild<RadioGroup*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(group != nullptr);
        QCOMPARE(group->count(), items.size());
        QCOMPARE(group->itemIndex(), selected);
        const int captionHeight = QFontMetrics(group->font()).height();
        for (int i = 0; i < group->count(); ++i) {
            const QRadioButton* button = group->button(i);
            QCOMPARE(button->text(), items.at(i));
            QCOMPARE(button->isChecked(), i == selected);
            // One column, the buttons sharing the height under the caption evenly.
            QCOMPARE(button->x(), group->button(0)->x());
            QCOMPARE(button->height(), group->button(0)->height());
            QCOMPARE(button->y(), group->button(0)->y() + i * button->height());
            QVERIFY(button->y() > captionHeight);
            QVERIFY(button->geometry().bottom() < group->height());
            QVERIFY(button->geometry().right() < group->width());
        }
        // Together they fill what the caption and the frame leave, to less than a row each.
        const int inner = group->height() - captionHeight - 5;
        QVERIFY(group->count() * group->button(0)->height() > inner - group->count());
    }

    void hintTexts_data() {
        QTest::addColumn<QString>("hint");
        auto row = [](const char* name, const char* hint) {
            QTest::newRow(name) << QString::fromUtf8(hint);
        };
        row("xTrackBar", "Antennenhöhe des Senders [m]");
        row("Edit_P", "Senderleistung in Watt");
        row("Edit_Gt", "Antennengewinn des Senders");
        row("GroupBox1", "Signalstärke am Mauskursor");
        row("dLabel", "horizontale Entfernung zum Sender");
        row("hLabel", "Höhe des Modells");
        row("Label1", "Empfängereingangsspannung");
        row("RadioGroup1", "verwendetes Frequenzband");
        row("RadioGroup2", "Bereich der grafischen  Darstellung");
        row("TrackBar1", "Reflektivität des Erdbodens [%]");
        row("BodenCheckBox", "Erdreflektion an");
        row("WTrackBar", "Winkel der Senderantenne");
        row("kugelCheckBox", "Anschalten der Antennenrichtwirkung");
        for (const char* none :
             {"Form1", "Image1", "xLabel", "Label2", "Label3", "mhLabel", "mdLabel", "GroupBox2",
              "refLabel", "GroupBox3", "wLabel", "neCheckBox"}) {
            row(none, "");
        }
    }

    void hintTexts() {
        QFETCH(QString, hint);
        TForm1 form;
        QWidget* const widget = control(form, QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->toolTip(), hint);
        // Start-up makes every hint stay 10 s.
        QCOMPARE(widget->toolTipDuration(), hint.isEmpty() ? -1 : 10000);
    }

    void hintShown_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("hint");
        QTest::newRow("a radio button of RadioGroup2")
            << "RadioGroup2/10 km" << QPoint(20, 5) << "Bereich der grafischen  Darstellung";
        QTest::newRow("a radio button of RadioGroup1")
            << "RadioGroup1/433 MHz" << QPoint(20, 5) << "verwendetes Frequenzband";
        QTest::newRow("GroupBox1 away from its labels")
            << "GroupBox1" << QPoint(60, 66) << "Signalstärke am Mauskursor";
        QTest::newRow("dLabel inside GroupBox1")
            << "dLabel" << QPoint(2, 2) << "horizontale Entfernung zum Sender";
        QTest::newRow("xTrackBar") << "xTrackBar" << QPoint(5, 5) << "Antennenhöhe des Senders [m]";
        QTest::newRow("refLabel") << "refLabel" << QPoint(2, 2) << "";
        QTest::newRow("xLabel") << "xLabel" << QPoint(2, 2) << "";
        QTest::newRow("the image") << "Image1" << QPoint(250, 150) << "";
        QTest::newRow("the free area of Erde") << "GroupBox2" << QPoint(40, 200) << "";
        QTest::newRow("neCheckBox") << "neCheckBox" << QPoint(5, 5) << "";
    }

    void hintShown() {
        QFETCH(QString, control);
        QFETCH(QPoint, at);
        QFETCH(QString, hint);
        TForm1 form(TForm1::Start::LayoutOnly);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget* target = nullptr;
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            if (controlName(widget) == control) {
                target = widget;
            }
        }
        QVERIFY(target != nullptr);
        QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &help);
        if (hint.isEmpty()) {
            QVERIFY(!QToolTip::isVisible());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
            QCOMPARE(QToolTip::text(), hint);
        }
    }

    void hintTiming() {
        TForm1 form;
        QCOMPARE(form.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, form.Edit_P),
                 100);
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 100);
    }

    void tabOrder_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("visits");
        const QStringList base{
            "Edit_P",        "Edit_Gt",   "RadioGroup1/35 MHz", "RadioGroup2/1 km", "TrackBar1",
            "BodenCheckBox", "WTrackBar", "kugelCheckBox",      "neCheckBox",       "xTrackBar"};
        auto without = [&](const QString& name) {
            QStringList visits = base;
            visits.removeAll(name);
            return visits;
        };
        QTest::newRow("as laid out") << QString() << base;
        QTest::newRow("BodenCheckBox cleared hides TrackBar1")
            << "BodenCheckBox" << without("TrackBar1");
        QTest::newRow("kugelCheckBox checked hides WTrackBar")
            << "kugelCheckBox" << without("WTrackBar");
        QStringList band = base;
        band[2] = QStringLiteral("RadioGroup1/433 MHz");
        QTest::newRow("433 MHz chosen") << "RadioGroup1/433 MHz" << band;
        QStringList scale = base;
        scale[3] = QStringLiteral("RadioGroup2/25 km");
        QTest::newRow("25 km chosen") << "RadioGroup2/25 km" << scale;
        QTest::newRow("a press on 40 MHz released outside it") << "press 40 MHz" << base;
    }

    void tabOrder() {
        QFETCH(QString, change);
        QFETCH(QStringList, visits);
        TForm1 form(TForm1::Start::LayoutOnly);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), form.xTrackBar); // focus starts there

        QHash<QString, QWidget*> byName;
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            byName.insert(controlName(widget), widget);
        }
        if (change == QLatin1String("press 40 MHz")) {
            QWidget* button = byName.value(QStringLiteral("RadioGroup1/40 MHz"));
            QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseMove(button, QPoint(200, 5));
            QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 5));
            QCOMPARE(form.RadioGroup1->itemIndex(), 1);
        } else if (!change.isEmpty()) {
            QWidget* widget = byName.value(change);
            QVERIFY(widget != nullptr);
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5));
        }
        QCOMPARE(tabWalk(form, false), visits);
        QStringList backwards = visits;
        backwards.removeLast();
        std::reverse(backwards.begin(), backwards.end());
        backwards.append(QStringLiteral("xTrackBar"));
        QCOMPARE(tabWalk(form, true), backwards);
    }

    void arrowKeysMoveTheSelectionAndTheTabStop() {
        TForm1 form(TForm1::Start::LayoutOnly);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.RadioGroup1->button(1)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form.RadioGroup1->button(1), Qt::Key_Down);
        QCOMPARE(form.RadioGroup1->itemIndex(), 2);
        QCOMPARE(QApplication::focusWidget(), form.RadioGroup1->button(2));
        QCOMPARE(tabWalk(form, false).at(2), QStringLiteral("RadioGroup1/40 MHz"));
    }

    void labelsSizeThemselvesToTheirText_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("longer") << QStringLiteral("15000 m");
        QTest::newRow("shorter") << QStringLiteral("1");
        QTest::newRow("negative readout") << QStringLiteral("R: -20m");
    }

    void labelsSizeThemselvesToTheirText() {
        QFETCH(QString, caption);
        TForm1 form(TForm1::Start::LayoutOnly);
        for (Label* label : form.findChildren<Label*>()) {
            const QPoint topLeft = label->pos();
            label->setCaption(caption);
            const QFontMetrics metrics(label->font());
            QCOMPARE(label->pos(), topLeft);
            QCOMPARE(label->size(), QSize(metrics.horizontalAdvance(caption), metrics.height()));
        }
    }

    void scrollsWhenSmallerAndNeverMovesAControl() {
        TForm1 form(TForm1::Start::LayoutOnly);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* scroll = form.findChild<QScrollArea*>();
        QVERIFY(scroll != nullptr);
        QHash<QWidget*, QRect> before;
        for (QWidget* widget : form.clientArea()->findChildren<QWidget*>()) {
            before.insert(widget, widget->geometry());
        }
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QVERIFY(!scroll->verticalScrollBar()->isVisible());

        form.resize(400, 300);
        QTRY_VERIFY_WITH_TIMEOUT(scroll->horizontalScrollBar()->isVisible(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(scroll->verticalScrollBar()->isVisible(), 5000);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QCOMPARE(it.key()->geometry(), it.value());
        }
        form.resize(900, 600);
        QTRY_VERIFY_WITH_TIMEOUT(!scroll->horizontalScrollBar()->isVisible(), 5000);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QCOMPARE(it.key()->geometry(), it.value());
        }
    }

    void icon() {
        TForm1 form(TForm1::Start::LayoutOnly);
        QVERIFY(form.windowIcon().availableSizes().contains(QSize(32, 32)));
        const QImage image = tamvelaIconImage();
        QCOMPARE(image.size(), QSize(32, 32));
        const QSet<QRgb> palette16{0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000,
                                   0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
                                   0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                   0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
        QSet<QRgb> used;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb pixel = image.pixel(x, y);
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
