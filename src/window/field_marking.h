#pragma once

#include "model/field_reading.h"

#include <QString>

class QLineEdit;

namespace tamvela {

// What the accessible description of a misread field says: "gelesen als 100 W" for the value
// 100 read with the unit " W"; the number as its shortest text with "." as the point.
QString misreadDescription(double value, const QString& unit);

// Shows whether the field's text was read whole: a text that is not wholly its value (with
// its unit) is drawn in red and its accessible description says what was read; a whole text
// looks as the field always does and has no description.
void markFieldReading(QLineEdit& field, const FieldReading& reading, const QString& unit);

} // namespace tamvela
