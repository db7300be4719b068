#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tamvela {

// The grounds a user may choose by name, with their electrical constants from ITU-R P.527 and,
// from 1 GHz up for the three kinds of land, P.2040 (docs/model.md gives the values and where
// they come from).
enum class GroundName : std::uint8_t { VeryDry, MediumDry, Wet, FreshWater, SeaWater };

// Relative permittivity εr and conductivity σ of a ground at one frequency.
struct GroundConstants {
    double permittivity = 1.0;
    double conductivitySPerM = 0.0;

    bool operator==(const GroundConstants&) const = default;
};

// One named ground: its name on the command line, in the window, and its constants. Below
// kGroundFormulaFromMhz (or always, where hasFormula is false) the ground has its constants from
// P.527; from there on P.2040's εr = a·f^b and σ = c·f^d with f in GHz.
struct NamedGround {
    GroundName name;
    std::string_view key;         // the tool's name, e.g. "medium-dry"
    std::string_view germanLabel; // the window's name
    GroundConstants lowFrequency;
    bool hasFormula;
    double a, b, c, d;
};

inline constexpr double kGroundFormulaFromMhz = 1000.0;

inline constexpr std::array<NamedGround, 5> kGrounds{{
    {GroundName::VeryDry, "very-dry", "Sehr trockener Boden", {3.0, 0.0001}, true, 3.0, 0.0,
     0.00015, 2.52},
    {GroundName::MediumDry, "medium-dry", "Mittel trockener Boden", {15.0, 0.001}, true, 15.0,
     -0.1, 0.035, 1.63},
    {GroundName::Wet, "wet", "Feuchter Boden", {30.0, 0.01}, true, 30.0, -0.4, 0.15, 1.30},
    {GroundName::FreshWater, "fresh-water", "Süßwasser", {80.0, 0.003}, false, 0, 0, 0, 0},
    {GroundName::SeaWater, "sea-water", "Meerwasser", {70.0, 5.0}, false, 0, 0, 0, 0},
}};

// The constants of the ground at frequencyMhz. A frequency that is not a positive finite number
// raises the invalid-operation error.
GroundConstants groundConstants(GroundName name, double frequencyMhz);

// The same at wavelength λ (m), the frequency being c / λ with c = 299 792 458 m/s. A wavelength
// that is not a positive finite number raises the invalid-operation error.
GroundConstants groundConstantsAtWavelength(GroundName name, double wavelengthM);

} // namespace tamvela
