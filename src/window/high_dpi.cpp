/*
 * Switches Qt's scaling off through environment variables and an application attribute, which must
 * stand before Qt starts up.
 */
#include "window/high_dpi.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

namespace tamvela {

void neutraliseHighDpiScaling() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", QByteArray("0"));
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
}

} // namespace tamvela
