#include "window/high_dpi.h"
#include "window/tform1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    tamvela::neutraliseHighDpiScaling();
    QApplication app(argc, argv);
    tamvela::TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
