#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

#include <optional>

class QButtonGroup;
class QRadioButton;

namespace tamvela {

// A captioned group of radio buttons in one column that divide the group's inner height
// evenly. Only a change of the selected item is reported (itemChosen) (choosing the selected item
// again is not), and only the selected button is a tab stop, as keyboard users of such groups
// expect; the arrow keys move the selection within the group.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, int itemIndex,
               const QRect& geometry, QWidget* parent);

    // Index of the selected item, -1 when none is.
    int itemIndex() const;
    QRadioButton* button(int index) const;
    int count() const { return static_cast<int>(buttons_.size()); }
    // Leaves no item selected, without reporting it; a click on any item then chooses it.
    void clearSelection();
    // Sets the caption within the group's frame: caption as it is where it fits, else without
    // its blanks, else cut short with "…"; the whole caption is then the group's hint.
    void setFittingTitle(const QString& caption);

signals:
    // The selection moved to this item, which is already selected.
    void itemChosen(int itemIndex);

private:
    void updateTabStops();

    QButtonGroup* group_;
    QList<QRadioButton*> buttons_;
    std::optional<QString> fullHint_; // the group's own hint, before a caption was added
};

} // namespace tamvela
