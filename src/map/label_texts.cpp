#include "label_texts.h"

#include "model/checked_math.h"

namespace tamvela {

namespace {

QString metresText(std::int64_t metres) {
    return QString::number(metres) + QStringLiteral(" m");
}

} // namespace

QString distanceAxisText(int imageWidth, std::int32_t metresPerPixel) {
    // 64-bit, so an absurd scale shows its true extent instead of a wrapped one.
    return metresText(static_cast<std::int64_t>(imageWidth) * metresPerPixel);
}

QString heightAxisText(int imageHeight, std::int32_t metresPerPixel) {
    return metresText(static_cast<std::int64_t>(imageHeight) * metresPerPixel);
}

QString heightSliderText(double txHeight) {
    // QString::number always writes "." whatever the user's locale; the field is padded on
    // the left to three characters, which 0.0 to 5.0 fill anyway.
    return QStringLiteral("%1m").arg(QString::number(txHeight, 'f', 1), 3);
}

QString tiltText(std::int32_t tiltDeg) {
    return QString::number(tiltDeg) + QChar(0x00B0);
}

QString reflectivityText(std::int32_t reflectivityPct) {
    return QString::number(reflectivityPct) + QLatin1Char('%');
}

QString voltageReadoutText(double voltageMicrovolts) {
    return QString::number(roundToInt64(voltageMicrovolts)) + QStringLiteral(" uV");
}

QString distanceReadoutText(std::int32_t distanceM) {
    return QStringLiteral("R: ") + QString::number(distanceM) + QLatin1Char('m');
}

QString heightReadoutText(std::int32_t heightM) {
    return QStringLiteral("h: ") + QString::number(heightM) + QLatin1Char('m');
}

} // namespace tamvela
