#include "window/startup/high_dpi.h"
#include "window/startup/program.h"

#include <QFile>
#include <QHashFunctions>
#include <QStringList>

int main(int argc, char* argv[]) {
    // Qt's PDF writer numbers the fonts' objects in the order of a hash that each run would
    // seed anew: a figure saved twice from the same settings must give the same file.
    QHashSeed::setDeterministicGlobalSeed();
    tamvela::sizeFontsAndStylesByScaleOnly();
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QFile::decodeName(argv[i]));
    }
    return tamvela::runWindowProgram(argv[0], arguments);
}
