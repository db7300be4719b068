#pragma once

// Figures and files the figure tests share: maps drawn as the map tool draws them, and the
// programs that check the files written.

#include "figure/figure.h"
#include "map/antenna_line.h"
#include "map/colour_rule.h"
#include "map/coverage_drawing.h"
#include "model/point_voltage.h"
#include "model/scenario.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tamvela {

// A map of one voltage throughout.
inline QImage mapOfVoltages(int w, int h, double microvolts) {
    QImage map(w, h, QImage::Format_RGB32);
    map.fill(mapPixelRgb(microvolts));
    return map;
}

// The map of these settings as the map tool draws it: every pixel, then the antenna line.
inline FigureInput figureInput(const Scenario& s, int w, int h, std::int32_t metresPerPixel,
                               const std::vector<std::int32_t>& profileHeights) {
    FigureInput input;
    input.map = QImage(w, h, QImage::Format_RGB32);
    MapReadings readings;
    drawCoverageMap(input.map, metresPerPixel, s, 0, {}, &readings);
    input.highestBand = highestBand(readings);
    input.metresPerPixel = metresPerPixel;
    input.txHeightM = s.txHeight;
    input.tiltDeg = s.tiltDeg;
    input.isotropic = s.isotropic;
    input.caption = {QStringLiteral("band 35 MHz"), QStringLiteral("power 0.1 W"),
                     QStringLiteral("tilt 30\u00B0")};
    input.title = QStringLiteral("A test figure");
    for (const auto height : profileHeights) {
        ProfileCurve curve{height, {}};
        for (std::int32_t d = 0; d <= w * metresPerPixel; ++d) {
            curve.microvolts.push_back(pointVoltage(s, d, height));
        }
        input.profiles.push_back(std::move(curve));
    }
    return input;
}

inline QImage decodePng(const QByteArray& bytes) {
    QImage image;
    image.loadFromData(bytes, "PNG");
    return image.convertToFormat(QImage::Format_RGB32);
}

// Counts the pixels where two images differ; -1 when their sizes differ.
inline long long differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return -1;
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    long long count = 0;
    for (int r = 0; r < x.height(); ++r) {
        for (int c = 0; c < x.width(); ++c) {
            count += (x.pixel(c, r) & 0xFFFFFFU) != (y.pixel(c, r) & 0xFFFFFFU) ? 1 : 0;
        }
    }
    return count;
}

// Runs a program; its exit status, or -1 when it cannot run.
inline int run(const QString& program, const QStringList& args, QByteArray* output = nullptr) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is missing; scripts/setup.sh installs it";
        return -1;
    }
    QProcess process;
    process.start(path, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    if (output != nullptr) {
        *output = process.readAllStandardOutput() + process.readAllStandardError();
    }
    return process.exitCode();
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace tamvela
