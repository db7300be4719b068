// The point model with Fresnel's ground and Friis' receiver; point_voltage_test.cpp holds the
// model's curve and allowance.
#include "model/error.h"
#include "model/point_voltage.h"
#include "model/scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <iterator>
#include <numbers>
#include <random>

namespace {

using tamvela::Error;
using tamvela::GroundKind;
using tamvela::Polarisation;
using tamvela::pointVoltage;
using tamvela::ReceiverKind;
using tamvela::Scenario;

constexpr double kPi = std::numbers::pi;
const double kLambda2400 = 299.792458 / 2400;

// The steps of docs/model.md with Fresnel's ground and either receiver, written as phasors: the
// direct ray exp(−jk·d1), the reflected one Γ·exp(−jk·d2), each scaled by its free-space amplitude
// and |pattern|; Γ from the textbook form with cos²ψ. Gives the voltage and, as the yardstick for
// rounding where the rays nearly cancel, the sum of their magnitudes.
struct Reference {
    double voltage;
    double scale;
};

Reference phasorReference(const Scenario& s, double a, double b) {
    const double d1 = std::hypot(b - s.txHeight, a);
    const double d2 = std::hypot(b + s.txHeight, a);
    const double el1 = std::atan((b - s.txHeight) / a);
    const double el2 = -std::atan((b + s.txHeight) / a);
    const bool friis = s.receiverKind == ReceiverKind::Friis;
    const double power = friis ? s.P * s.Gt * std::pow(10.0, (s.rxGainDbi - s.rxLossesDb) / 10) * 50
                               : s.P * s.Gt * s.Z0 / 4 / kPi;
    const double toVolts = friis ? s.lambda / 4 / kPi : s.lambda / 2 / kPi / 10;
    double u1 = s.echoOnly ? 0.0 : std::sqrt(power) / d1 * toVolts;
    double u2 = s.groundOn ? std::sqrt(power) / d2 * toVolts * s.reflectivityPct / 100 : 0.0;
    std::complex<double> gamma = -1.0;
    if (s.groundKind == GroundKind::Fresnel) {
        const double psi = std::fabs(el2);
        const std::complex<double> eps(s.groundPermittivity,
                                       -60 * s.groundConductivitySPerM * s.lambda);
        const std::complex<double> r = std::sqrt(eps - std::cos(psi) * std::cos(psi));
        const std::complex<double> near =
            s.polarisation == Polarisation::Vertical ? eps * std::sin(psi) : std::sin(psi);
        const double x = kPi * s.roughnessM * std::sin(psi) / s.lambda;
        gamma = (near - r) / (near + r) * std::exp(-8 * x * x);
    }
    if (!s.isotropic) {
        const double t = s.tiltDeg * kPi / 180;
        u1 *= std::fabs(std::cos(t + el1));
        u2 *= std::fabs(std::cos(t + el2));
    }
    const double k = 2 * kPi / s.lambda;
    const std::complex<double> sum =
        u1 * std::polar(1.0, -k * d1) + u2 * gamma * std::polar(1.0, -k * d2);
    return {std::abs(sum) * 1e6, (u1 + u2 * std::abs(gamma)) * 1e6};
}

Scenario fresnel(double permittivity, double conductivity, Polarisation p = Polarisation::Vertical) {
    Scenario s;
    s.groundKind = GroundKind::Fresnel;
    s.groundPermittivity = permittivity;
    s.groundConductivitySPerM = conductivity;
    s.polarisation = p;
    return s;
}

// The worked values of docs/model.md, to six significant digits.
TEST(PointVoltageGround, WorkedValuesOfFresnelsGround) {
    struct Case {
        const char* what;
        Scenario scenario;
        double a;
        double b;
        double microvolts;
    };
    Scenario wet = fresnel(30, 0.15);
    wet.lambda = kLambda2400;
    Scenario wetHorizontal = wet;
    wetHorizontal.polarisation = Polarisation::Horizontal;
    const Case cases[] = {
        {"εr 30, σ 0.15 S/m, 2.4 GHz, vertical", wet, 800, 60, 1.83742},
        {"εr 30, σ 0.15 S/m, 2.4 GHz, horizontal", wetHorizontal, 800, 60, 2.33075},
        {"sea water, start settings, vertical", fresnel(70, 5), 100, 10, 1926.58},
        {"sea water, start settings, horizontal", fresnel(70, 5, Polarisation::Horizontal), 100,
         10, 204.432},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(pointVoltage(c.scenario, c.a, c.b), c.microvolts, 5e-6 * c.microvolts) << c.what;
    }
}

// Over random grounds, receivers, heights and points the model agrees with the phasor sum to
// the rounding of the two ways, measured against the rays' sum without their phases.
TEST(PointVoltageGround, AgreesWithThePhasorSumOnARandomSweep) {
    std::mt19937 random(2040);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    for (int i = 0; i < 3000; ++i) {
        Scenario s = fresnel(1 + std::pow(10.0, uniform(-2, 2)), std::pow(10.0, uniform(-5, 1)),
                             uniform(0, 1) < 0.5 ? Polarisation::Vertical : Polarisation::Horizontal);
        s.lambda = std::pow(10.0, uniform(-1.5, 1.2));
        s.txHeight = uniform(0, 100);
        s.tiltDeg = static_cast<int>(uniform(-9, 9)) * 10;
        s.reflectivityPct = static_cast<int>(uniform(0, 101));
        s.isotropic = uniform(0, 1) < 0.3;
        s.groundOn = uniform(0, 1) < 0.9;
        s.echoOnly = uniform(0, 1) < 0.1;
        s.roughnessM = uniform(0, 1) < 0.5 ? 0.0 : uniform(0, 0.5);
        s.receiverKind = uniform(0, 1) < 0.5 ? ReceiverKind::Model : ReceiverKind::Friis;
        s.rxGainDbi = uniform(-5, 15);
        s.rxLossesDb = uniform(0, 10);
        const double a = uniform(-3000, 3000);
        const double b = uniform(-50, 1000);
        const Reference expected = phasorReference(s, a, b);
        EXPECT_NEAR(pointVoltage(s, a, b), expected.voltage, 1e-9 * expected.scale)
            << i << ": a " << a << " b " << b << " lambda " << s.lambda;
    }
}

// The receivers differ by a constant factor at every point, band and ground: the model's level lies
// 16.1978 dB below Friis' with a 0 dBi antenna and no losses (docs/model.md), and gain and losses
// move Friis' level by their dB.
TEST(PointVoltageGround, FriisLiesAFixedStepAboveTheModel) {
    struct Case {
        double lambda;
        GroundKind ground;
        double a;
        double b;
    };
    const Case cases[] = {
        {8.57, GroundKind::Curve, 100, 10},    {8.57, GroundKind::Curve, 500, 50},
        {0.693, GroundKind::Fresnel, 700, 30}, {kLambda2400, GroundKind::Fresnel, 1000, 1},
        {kLambda2400, GroundKind::Curve, -300, 80},
    };
    for (const auto& c : cases) {
        Scenario model = fresnel(15, 0.001);
        model.groundKind = c.ground;
        model.lambda = c.lambda;
        Scenario friis = model;
        friis.receiverKind = ReceiverKind::Friis;
        const double modelVoltage = pointVoltage(model, c.a, c.b);
        const double step = 20 * std::log10(pointVoltage(friis, c.a, c.b) / modelVoltage);
        EXPECT_NEAR(step, 16.197785, 1e-6) << c.lambda << " " << c.a << "," << c.b;
        friis.rxGainDbi = 7.5;
        friis.rxLossesDb = 2.5;
        const double withGain = 20 * std::log10(pointVoltage(friis, c.a, c.b) / modelVoltage);
        EXPECT_NEAR(withGain, 16.197785 + 5.0, 1e-6) << c.lambda << " " << c.a << "," << c.b;
    }
}

// 20 dBm into an isotropic antenna at 2.4 GHz, no ground, 1 km: Friis gives −80.05 dBm at a
// 0 dBi receiver (22.2272 µV at 50 ohm), the model 3.44346 µV.
TEST(PointVoltageGround, FriisLevelOfTheFreeSpaceCheck) {
    Scenario s;
    s.lambda = kLambda2400;
    s.P = 0.1;
    s.Gt = 1.0;
    s.groundOn = false;
    s.isotropic = true;
    EXPECT_NEAR(pointVoltage(s, 1000, 1), 3.44346, 5e-6);
    s.receiverKind = ReceiverKind::Friis;
    const double microvolts = pointVoltage(s, 1000, 1);
    EXPECT_NEAR(microvolts, 22.2272, 5e-5);
    const double dBm = 10 * std::log10(microvolts * 1e-6 * microvolts * 1e-6 / 50 * 1000);
    EXPECT_NEAR(dBm, -80.052, 5e-4);
}

// With the curve and the model's receiver the fields of Fresnel's ground and Friis' receiver are
// not read: any values, even ones the ground would refuse, give today's voltages bit for bit.
TEST(PointVoltageGround, DefaultKindsIgnoreTheNewFields) {
    Scenario odd;
    odd.groundPermittivity = -3;
    odd.groundConductivitySPerM = std::nan("");
    odd.polarisation = Polarisation::Horizontal;
    odd.roughnessM = -1;
    odd.rxGainDbi = 30;
    odd.rxLossesDb = -4;
    for (const double a : {-250.0, 1.0, 100.0, 777.0}) {
        for (const double b : {-10.0, 0.0, 10.0, 50.0, 300.0}) {
            EXPECT_EQ(pointVoltage(odd, a, b), pointVoltage(Scenario{}, a, b)) << a << "," << b;
        }
    }
}

// The reflectivity and the roughness scale the reflected ray: with only that ray counting, 40 %
// and a rough ground give 40 % times the roughness factor of the smooth ground's voltage.
TEST(PointVoltageGround, ReflectivityAndRoughnessScaleTheReflectedRay) {
    Scenario smooth = fresnel(30, 0.01);
    smooth.echoOnly = true;
    Scenario rough = smooth;
    rough.reflectivityPct = 40;
    rough.roughnessM = 0.5;
    const double psi = std::atan((10.0 + smooth.txHeight) / 100.0);
    const double x = kPi * 0.5 * std::sin(psi) / smooth.lambda;
    const double smoothVoltage = pointVoltage(smooth, 100, 10);
    EXPECT_NEAR(pointVoltage(rough, 100, 10), smoothVoltage * 0.4 * std::exp(-8 * x * x),
                1e-12 * smoothVoltage);
}

// Constants Fresnel's ground or Friis' receiver refuse fail at every point, whether or not the
// ground reflects; distance 0 stays 0 as in the model.
TEST(PointVoltageGround, BadGroundsAndReceiversAreInvalidOperations) {
    Scenario cases[] = {fresnel(0.5, 0.01), fresnel(15, -1), fresnel(15, 0.01),
                        fresnel(15, 0.01),  Scenario{},      Scenario{}};
    cases[2].roughnessM = -0.1;
    cases[3].polarisation = static_cast<Polarisation>(5);
    cases[4].receiverKind = ReceiverKind::Friis;
    cases[4].rxLossesDb = -1;
    cases[5].receiverKind = ReceiverKind::Friis;
    cases[5].rxGainDbi = std::nan("");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        for (const bool groundOn : {true, false}) {
            cases[i].groundOn = groundOn;
            EXPECT_THROW(pointVoltage(cases[i], 100, 10), Error) << i << " ground " << groundOn;
            EXPECT_THROW(pointVoltage(cases[i], 0, 10), Error) << i << " ground " << groundOn;
            EXPECT_EQ(pointVoltage(cases[i], 0, cases[i].txHeight), 0.0) << i;
        }
    }
}

} // namespace
