/*
 * Fixes Qt's logical dpi at 96 through one application-wide attribute.
 */
#include "window/startup/high_dpi.h"

#include <QCoreApplication>

namespace tamvela {

void sizeFontsAndStylesByScaleOnly() {
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
}

} // namespace tamvela
