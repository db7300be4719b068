/*
 * Computes the voltage at each map pixel and writes it as CSV text in slices of up to 128 rows.
 * Within a slice threads fill one string per row, and the calling thread then writes the strings
 * in order, so the file does not depend on which thread finishes first. The commit comes after the
 * last row, so a failed write or a model exception leaves before it.
 */
#include "tools/voltage_csv.h"

#include "map/map_geometry.h"
#include "model/point_voltage.h"
#include "support/output_file.h"
#include "support/row_blocks.h"
#include "tools/number_format.h"
#include "tools/progress_line.h"

#include <algorithm>
#include <vector>

namespace tamvela {

// Written a slice of rows at a time: the text of a 20000 x 20000 grid runs to gigabytes and
// is never held whole.
bool writeVoltageCsv(const MapOptions& options, unsigned threads, OutputFile& file,
                     std::string& problem, ProgressLine* progress) {
    constexpr int kSliceRows = 128;
    const int width = options.settings.width;
    const int height = options.settings.height;
    const std::int32_t metresPerPixel =
        *metresPerPixelForScale(options.settings.scaleIndex, options.settings.width);
    // The strings serve all slices, so their memory can be reused; a map of fewer than 128 rows
    // gets only as many as it has.
    std::vector<std::string> rows(static_cast<std::size_t>(std::min(height, kSliceRows)));
    if (progress != nullptr) {
        progress->start("grid", height);
    }
    if (options.csvAxes) {
        // The columns' distances under the corner cell that names both axes.
        std::string axis = kCsvAxesCorner;
        for (int x = 0; x < width; ++x) {
            axis += ',' + std::to_string(distanceAtColumn(x, metresPerPixel));
        }
        axis += '\n';
        if (!file.write(axis)) {
            problem = file.problem();
            return false;
        }
    }
    for (int first = 0; first < height; first += kSliceRows) {
        // The last slice may be shorter: a height of 300 gives slices of 128, 128 and 44 rows.
        const int count = std::min(kSliceRows, height - first);
        forRowBlocks(count, rowThreadCount(threads, count), [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                // r counts within the slice and first + r within the map. Each row has its own
                // string, so threads working on different rows need no lock.
                const std::int32_t b = heightAtRow(first + r, height, metresPerPixel);
                std::string& text = rows[static_cast<std::size_t>(r)];
                text.clear();
                if (options.csvAxes) {
                    text += std::to_string(b);
                }
                for (int x = 0; x < width; ++x) {
                    // With axes the height already stands at the start of the line, so column 0
                    // needs a comma too; without them a comma there would add an empty first cell.
                    if (x > 0 || options.csvAxes) {
                        text += ',';
                    }
                    appendNumber(text, pointVoltage(options.settings.scenario,
                                                    distanceAtColumn(x, metresPerPixel), b));
                }
                text += '\n';
            }
        });
        for (int r = 0; r < count; ++r) {
            if (!file.write(rows[static_cast<std::size_t>(r)])) {
                problem = file.problem();
                return false;
            }
        }
        // Reported in rows, the unit start was given, and only once the slice has been written.
        if (progress != nullptr) {
            progress->advance(count);
        }
    }
    if (progress != nullptr) {
        progress->finish();
    }
    if (!file.commit()) {
        problem = file.problem();
        return false;
    }
    return true;
}

} // namespace tamvela
