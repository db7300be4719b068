#include "window/startup/high_dpi.h"
#include "window/startup/program.h"

#include <QFile>
#include <QStringList>

int main(int argc, char* argv[]) {
    tamvela::sizeFontsAndStylesByScaleOnly();
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QFile::decodeName(argv[i]));
    }
    return tamvela::runWindowProgram(argv[0], arguments);
}
