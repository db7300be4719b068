/*
 * Wraps a base Qt style and overrides a few hints and pixel sizes; whatever it does not answer
 * goes on to the base style. Installing it makes it the style of the whole application, and a
 * repeated call returns the installed object, so a tooltip delay set through that pointer holds
 * for every window.
 */
#include "window/tamvelastyle.h"

#include <QApplication>
#include <QStyleFactory>

namespace tamvela {

namespace {

constexpr int kThumbLengthPx = 20;
constexpr int kIndicatorPx = 13;
constexpr int kLabelSpacingPx = 4;

} // namespace

// An empty key wraps a new instance of the application's current style, not the running one,
// because a proxy takes ownership of its base.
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
        // A negative delay leaves the choice to the base style; 0 counts as a delay.
        if (toolTipWakeUpDelay_ >= 0) {
            return toolTipWakeUpDelay_;
        }
        break;
    // No button makes the thumb jump to the click; the left one pages towards it.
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

TamvelaStyle* installTamvelaStyle() {
    // Setting a second style would delete the installed one and lose its tooltip delay.
    if (auto* current = qobject_cast<TamvelaStyle*>(QApplication::style())) {
        return current;
    }
    auto* style = new TamvelaStyle;
    QApplication::setStyle(style); // the application takes ownership
    return style;
}

} // namespace tamvela
