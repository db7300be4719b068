/*
 * Asks for a receiver's sensitivity as free text, and words how a voltage compares with it. The
 * dialog starts from a copy of the current value, which changes in two ways: OK stores the value
 * read from the text, and "Keine" clears it. Both close the dialog as accepted, so a caller checks
 * the dialog's result first and then takes an empty value to mean no sensitivity.
 */
#include "window/sensitivity_dialog.h"

#include "model/units.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvela {

SensitivityDialog::SensitivityDialog(QWidget* parent, const std::optional<Threshold>& current)
    : QDialog(parent), edit_(new QLineEdit(this)), problem_(new QLabel(this)),
      sensitivity_(current) {
    setObjectName(QStringLiteral("sensitivityDialog"));
    setWindowTitle(QStringLiteral("Empfindlichkeit"));
    auto* prompt = new QLabel(QStringLiteral("Empfindlichkeit des Empfängers in µV, dBµV oder dBm\n"
                                             "(etwa 10 uV, 20 dBuV oder -95 dBm):"),
                              this);
    prompt->setBuddy(edit_);
    edit_->setObjectName(QStringLiteral("sensitivityEdit"));
    if (current) {
        edit_->setText(QString::fromStdString(current->text));
        edit_->selectAll();
    }
    problem_->setObjectName(QStringLiteral("sensitivityProblem"));
    problem_->setStyleSheet(QStringLiteral("color: #c00000"));
    problem_->setWordWrap(true);
    problem_->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* none = buttons->addButton(QStringLiteral("Keine"), QDialogButtonBox::ResetRole);
    none->setObjectName(QStringLiteral("noSensitivityButton"));
    // accept is virtual, so this connection reaches the override below, which checks the text
    // before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(none, &QPushButton::clicked, this, [this] {
        sensitivity_.reset();
        // Calls the base class by name to pass over the override, which would read the edit field
        // again and could refuse its text or store it as the sensitivity.
        QDialog::accept();
    });
    auto* column = new QVBoxLayout(this);
    column->addWidget(prompt);
    column->addWidget(edit_);
    column->addWidget(problem_);
    column->addWidget(buttons);
}

// Closes the dialog only if the text can be read. Otherwise the reason appears below the field,
// sensitivity_ keeps its value and the user can correct the entry.
void SensitivityDialog::accept() {
    std::string problem;
    const auto threshold = readThreshold(edit_->text().toStdString(), problem);
    if (!threshold) {
        const QString reason = QStringLiteral("„%1“ ist keine Spannung: bitte eine Zahl in µV "
                                              "oder mit Einheit eingeben, etwa 10 uV, 20 dBuV "
                                              "oder -95 dBm.")
                                   .arg(edit_->text().trimmed());
        problem_->setText(reason);
        problem_->show();
        // Gives screen readers the reason too, as the focus returns to the field and not to the
        // label.
        edit_->setAccessibleDescription(reason);
        edit_->setFocus();
        return;
    }
    sensitivity_ = threshold;
    QDialog::accept();
}

QString sensitivityText(const Threshold& sensitivity) {
    return QString::fromStdString(withMicroSign(sensitivity.text));
}

QString withSensitivitySentence(const QString& text, double microvolts,
                                const std::optional<Threshold>& sensitivity) {
    if (!sensitivity) {
        return text;
    }
    // Equality counts as reception: 10 µV against a sensitivity of 10 µV gives "Über", 9.9 µV
    // gives "Unter".
    const QString sentence =
        (microvolts >= sensitivity->microvolts
             ? QStringLiteral("Über der Empfindlichkeit von %1: Empfang.")
             : QStringLiteral("Unter der Empfindlichkeit von %1: kein Empfang."))
            .arg(sensitivityText(*sensitivity));
    // An empty text gets no line break in front of the sentence.
    return text.isEmpty() ? sentence : text + QLatin1Char('\n') + sentence;
}

} // namespace tamvela
