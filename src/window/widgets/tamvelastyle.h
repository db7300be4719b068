#pragma once

#include <QProxyStyle>

namespace tamvela {

// The desktop's style with the few answers the window's layout and behaviour depend on: a
// 20-pixel track bar thumb, a click beside the thumb moving it by a page (never jumping to the
// click), the classic 13-pixel check box and radio circle with a 4-pixel gap before the
// caption, group boxes whose frame runs through the middle of the caption, and the pause
// before a hint shows, which start-up sets. Everything is sized in device-independent pixels,
// which Qt scales by the desktop's factor; the base style's own sizes stay those of 96 dpi
// because fonts and styles take every screen as one of 96 dpi (sizeFontsAndStylesByScaleOnly).
class TamvelaStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Wraps the style named baseStyleKey (the application's current one when empty).
    explicit TamvelaStyle(const QString& baseStyleKey = QString());

    void setToolTipWakeUpDelay(int milliseconds);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget = nullptr) const override;

private:
    int toolTipWakeUpDelay_ = -1; // -1: the base style decides
};

// Makes TamvelaStyle the application's style unless it is already; returns it.
TamvelaStyle* installTamvelaStyle();

} // namespace tamvela
