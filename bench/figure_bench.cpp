#include "tools/map_tool.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The tool end to end, as a user runs it: the map computed on every core and written as a PNG
// map (-o) or as a figure in one of the three formats, to a file in a temporary folder.
void toolRun(benchmark::State& state, std::vector<std::string> args) {
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        if (tamvela::runMapTool(args, out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
}

std::vector<std::string> withSize(const char* size, std::vector<std::string> output) {
    std::vector<std::string> args{"--scale", "25", "--size", size};
    args.insert(args.end(), output.begin(), output.end());
    return args;
}

void registerRuns(const QTemporaryDir& folder, const char* name, const char* size) {
    const std::string prefix = std::string("BM_") + name;
    const auto file = [&](const std::string& base) {
        return folder.filePath(QString::fromStdString(base)).toStdString();
    };
    const auto add = [&](const char* what, std::vector<std::string> output) {
        benchmark::RegisterBenchmark((prefix + what).c_str(), toolRun,
                                     withSize(size, std::move(output)))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    add("MapPng", {"-o", file("map.png")});
    for (const std::string format : {"png", "svg", "pdf"}) {
        add(("Figure_" + format).c_str(), {"--figure", file("figure." + format)});
    }
    // The PNG figure on one thread and on two, for its speed-up.
    for (const char* threads : {"1", "2"}) {
        add((std::string("FigurePngThreads/") + threads).c_str(),
            {"--threads", threads, "--figure", file("figure.png")});
    }
}

} // namespace

int main(int argc, char** argv) {
    // Texts need the fonts a GUI application loads; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        return 1;
    }
    registerRuns(folder, "Large", "5000x3000");
    registerRuns(folder, "Start", "500x300");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
