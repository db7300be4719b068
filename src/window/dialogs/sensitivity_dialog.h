#pragma once

#include "settings/option_number.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

namespace tamvela {

// "Empfindlichkeit…": the receiver's sensitivity as tamvela-map's --threshold reads it (10uV,
// 20dBuV, -95dBm), or none ("Keine"). OK keeps the dialog open, with the reason in red under
// the field, until the text is such a voltage.
class SensitivityDialog : public QDialog {
    Q_OBJECT
public:
    SensitivityDialog(QWidget* parent, const std::optional<Threshold>& current);

    // What the user chose once the dialog is accepted: a sensitivity, or none.
    const std::optional<Threshold>& sensitivity() const { return sensitivity_; }

    void accept() override;

private:
    QLineEdit* edit_;
    QLabel* problem_;
    std::optional<Threshold> sensitivity_;
};

// text followed, while a sensitivity is set, by a sentence that says whether microvolts lies
// above or below it ("Über der Empfindlichkeit von -95 dBm: Empfang."), never calling a link
// what the map's colours call none; text alone otherwise.
QString withSensitivitySentence(const QString& text, double microvolts,
                                const std::optional<Threshold>& sensitivity);

// The sensitivity as the window shows it: "-95 dBm", "20 dBµV", "10 µV".
QString sensitivityText(const Threshold& sensitivity);

} // namespace tamvela
