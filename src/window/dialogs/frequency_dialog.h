#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

namespace tamvela {

// "Andere Frequenz…": asks for any frequency in MHz. OK keeps the dialog open, with the reason
// in red under the field, until the text is a frequency the model takes.
class FrequencyDialog : public QDialog {
    Q_OBJECT
public:
    // current: the frequency the field starts with, when the window computes with one.
    FrequencyDialog(QWidget* parent, std::optional<double> current);

    // The frequency accepted, in MHz; nothing before OK.
    std::optional<double> megahertz() const { return megahertz_; }

    void accept() override;

private:
    QLineEdit* edit_;
    QLabel* problem_;
    std::optional<double> megahertz_;
};

} // namespace tamvela
