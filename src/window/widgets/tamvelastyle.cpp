#include "window/widgets/tamvelastyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

namespace tamvela {

namespace {

constexpr int kThumbLengthPx = 20;
constexpr int kIndicatorPx = 13;
constexpr int kLabelSpacingPx = 4;
// A group's caption starts this far from its left edge.
constexpr int kCaptionLeftPx = 8;

// A plain (not checkable) group box: the only kind the window has.
const QStyleOptionGroupBox* plainGroupBox(const QStyleOptionComplex* option) {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    return box != nullptr && (box->subControls & QStyle::SC_GroupBoxCheckBox) == 0 ? box : nullptr;
}

// The top of a group's frame: the middle of its caption line, where the layout expects it.
int frameTop(const QStyleOptionGroupBox& box) {
    return box.rect.top() + box.fontMetrics.height() / 2 - 1;
}

QRect captionRect(const QStyleOptionGroupBox& box) {
    if (box.text.isEmpty()) {
        return {};
    }
    return {box.rect.left() + kCaptionLeftPx, box.rect.top(),
            box.fontMetrics.horizontalAdvance(box.text), box.fontMetrics.height()};
}

// The outline of rect, one pixel wide, without antialiasing or pen rounding.
void outline(QPainter& painter, const QRect& rect, const QColor& colour) {
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), colour);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), colour);
}

} // namespace

TamvelaStyle::TamvelaStyle(const QString& baseStyleKey)
    : QProxyStyle(QStyleFactory::create(baseStyleKey.isEmpty() ? QApplication::style()->name()
                                                               : baseStyleKey)) {}

void TamvelaStyle::setToolTipWakeUpDelay(int milliseconds) {
    toolTipWakeUpDelay_ = milliseconds;
}

int TamvelaStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        if (toolTipWakeUpDelay_ >= 0) {
            return toolTipWakeUpDelay_;
        }
        break;
    case SH_Slider_AbsoluteSetButtons:
        return Qt::NoButton;
    case SH_Slider_PageSetButtons:
        return Qt::LeftButton;
    default:
        break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int TamvelaStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const {
    switch (metric) {
    case PM_SliderLength:
        return kThumbLengthPx;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        // The layout's check boxes and radio buttons were sized for the classic 13-pixel box
        // and gap before the caption; larger ones cut off the end of "Kugelstrahler".
        return kIndicatorPx;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return kLabelSpacingPx;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void TamvelaStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
    const QStyleOptionGroupBox* box = control == CC_GroupBox ? plainGroupBox(option) : nullptr;
    if (box == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The classic etched frame, its top line through the middle of the caption, which covers
    // it; the contents below the caption are left alone.
    const QRect frame = subControlRect(CC_GroupBox, box, SC_GroupBoxFrame, widget);
    painter->save();
    if (box->subControls & SC_GroupBoxFrame) {
        outline(*painter, frame.adjusted(1, 1, 0, 0), box->palette.color(QPalette::Light));
        outline(*painter, frame.adjusted(0, 0, -1, -1), box->palette.color(QPalette::Dark));
    }
    const QRect caption = captionRect(*box);
    if ((box->subControls & SC_GroupBoxLabel) && caption.isValid()) {
        painter->fillRect(caption, box->palette.color(QPalette::Window));
        painter->setFont(widget != nullptr ? widget->font() : painter->font());
        drawItemText(painter, caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     box->palette, (box->state & State_Enabled) != 0, box->text,
                     QPalette::WindowText);
    }
    painter->restore();
}

QRect TamvelaStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                   SubControl subControl, const QWidget* widget) const {
    const QStyleOptionGroupBox* box = control == CC_GroupBox ? plainGroupBox(option) : nullptr;
    if (box == nullptr) {
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
    const QRect frame = box->rect.adjusted(0, frameTop(*box) - box->rect.top(), 0, 0);
    switch (subControl) {
    case SC_GroupBoxFrame:
        return frame;
    case SC_GroupBoxLabel:
        return captionRect(*box);
    case SC_GroupBoxContents:
        return box->rect.adjusted(2, box->fontMetrics.height(), -2, -2);
    default:
        return {};
    }
}

TamvelaStyle* installTamvelaStyle() {
    if (auto* current = qobject_cast<TamvelaStyle*>(QApplication::style())) {
        return current;
    }
    auto* style = new TamvelaStyle;
    QApplication::setStyle(style); // the application takes ownership
    return style;
}

} // namespace tamvela
