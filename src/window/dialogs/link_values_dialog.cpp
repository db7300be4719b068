#include "window/dialogs/link_values_dialog.h"

#include "figure/figure_words.h"
#include "model/units.h"
#include "settings/option_number.h"
#include "settings/setting_keys.h"
#include "window/dialogs/dialog_problem.h"
#include "window/widgets/field_marking.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace tamvela {

namespace {

// One number the dialog asks for, with the texts that say why a text is not taken.
struct ValueField {
    const char* prompt;
    const char* name;       // the field's object name
    const char* unit;       // the field's text may end in it
    const char* problem;    // the field's object name for its reason
    const char* key;        // the setting's key, whose limits the dialog holds the number to
    const char* empty;      // the reason for an empty field
    const char* notNumber;  // %1: the text
    const char* outOfRange; // %1: the number as typed, %2 and %3: the limits
};

// The limits are the settings' own, which the map tool and a settings file take too.
constexpr std::array<ValueField, 2> kGroundFields{{
    {"Relative Permittivität εr (1 oder mehr):", "permittivityEdit", "", "permittivityProblem",
     "permittivity", "Bitte die relative Permittivität εr eingeben: 1 oder mehr, etwa 15.",
     "„%1“ ist keine Zahl: bitte die relative Permittivität εr eingeben, 1 oder mehr, etwa 15.",
     "Die relative Permittivität εr muss zwischen %2 und %3 liegen, nicht %1."},
    {"Leitfähigkeit σ in S/m (0 oder mehr):", "conductivityEdit", "S/m", "conductivityProblem",
     "conductivity", "Bitte die Leitfähigkeit σ in S/m eingeben: 0 oder mehr, etwa 0,005.",
     "„%1“ ist keine Leitfähigkeit: bitte eine Zahl in S/m eingeben, 0 oder mehr, etwa 0,005.",
     "Die Leitfähigkeit σ muss zwischen %2 und %3 S/m liegen, nicht %1."},
}};
constexpr std::array<ValueField, 2> kReceiverFields{{
    {"Gewinn der Empfangsantenne in dBi:", "rxGainEdit", "dBi", "rxGainProblem", "rx-gain",
     "Bitte den Gewinn der Empfangsantenne in dBi eingeben, etwa 2.",
     "„%1“ ist kein Gewinn: bitte eine Zahl in dBi eingeben, etwa 2 oder -3,5.",
     "Der Gewinn muss zwischen %2 und %3 dBi liegen, nicht %1."},
    {"Verluste vor dem Empfängereingang (Kabel, Stecker) in dB:", "rxLossesEdit", "dB",
     "rxLossesProblem", "losses", "Bitte die Verluste in dB eingeben: 0 bis 100, etwa 1,5.",
     "„%1“ sind keine Verluste: bitte eine Zahl in dB eingeben, 0 bis 100, etwa 1,5.",
     "Die Verluste müssen zwischen %2 und %3 dB liegen, nicht %1."},
}};

const std::array<ValueField, 2>& fieldsOf(LinkValuesDialog::Kind kind) {
    return kind == LinkValuesDialog::Kind::OwnGround ? kGroundFields : kReceiverFields;
}

// The number as the dialog shows it: its shortest text, with a German decimal comma.
QString germanNumber(double value) {
    return withDecimalSign(QString::fromStdString(shortestNumberText(value)), Language::german);
}

// The field's number, or why its text is none the dialog takes.
std::optional<double> readValue(const ValueField& field, const QString& text, QString& problem) {
    QString number = text.trimmed();
    const QLatin1String unit(field.unit);
    if (!unit.isEmpty() && number.endsWith(unit, Qt::CaseInsensitive)) {
        number.chop(unit.size());
    }
    number = number.trimmed();
    if (number.isEmpty()) {
        problem = QString::fromUtf8(field.empty);
        return std::nullopt;
    }
    std::string numberProblem;
    const auto value = readNumber<double>(number.toStdString(), numberProblem);
    if (!value) {
        problem = QString::fromUtf8(field.notNumber).arg(text.trimmed());
        return std::nullopt;
    }
    const SettingKey& key = settingKey(field.key);
    if (!withinLimits(key, *value)) {
        problem = QString::fromUtf8(field.outOfRange)
                      .arg(number, limitText(key.lowest, Language::german),
                           limitText(key.highest, Language::german));
        return std::nullopt;
    }
    return value;
}

} // namespace

LinkValuesDialog::LinkValuesDialog(QWidget* parent, Kind kind, const LinkSettings& current)
    : QDialog(parent), kind_(kind) {
    const bool ground = kind == Kind::OwnGround;
    setObjectName(ground ? QStringLiteral("ownGroundDialog") : QStringLiteral("receiverDialog"));
    setWindowTitle(ground ? QStringLiteral("Eigene Werte") : QStringLiteral("Datenblatt (Friis)"));
    // A ground's constants as the window holds them (the caller gives those it takes now).
    const GroundConstants mediumDry =
        std::find_if(kGrounds.begin(), kGrounds.end(), [](const NamedGround& g) {
            return g.name == GroundName::MediumDry;
        })->lowFrequency;
    const std::array<double, 2> start =
        ground ? std::array{current.ground.permittivity.value_or(mediumDry.permittivity),
                            current.ground.conductivitySPerM.value_or(mediumDry.conductivitySPerM)}
               : std::array{current.rxGainDbi, current.rxLossesDb};
    auto* column = new QVBoxLayout(this);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const ValueField& asked = fieldsOf(kind)[i];
        Field& field = fields_[i];
        field.edit = new QLineEdit(this);
        field.edit->setObjectName(QString::fromUtf8(asked.name));
        setFieldText(*field.edit, germanNumber(start[i]), i == 0);
        auto* prompt = new QLabel(QString::fromUtf8(asked.prompt), this);
        prompt->setBuddy(field.edit);
        field.problem = new QLabel(this);
        field.problem->setObjectName(QString::fromUtf8(asked.problem));
        field.problem->setStyleSheet(QStringLiteral("color: #c00000"));
        field.problem->setWordWrap(true);
        field.problem->hide();
        column->addWidget(prompt);
        column->addWidget(field.edit);
        column->addWidget(field.problem);
    }
    fields_[0].edit->setFocus();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

void LinkValuesDialog::accept() {
    std::array<double, 2> values{};
    bool taken = true;
    // The reasons of a former OK go; the dialog takes the height of those it shows now.
    for (const Field& field : fields_) {
        field.problem->hide();
    }
    setMinimumHeight(0);
    if (QLayout* column = layout()) {
        column->activate();
        resize(width(), column->totalMinimumSize().height());
    }
    // From the last field up, so that the first one refused keeps the focus.
    for (std::size_t i = fields_.size(); i-- > 0;) {
        const Field& field = fields_[i];
        QString problem;
        if (const auto value = readValue(fieldsOf(kind_)[i], field.edit->text(), problem)) {
            values[i] = *value;
            field.edit->setAccessibleDescription(QString());
        } else {
            taken = false;
            showDialogProblem(*this, *field.problem, *field.edit, problem);
        }
    }
    if (!taken) {
        return;
    }
    values_ = values;
    QDialog::accept();
}

LinkSettings LinkValuesDialog::appliedTo(LinkSettings settings) const {
    if (!values_) {
        return settings;
    }
    if (kind_ == Kind::OwnGround) {
        settings.ground.kind = GroundChoice::Kind::Own;
        settings.ground.permittivity = (*values_)[0];
        settings.ground.conductivitySPerM = (*values_)[1];
    } else {
        settings.receiver = ReceiverKind::Friis;
        settings.rxGainDbi = (*values_)[0];
        settings.rxLossesDb = (*values_)[1];
    }
    return settings;
}

} // namespace tamvela
