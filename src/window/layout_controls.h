#pragma once

#include "window/window_layout.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <cstddef>
#include <string_view>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace tamvela {

class Label;
class RadioGroup;
class TrackBar;

// The window's controls made from their entries in the layout's table: each gets its name,
// hint, text and rectangle from there, and the parent the entry names (a group already made,
// or the client area).

QString fromView(std::string_view text);

QWidget* parentFor(const layout::Control& layoutEntry, QWidget* clientArea);
// Gives a new control its layout name and hint.
void nameControl(QWidget& widget, const layout::Control& layoutEntry);

Label* makeLabel(const layout::Control& layoutEntry, QWidget* clientArea);
QGroupBox* makeGroupBox(const layout::Control& layoutEntry, QWidget* clientArea);
QLineEdit* makeEdit(const layout::Control& layoutEntry, QWidget* clientArea);
QCheckBox* makeCheckBox(const layout::Control& layoutEntry, bool checked, QWidget* clientArea);
TrackBar* makeTrackBar(const layout::Control& layoutEntry, Qt::Orientation orientation,
                       layout::SliderRange range, QWidget* clientArea);
// A group of the first count items of a table whose entries have a label.
RadioGroup* makeRadioGroup(const layout::Control& layoutEntry, const QStringList& labels,
                           int selected, QWidget* clientArea);
template <class Table> QStringList itemLabels(const Table& items, int count) {
    QStringList labels;
    for (int i = 0; i < count; ++i) {
        labels.append(fromView(items[static_cast<std::size_t>(i)].label));
    }
    return labels;
}

// Stacks the client area's own controls in the order of the layout's table, a later one above
// an earlier one, whichever part of the window made them; those the table does not name (a
// note) lie above them all, in the order they were made.
void stackAsLaidOut(QWidget& clientArea);

void makeRed(Label& label);
void makeBold(Label& label);

} // namespace tamvela
