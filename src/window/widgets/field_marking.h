#pragma once

#include "model/field_reading.h"

#include <QString>
#include <QStringList>

class QLineEdit;

namespace tamvela {

// What the accessible description of a misread field says: "gelesen als 100 W" for the value
// 100 read with the unit " W"; the number as its shortest text with "." as the point.
QString misreadDescription(double value, const QString& unit);

// What a power or gain field shows beyond its text: what it was read as, where that is not its
// whole text, and why the settings fail, where the field's value is the cause.
struct FieldMarks {
    QString misread; // "gelesen als 100 W"; empty when the whole text was read
    QString failure; // "Leistung -1 W: die Leistung muss 0 oder mehr sein."; empty: none
};

// The marks of a field whose text gave reading, read with unit; no failure.
FieldMarks marksOfReading(const FieldReading& reading, const QString& unit);

// Shows the marks: a field with any is drawn in red and its tooltip (after hint, the field's
// own) and accessible description say them, so that a sighted user sees what a screen reader
// hears; a field without any looks as the field always does, with hint as its tooltip.
void markField(QLineEdit& field, const QString& hint, const FieldMarks& marks);

// Puts text into field as a program does (a file opened, a dialog's current value): the field
// shows its start, number before unit, however long the text; with selected, all of it is
// selected, ready to be typed over, still from its start.
void setFieldText(QLineEdit& field, const QString& text, bool selected = false);

} // namespace tamvela
