/*
 * Asks for a receiver sensitivity and phrases how a field strength compares with it. The dialog
 * holds its answer in one optional that starts as the caller's value and changes only through OK
 * with readable text, or through "Keine", which empties it. The two free functions then turn such
 * an answer into German text for display, taking an unset one as nothing to say.
 */
#include "window/dialogs/sensitivity_dialog.h"

#include "map/colour_rule.h"

#include "window/dialogs/dialog_problem.h"
#include "window/widgets/field_marking.h"

#include "model/units.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvela {

// sensitivity_ starts as current, so after Cancel sensitivity() still gives what the caller passed
// in.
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
        setFieldText(*edit_, QString::fromStdString(current->text), true);
    }
    problem_->setObjectName(QStringLiteral("sensitivityProblem"));
    problem_->setStyleSheet(QStringLiteral("color: #c00000"));
    problem_->setWordWrap(true);
    // Hidden until a text is refused; a hidden label takes no room in the column.
    problem_->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with ResetRole triggers neither accepted nor rejected, so it needs the connection
    // of its own below.
    QPushButton* none = buttons->addButton(QStringLiteral("Keine"), QDialogButtonBox::ResetRole);
    none->setObjectName(QStringLiteral("noSensitivityButton"));
    // accept is virtual, so this connection runs the override below, which reads the field first.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(none, &QPushButton::clicked, this, [this] {
        // The qualified call skips the override: the field's text is not read, and "Keine" closes
        // the dialog even over unreadable text.
        sensitivity_.reset();
        QDialog::accept();
    });
    auto* column = new QVBoxLayout(this);
    column->addWidget(prompt);
    column->addWidget(edit_);
    column->addWidget(problem_);
    column->addWidget(buttons);
}

void SensitivityDialog::accept() {
    std::string problem;
    // Read into a local first, so a refused text leaves sensitivity_ as it was.
    const auto threshold = readThreshold(edit_->text().toStdString(), problem);
    if (!threshold) {
        const QString reason = QStringLiteral("„%1“ ist keine Spannung: bitte eine Zahl in µV "
                                              "oder mit Einheit eingeben, etwa 10 uV, 20 dBuV "
                                              "oder -95 dBm.")
                                   .arg(edit_->text().trimmed());
        showDialogProblem(*this, *problem_, *edit_, reason);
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
    // The words follow the colours and the contour: below kWeakMicrovolts the map shows yellow,
    // which the sentence names, and a level the receiver reaches is never called no link.
    const QString named = sensitivityText(*sensitivity);
    const QString margin =
        QString::fromStdString(marginText(microvolts, sensitivity->microvolts, Language::german));
    QString sentence;
    // A level equal to the sensitivity counts as reached: with 10 µV set, 10 µV is not below it.
    // The order of the tests matters, as the sensitivity decides before the colour limit does.
    // With a sensitivity of kWeakMicrovolts or more, the middle case cannot occur.
    if (microvolts < sensitivity->microvolts) {
        sentence = QStringLiteral("Unter der Empfindlichkeit von %1: kein Empfang").arg(named);
    } else if (microvolts < kWeakMicrovolts) {
        sentence = QStringLiteral("Über der Empfindlichkeit von %1, doch unter %2 µV "
                                  "(gelb auf der Karte)")
                       .arg(named, QString::number(kWeakMicrovolts));
    } else {
        sentence = QStringLiteral("Über der Empfindlichkeit von %1: Empfang").arg(named);
    }
    // The sentences above lack their full stop, so that the margin can follow after a comma;
    // without a margin only the stop is added.
    sentence += margin.isEmpty() ? QStringLiteral(".") : QStringLiteral(", %1.").arg(margin);
    return text.isEmpty() ? sentence : text + QLatin1Char('\n') + sentence;
}

} // namespace tamvela
