/*
 * Marks an input field by how its text was read, through its palette and accessible description.
 * Both are set on each misreading and taken back on the next whole one.
 */
#include "window/field_marking.h"

#include <QColor>
#include <QLineEdit>
#include <QPalette>

#include <charconv>

namespace tamvela {

QString misreadDescription(double value, const QString& unit) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the length comes from result.ptr.
    return QStringLiteral("gelesen als ") +
           QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer)) + unit;
}

void markFieldReading(QLineEdit& field, const FieldReading& reading, const QString& unit) {
    if (reading.whole) {
        // Only a field that was marked is touched, so an unmarked one keeps its own palette.
        if (field.testAttribute(Qt::WA_SetPalette)) {
            // A default palette returns the field to its inherited colours and clears
            // WA_SetPalette again.
            field.setPalette(QPalette());
        }
        field.setAccessibleDescription(QString());
        return;
    }
    QPalette palette = field.palette();
    palette.setColor(QPalette::Text, QColor(255, 0, 0));
    field.setPalette(palette);
    field.setAccessibleDescription(misreadDescription(reading.value, unit));
}

} // namespace tamvela
