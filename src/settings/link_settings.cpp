#include "settings/link_settings.h"

#include "model/text_to_number.h"

namespace tamvela {

void applyLinkSettings(const LinkSettings& settings, Scenario& scenario) {
    const GroundChoice& ground = settings.ground;
    switch (ground.kind) {
    case GroundChoice::Kind::Curve:
        scenario.groundKind = GroundKind::Curve;
        break;
    case GroundChoice::Kind::Named: {
        const GroundConstants constants = groundConstantsAtWavelength(ground.name, scenario.lambda);
        scenario.groundKind = GroundKind::Fresnel;
        scenario.groundPermittivity = constants.permittivity;
        scenario.groundConductivitySPerM = constants.conductivitySPerM;
        break;
    }
    case GroundChoice::Kind::Own:
        scenario.groundKind = GroundKind::Fresnel;
        scenario.groundPermittivity = ground.permittivity;
        scenario.groundConductivitySPerM = ground.conductivitySPerM;
        break;
    }
    scenario.polarisation = settings.polarisation;
    scenario.roughnessM = settings.roughnessM;
    scenario.receiverKind = settings.receiver;
    scenario.rxGainDbi = settings.rxGainDbi;
    scenario.rxLossesDb = settings.rxLossesDb;
}

LinkSettings linkSettingsOf(const Scenario& scenario) {
    LinkSettings settings;
    if (scenario.groundKind == GroundKind::Fresnel) {
        settings.ground.kind = GroundChoice::Kind::Own;
        settings.ground.permittivity = scenario.groundPermittivity;
        settings.ground.conductivitySPerM = scenario.groundConductivitySPerM;
    }
    settings.polarisation = scenario.polarisation;
    settings.roughnessM = scenario.roughnessM;
    settings.receiver = scenario.receiverKind;
    settings.rxGainDbi = scenario.rxGainDbi;
    settings.rxLossesDb = scenario.rxLossesDb;
    return settings;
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
    return "curve";
}

std::optional<GroundChoice> groundChoiceForKey(std::string_view key) {
    key = trimBlanks(key);
    if (key == "curve") {
        return GroundChoice{};
    }
    for (const NamedGround& named : kGrounds) {
        if (named.key == key) {
            return GroundChoice{.kind = GroundChoice::Kind::Named, .name = named.name};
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
