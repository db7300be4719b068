/*
 * Turns the chosen ground and receiver into the reflection group's texts. The title has to fit a
 * narrow frame, so candidate wordings are measured from longest to shortest and the first that
 * fits is taken. The hint has no such limit and spells out the constants read from the scenario.
 * Both are rebuilt from the settings at each call; nothing is kept between calls.
 */
#include "window/link_caption.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QStringList>

#include <array>

namespace tamvela {

namespace {

// The grounds' names short enough for the group's narrow frame: alone, and beside "·F".
struct GroundCaption {
    GroundName name;
    const char* alone;
    const char* shorter;
};
// A named ground without a row here gets no short name and is captioned like the curve, so a new
// GroundName needs its row.
constexpr std::array<GroundCaption, 5> kGroundCaptions{{
    {GroundName::VeryDry, "s.trock", "s.tr."},
    {GroundName::MediumDry, "m.trock", "m.tr."},
    {GroundName::Wet, "feucht", "feu."},
    {GroundName::FreshWater, "Süßw.", "Süß"},
    {GroundName::SeaWater, "Meer", "Meer"},
}};
constexpr const char* kOwnGroundCaption = "eigen";
constexpr const char* kOwnGroundShorter = "eig.";
constexpr const char* kCurveCaption = "Erde"; // the group's own caption

// The ground's short name and a shorter one; none for the curve.
std::pair<QString, QString> groundCaptions(const GroundChoice& ground) {
    if (ground.kind == GroundChoice::Kind::Own) {
        return {QString::fromUtf8(kOwnGroundCaption), QString::fromUtf8(kOwnGroundShorter)};
    }
    if (ground.kind == GroundChoice::Kind::Named) {
        for (const GroundCaption& entry : kGroundCaptions) {
            if (entry.name == ground.name) {
                return {QString::fromUtf8(entry.alone), QString::fromUtf8(entry.shorter)};
            }
        }
    }
    return {};
}

// Three significant digits with a decimal comma: 1.5 gives "1,5", 0.005 gives "0,005"; from 1000
// on the 'g' format turns to an exponent, "1e+03".
QString germanNumber(double value) {
    return QString::number(value, 'g', 3).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QString polarisationLabel(Polarisation polarisation) {
    return polarisation == Polarisation::Horizontal ? QStringLiteral("horizontal")
                                                    : QStringLiteral("vertikal");
}

QString linkCaption(const LinkSettings& link, const QFontMetrics& metrics, int room) {
    const auto [ground, shorter] = groundCaptions(link.ground);
    const bool friis = link.receiver == ReceiverKind::Friis;
    // Ordered from longest to shortest, as the loop below takes the first that fits; wet ground
    // with Friis gives "feucht Friis", "feucht·F", "feu.·F". Each branch adds at least one form,
    // which constLast() relies on.
    QStringList forms;
    if (ground.isEmpty()) {
        forms << (friis ? QStringLiteral("Friis") : QString::fromUtf8(kCurveCaption));
    } else if (!friis) {
        forms << ground << shorter;
    } else {
        forms << ground + QStringLiteral(" Friis") << ground + QStringLiteral("·F")
              << shorter + QStringLiteral("·F");
    }
    for (const QString& form : forms) {
        if (metrics.horizontalAdvance(form) <= room) {
            return form;
        }
    }
    return metrics.elidedText(forms.constLast(), Qt::ElideRight, room);
}

QString linkDescription(const LinkSettings& link, const Scenario& scenario) {
    QStringList lines;
    if (link.ground.kind != GroundChoice::Kind::Curve) {
        // One arg() call with all four texts fills the places in a single pass, so a percent sign
        // within a label is not taken for a place.
        lines << QStringLiteral("Boden: %1 (εr %2, σ %3 S/m), %4")
                     .arg(QString::fromStdString(groundGermanLabel(link.ground)),
                          germanNumber(scenario.groundPermittivity),
                          germanNumber(scenario.groundConductivitySPerM),
                          polarisationLabel(link.polarisation));
    }
    if (link.receiver == ReceiverKind::Friis) {
        lines << QStringLiteral("Empfänger: Datenblatt (Friis), Gewinn %1 dBi, Verluste %2 dB")
                     .arg(germanNumber(link.rxGainDbi), germanNumber(link.rxLossesDb));
    }
    // With no lines this is an empty string, which clears an earlier hint and description.
    return lines.join(QLatin1Char('\n'));
}

void showLinkCaption(QGroupBox& group, const LinkSettings& link, const Scenario& scenario) {
    // The caption starts a few pixels into the frame's top line; as many stay free at its end.
    constexpr int kFrameEnds = 10;
    // Fitted to the group's font and width at this moment; a later change of either needs another
    // call.
    group.setTitle(linkCaption(link, QFontMetrics(group.font()), group.width() - kFrameEnds));
    const QString description = linkDescription(link, scenario);
    group.setToolTip(description);
    group.setAccessibleDescription(description);
}

} // namespace tamvela
