// Figures need the fonts a GUI application loads, so the figure tests have a main of their own.

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Texts need the fonts a GUI application loads; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
