#pragma once

#include "settings/link_settings.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;

namespace tamvela {

// The two numbers of a ground or a receiver of the user's own: "Eigene Werte…" asks for the
// ground's relative permittivity εr (1 or more) and conductivity σ (S/m, 0 or more), "Datenblatt
// (Friis)…" for the receiving antenna's gain (dBi) and the losses before the input (dB, 0 or
// more). Each field takes "," or "." as the decimal point and may end in its unit. OK keeps the
// dialog open, with the reason in red under each field it cannot take, until both are taken.
class LinkValuesDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { OwnGround, Receiver };

    // The fields start with current's values for kind.
    LinkValuesDialog(QWidget* parent, Kind kind, const LinkSettings& current);

    // settings with the values accepted: the user's own ground, or Friis' receiver with its gain
    // and losses; settings unchanged before OK.
    LinkSettings appliedTo(LinkSettings settings) const;

    void accept() override;

private:
    struct Field {
        QLineEdit* edit = nullptr;
        QLabel* problem = nullptr;
    };

    Kind kind_;
    std::array<Field, 2> fields_;
    std::optional<std::array<double, 2>> values_;
};

} // namespace tamvela
