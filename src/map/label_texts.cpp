#include "label_texts.h"

#include "colour_rule.h"
#include "model/checked_math.h"
#include "model/units.h"

#include <cmath>

namespace tamvela {

namespace {

QString metresText(std::int64_t metres) {
    return QString::number(metres) + QStringLiteral(" m");
}

constexpr int kSmallVoltageDigits = 2;

// A voltage below 10 uV to two significant digits ("1.5", "0.30", "0.0042"), with more where
// two would round it up onto a colour step it lies below, so that the text never names the
// colour of a stronger signal than the pixel shows (9.97 stays "9.97", not "10"). Below
// 0.0001 uV with an exponent ("1.2e-07"), so that it fits the readout.
QString smallVoltageText(double voltageMicrovolts) {
    return QString::fromStdString(readingText(voltageMicrovolts, kSmallVoltageDigits,
                                              kColourStepsMicrovolts, ReadingNotation::fixed));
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
    if (voltageMicrovolts > 0 && voltageMicrovolts < kBandMicrovolts) {
        return smallVoltageText(voltageMicrovolts) + QStringLiteral(" uV");
    }
    return QString::number(roundToInt64(voltageMicrovolts)) + QStringLiteral(" uV");
}

QString voltageLevelText(double voltageMicrovolts) {
    if (!(voltageMicrovolts > 0) || !std::isfinite(voltageMicrovolts)) {
        return QStringLiteral("kein Signal"); // 0 uV has no level in dB
    }
    return QStringLiteral("%1 dBuV, %2 dBm (50 Ohm)")
        .arg(QString::fromStdString(
                 significantNumberText(dbuvOfMicrovolts(voltageMicrovolts), kReadingDigits)),
             QString::fromStdString(
                 significantNumberText(dbmOfMicrovolts(voltageMicrovolts), kReadingDigits)));
}

QString distanceReadoutText(std::int32_t distanceM) {
    return QStringLiteral("R: ") + QString::number(distanceM) + QLatin1Char('m');
}

QString heightReadoutText(std::int32_t heightM) {
    return QStringLiteral("h: ") + QString::number(heightM) + QLatin1Char('m');
}

} // namespace tamvela
