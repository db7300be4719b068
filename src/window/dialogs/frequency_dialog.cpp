/*
 * Builds the frequency dialog and holds it open on OK until readMegahertz takes the text. The
 * reason for a refusal goes into a label that stays hidden, and so takes no room in the layout,
 * until the first refused OK.
 */
#include "window/dialogs/frequency_dialog.h"

#include "window/band_choice.h"
#include "window/dialogs/dialog_problem.h"
#include "window/widgets/field_marking.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tamvela {

FrequencyDialog::FrequencyDialog(QWidget* parent, std::optional<double> current)
    : QDialog(parent), edit_(new QLineEdit(this)), problem_(new QLabel(this)) {
    setObjectName(QStringLiteral("frequencyDialog"));
    setWindowTitle(QStringLiteral("Andere Frequenz"));
    auto* prompt = new QLabel(QStringLiteral("Frequenz in MHz, oder mit Einheit wie 2,4 GHz\n"
                                             "(„,“ oder „.“ als Dezimalzeichen):"),
                              this);
    prompt->setBuddy(edit_);
    edit_->setObjectName(QStringLiteral("frequencyEdit"));
    if (current) {
        setFieldText(*edit_, QString::fromStdString(megahertzText(*current)), true);
    }
    problem_->setObjectName(QStringLiteral("frequencyProblem"));
    problem_->setStyleSheet(QStringLiteral("color: #c00000"));
    problem_->setWordWrap(true);
    problem_->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // QDialog::accept is virtual, so this connection runs the override below, with its check, and
    // not the base class's version.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(prompt);
    column->addWidget(edit_);
    column->addWidget(problem_);
    column->addWidget(buttons);
}

void FrequencyDialog::accept() {
    QString problem;
    // Stored before the check: a refused text empties the value, so a Cancel after it leaves
    // megahertz() with nothing.
    megahertz_ = readMegahertz(edit_->text(), problem);
    if (!megahertz_) {
        showDialogProblem(*this, *problem_, *edit_, problem);
        return;
    }
    QDialog::accept();
}

} // namespace tamvela
