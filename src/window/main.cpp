/*
 * Sets how fonts and styles scale, then runs the window program.
 */
#include "window/high_dpi.h"
#include "window/program.h"

int main(int, char* argv[]) {
    tamvela::sizeFontsAndStylesByScaleOnly();
    return tamvela::runWindowProgram(argv[0]);
}
