#pragma once

class QDialog;
class QLabel;
class QLineEdit;
class QString;

namespace tamvela {

// Says in a dialog why its field's text cannot be taken: problem, a word-wrapped label of
// dialog, shows text whole, the dialog growing downward to hold every line of it; the field
// keeps the focus and is described by the text for a screen reader.
void showDialogProblem(QDialog& dialog, QLabel& problem, QLineEdit& field, const QString& text);

} // namespace tamvela
