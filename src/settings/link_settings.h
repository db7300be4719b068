#pragma once

#include "model/grounds.h"
#include "model/scenario.h"

#include <optional>
#include <string>
#include <string_view>

namespace tamvela {

// What the ground is, as a user chooses it: the model's fixed curve, a ground by name (whose
// constants follow the frequency), or the user's own permittivity or conductivity, or both. A
// constant the user did not give is the named ground's (medium dry unless another is named).
struct GroundChoice {
    enum class Kind : std::uint8_t { Curve, Named, Own };
    Kind kind = Kind::Curve;
    GroundName name = GroundName::MediumDry;
    std::optional<double> permittivity;      // for Own: relative permittivity εr, 1 or more
    std::optional<double> conductivitySPerM; // for Own: conductivity σ, S/m, 0 or more

    bool operator==(const GroundChoice&) const = default;
};

// The ground's and the receiver's settings as both programs hold them; their start values are
// the model as it always was (the curve, the model's receiver).
struct LinkSettings {
    GroundChoice ground;
    Polarisation polarisation = Polarisation::Vertical;
    double roughnessM = 0.0;
    ReceiverKind receiver = ReceiverKind::Model;
    double rxGainDbi = 0.0;
    double rxLossesDb = 0.0;

    bool operator==(const LinkSettings&) const = default;
};

// The scenario's ground and receiver fields from settings, a named ground's constants taken at
// the scenario's wavelength (so set the wavelength first). Raises as groundConstantsAtWavelength.
void applyLinkSettings(const LinkSettings& settings, Scenario& scenario);

// What became of a value given for one of the link's settings.
enum class LinkValue : std::uint8_t {
    Taken,
    NotLinkKey,       // the key is none of the ground's or the receiver's
    NotAGround,       // "ground": none of groundKey's names
    NotAPolarisation, // "polarisation": neither vertical nor horizontal
    NotAReceiver,     // "receiver": neither model nor friis
    NotANumberWithin, // a number key: no number, or one outside the key's limits
};

// Sets the link's setting key ("ground", "permittivity", ..., "losses") from its value as the
// tool and a settings file write it, in the order given: a constant of the ground's own makes the
// ground Fresnel's; a named ground after one only names where the constant not given comes from.
// Leaves settings as they were unless the value is taken.
LinkValue setLinkSetting(LinkSettings& settings, std::string_view key, std::string_view value);

// The ground's constants at wavelengthM (m): a named ground's or the user's own, each constant
// not given taken from the named ground. Nothing for the curve.
std::optional<GroundConstants> groundConstantsOf(const GroundChoice& ground, double wavelengthM);

// The value a settings file holds for the link's setting key ("ground", "rx-gain", ...), as the
// map tool reads it back; nothing for a setting at its start value, so that a file of the start
// settings is what it always was, and for any other key.
std::optional<std::string> linkSettingValue(const LinkSettings& settings, std::string_view key);

// The ground's name as the tool and a settings file write it: "curve", "wet", ..., or "own" for
// the user's own constants.
std::string_view groundKey(const GroundChoice& ground);

// The ground a tool name stands for ("curve", "very-dry", ...); nothing for any other text.
std::optional<GroundChoice> groundChoiceForKey(std::string_view key);

// The ground's name in the window's words: "Kurve (wie bisher)", "Feuchter Boden", "Eigene Werte".
std::string groundGermanLabel(const GroundChoice& ground);

// "vertical" / "horizontal", and back; nothing for any other text.
std::string_view polarisationKey(Polarisation polarisation);
std::optional<Polarisation> polarisationForKey(std::string_view key);

// "model" / "friis", and back; nothing for any other text.
std::string_view receiverKey(ReceiverKind receiver);
std::optional<ReceiverKind> receiverForKey(std::string_view key);

} // namespace tamvela
