#include "window/dialogs/dialog_problem.h"

#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include <algorithm>

namespace tamvela {

void showDialogProblem(QDialog& dialog, QLabel& problem, QLineEdit& field, const QString& text) {
    problem.setText(text);
    problem.show();
    field.setAccessibleDescription(text);
    field.setFocus();
    // A top-level window's layout sets its minimum size but not the height a wrapped text
    // needs at the window's width: without this the text is cut after a line or two.
    if (QLayout* layout = dialog.layout()) {
        layout->activate();
        const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(dialog.width())
                                                       : layout->totalSizeHint().height();
        dialog.setMinimumHeight(needed);
        dialog.resize(dialog.width(), std::max(dialog.height(), needed));
    }
}

} // namespace tamvela
