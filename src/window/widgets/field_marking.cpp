#include "window/widgets/field_marking.h"

#include "model/units.h"

#include <QColor>
#include <QLineEdit>
#include <QPalette>

namespace tamvela {

QString misreadDescription(double value, const QString& unit) {
    return QStringLiteral("gelesen als ") + QString::fromStdString(shortestNumberText(value)) +
           unit;
}

FieldMarks marksOfReading(const FieldReading& reading, const QString& unit) {
    return {reading.whole ? QString() : misreadDescription(reading.value, unit), QString()};
}

void markField(QLineEdit& field, const QString& hint, const FieldMarks& marks) {
    QStringList said;
    for (const QString& mark : {marks.misread, marks.failure}) {
        if (!mark.isEmpty()) {
            said.append(mark);
        }
    }
    if (said.isEmpty()) {
        // Only a field that was marked is touched, so an unmarked one keeps its own palette.
        if (field.testAttribute(Qt::WA_SetPalette)) {
            field.setPalette(QPalette());
        }
        field.setAccessibleDescription(QString());
        field.setToolTip(hint);
        return;
    }
    QPalette palette = field.palette();
    palette.setColor(QPalette::Text, QColor(255, 0, 0));
    field.setPalette(palette);
    field.setAccessibleDescription(said.join(QLatin1Char('\n')));
    field.setToolTip(hint + QLatin1Char('\n') + said.join(QLatin1Char('\n')));
}

void setFieldText(QLineEdit& field, const QString& text, bool selected) {
    field.setText(text);
    // setText leaves the cursor at the end, which scrolls a long text to its end.
    if (selected) {
        field.setSelection(static_cast<int>(text.size()), -static_cast<int>(text.size()));
    } else {
        field.setCursorPosition(0);
    }
}

} // namespace tamvela
