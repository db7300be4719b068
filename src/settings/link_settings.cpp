/*
 * Turns the user's choice of ground, polarisation and receiver into text and back, and into the
 * fields of a Scenario. setLinkSetting takes one key and its value into LinkSettings,
 * linkSettingValue gives text that setLinkSetting reads back to the same setting, and
 * applyLinkSettings copies the settings into a scenario. Plain numbers find their field through
 * the table of settingKeys(); the choices and the ground's own constants are matched by name here.
 * The order of calls counts for the ground: a later "curve" drops the user's constants, a later
 * named ground keeps them.
 */
#include "settings/link_settings.h"

#include "model/text_to_number.h"
#include "model/units.h"
#include "settings/option_number.h"
#include "settings/setting_keys.h"

namespace tamvela {

std::optional<GroundConstants> groundConstantsOf(const GroundChoice& ground, double wavelengthM) {
    if (ground.kind == GroundChoice::Kind::Curve) {
        return std::nullopt;
    }
    // Looked up even when the user gave both constants, so a wavelength this call refuses is
    // refused for Own too. For Own, ground.name supplies whichever constant is missing: with only
    // a permittivity of 15 and the wet ground named, the conductivity is wet ground's at this
    // wavelength.
    GroundConstants constants = groundConstantsAtWavelength(ground.name, wavelengthM);
    if (ground.kind == GroundChoice::Kind::Own) {
        constants.permittivity = ground.permittivity.value_or(constants.permittivity);
        constants.conductivitySPerM =
            ground.conductivitySPerM.value_or(constants.conductivitySPerM);
    }
    return constants;
}

void applyLinkSettings(const LinkSettings& settings, Scenario& scenario) {
    // Worked out before the first write, so an error raised here leaves the scenario as it was.
    // For the curve the scenario keeps its old permittivity and conductivity, and groundKind alone
    // tells that they do not apply.
    const auto constants = groundConstantsOf(settings.ground, scenario.lambda);
    scenario.groundKind = constants ? GroundKind::Fresnel : GroundKind::Curve;
    if (constants) {
        scenario.groundPermittivity = constants->permittivity;
        scenario.groundConductivitySPerM = constants->conductivitySPerM;
    }
    scenario.polarisation = settings.polarisation;
    scenario.roughnessM = settings.roughnessM;
    scenario.receiverKind = settings.receiver;
    scenario.rxGainDbi = settings.rxGainDbi;
    scenario.rxLossesDb = settings.rxLossesDb;
}

namespace {

// The field of a number key that the user gives plainly ("roughness", "rx-gain", "losses"), as
// the key table names it, or nullptr; Settings is LinkSettings, const or not.
template <class Settings> auto* plainNumberField(Settings& settings, std::string_view key) {
    // The member pointer in the key's row picks the field, so a new plain number needs a row with
    // linkNumber and no new branch here. The template lets the reading and the writing function
    // share this: the result is const double* for const settings and double* otherwise.
    const SettingKey* row = findSettingKey(key);
    return row != nullptr && row->linkNumber != nullptr ? &(settings.*row->linkNumber) : nullptr;
}

// The field of one of the ground's own constants ("permittivity", "conductivity"), or nullptr.
template <class Ground> auto* ownConstantField(Ground& ground, std::string_view key) {
    return key == "permittivity"   ? &ground.permittivity
           : key == "conductivity" ? &ground.conductivitySPerM
                                   : nullptr;
}

} // namespace

// The start values are repeated here (Vertical, Model, 0, medium dry), so a changed start value in
// LinkSettings must be changed here as well, or a file would leave out a setting that no longer
// reads back.
std::optional<std::string> linkSettingValue(const LinkSettings& settings, std::string_view key) {
    const GroundChoice& ground = settings.ground;
    if (key == "ground") {
        // The user's own constants name the ground the others come from, unless medium dry.
        const bool named =
            ground.kind == GroundChoice::Kind::Named ||
            (ground.kind == GroundChoice::Kind::Own && ground.name != GroundName::MediumDry);
        if (!named) {
            return std::nullopt;
        }
        // groundKey would answer "own" for the user's constants, a name groundChoiceForKey does
        // not take. The copy marked as Named yields the name of the ground beneath them, such as
        // "wet".
        GroundChoice base = ground;
        base.kind = GroundChoice::Kind::Named;
        return std::string(groundKey(base));
    }
    if (const auto* own = ownConstantField(ground, key)) {
        // Constants left in the struct count only while the kind is Own, and one the user did not
        // give stays out of the file so that it goes on following the named ground.
        if (ground.kind != GroundChoice::Kind::Own || !*own) {
            return std::nullopt;
        }
        return shortestNumberText(**own);
    }
    if (key == "polarisation") {
        return settings.polarisation == Polarisation::Vertical
                   ? std::nullopt
                   : std::optional(std::string(polarisationKey(settings.polarisation)));
    }
    if (key == "receiver") {
        return settings.receiver == ReceiverKind::Model
                   ? std::nullopt
                   : std::optional(std::string(receiverKey(settings.receiver)));
    }
    if (const double* plain = plainNumberField(settings, key)) {
        // A number at its start value, 0, is left out.
        return *plain == 0 ? std::nullopt : std::optional(shortestNumberText(*plain));
    }
    return std::nullopt;
}

LinkValue setLinkSetting(LinkSettings& settings, std::string_view key, std::string_view value) {
    if (key == "ground") {
        const auto ground = groundChoiceForKey(value);
        if (!ground) {
            return LinkValue::NotAGround;
        }
        // After permittivity 15, the value "wet" keeps kind Own and the 15 and takes only the
        // missing conductivity from wet ground. In any other case the whole choice is replaced, so
        // "curve" also clears both constants.
        if (settings.ground.kind == GroundChoice::Kind::Own &&
            ground->kind == GroundChoice::Kind::Named) {
            settings.ground.name = ground->name; // the constants not given come from this ground
        } else {
            settings.ground = *ground;
        }
        return LinkValue::Taken;
    }
    if (key == "polarisation") {
        const auto polarisation = polarisationForKey(value);
        if (!polarisation) {
            return LinkValue::NotAPolarisation;
        }
        settings.polarisation = *polarisation;
        return LinkValue::Taken;
    }
    if (key == "receiver") {
        const auto receiver = receiverForKey(value);
        if (!receiver) {
            return LinkValue::NotAReceiver;
        }
        settings.receiver = *receiver;
        return LinkValue::Taken;
    }
    std::optional<double>* const own = ownConstantField(settings.ground, key);
    double* const plain = plainNumberField(settings, key);
    // This must come before settingKey below, which throws for a name that is not in the table.
    // The two keys matched by ownConstantField therefore need rows there too, if only for their
    // limits.
    if (own == nullptr && plain == nullptr) {
        return LinkValue::NotLinkKey;
    }
    std::string problem;
    const auto number = readNumber<double>(value, problem);
    if (!number || !withinLimits(settingKey(key), *number)) {
        return LinkValue::NotANumberWithin;
    }
    if (own != nullptr) {
        // The name stays as it is: a ground named before remains the source of the other constant,
        // and coming from the curve it is medium dry.
        settings.ground.kind = GroundChoice::Kind::Own;
        *own = *number;
    } else {
        *plain = *number;
    }
    return LinkValue::Taken;
}

std::string_view groundKey(const GroundChoice& ground) {
    switch (ground.kind) {
    case GroundChoice::Kind::Curve:
        return "curve";
    case GroundChoice::Kind::Own:
        return "own";
    case GroundChoice::Kind::Named:
        break;
    }
    for (const NamedGround& named : kGrounds) {
        if (named.name == ground.name) {
            return named.key;
        }
    }
    // Reached only for a name that has no row in kGrounds.
    return "curve";
}

// Blanks around the key are dropped, but its case counts. "own" gives nothing, because the word
// alone carries no constants; that kind comes about only by setting one of them.
std::optional<GroundChoice> groundChoiceForKey(std::string_view key) {
    key = trimBlanks(key);
    if (key == "curve") {
        return GroundChoice{};
    }
    for (const NamedGround& named : kGrounds) {
        if (named.key == key) {
            GroundChoice ground;
            ground.kind = GroundChoice::Kind::Named;
            ground.name = named.name;
            return ground;
        }
    }
    return std::nullopt;
}

std::string groundGermanLabel(const GroundChoice& ground) {
    switch (ground.kind) {
    case GroundChoice::Kind::Curve:
        return "Kurve (wie bisher)";
    case GroundChoice::Kind::Own:
        return "Eigene Werte";
    case GroundChoice::Kind::Named:
        break;
    }
    for (const NamedGround& named : kGrounds) {
        if (named.name == ground.name) {
            return std::string(named.germanLabel);
        }
    }
    return {};
}

std::string_view polarisationKey(Polarisation polarisation) {
    return polarisation == Polarisation::Horizontal ? "horizontal" : "vertical";
}

// The two spellings must stay those of polarisationKey and of the "polarisation" row in the key
// table, or a written file would not read back.
std::optional<Polarisation> polarisationForKey(std::string_view key) {
    key = trimBlanks(key);
    if (key == "vertical") {
        return Polarisation::Vertical;
    }
    if (key == "horizontal") {
        return Polarisation::Horizontal;
    }
    return std::nullopt;
}

std::string_view receiverKey(ReceiverKind receiver) {
    return receiver == ReceiverKind::Friis ? "friis" : "model";
}

// The same holds for these names, receiverKey and the "receiver" row.
std::optional<ReceiverKind> receiverForKey(std::string_view key) {
    key = trimBlanks(key);
    if (key == "model") {
        return ReceiverKind::Model;
    }
    if (key == "friis") {
        return ReceiverKind::Friis;
    }
    return std::nullopt;
}

} // namespace tamvela
