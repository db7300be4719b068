// The tool's program makes its QGuiApplication in main; so does its test binary, for the
// figures' fonts.

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    int qtArgc = 3;
    char name[] = "map_tool_tests", platformOption[] = "-platform", platform[] = "offscreen";
    char* qtArgv[] = {name, platformOption, platform, nullptr};
    const QGuiApplication application(qtArgc, qtArgv);
    return RUN_ALL_TESTS();
}
