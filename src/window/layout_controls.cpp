/*
 * Turns entries of the layout table into child widgets of the client area and puts them in the
 * table's stacking order. Each maker looks up the parent by object name, builds the widget and
 * names it, and that name is what later lookups find. So a group must be made before the controls
 * inside it, and stacking comes after all of them.
 */
#include "window/layout_controls.h"

#include "window/widgets/label.h"
#include "window/widgets/radiogroup.h"
#include "window/widgets/trackbar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include <limits>

namespace tamvela {

namespace {

// Hands the widget back with its own type, so that a maker can name and return it in one
// expression.
template <class Widget> Widget* named(Widget* widget, const layout::Control& layoutEntry) {
    nameControl(*widget, layoutEntry);
    return widget;
}

} // namespace

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* parentFor(const layout::Control& layoutEntry, QWidget* clientArea) {
    if (layoutEntry.parent.empty()) {
        return clientArea;
    }
    // The search covers all descendants by object name. It gives null while the named group does
    // not exist yet, and a widget made with a null parent would be a window of its own.
    return clientArea->findChild<QWidget*>(fromView(layoutEntry.parent));
}

void nameControl(QWidget& widget, const layout::Control& layoutEntry) {
    widget.setObjectName(fromView(layoutEntry.name));
    if (!layoutEntry.hint.empty()) {
        widget.setToolTip(fromView(layoutEntry.hint));
    }
}

Label* makeLabel(const layout::Control& layoutEntry, QWidget* clientArea) {
    // Only the rectangle's left and top are passed on, not its width and height.
    return named(new Label(fromView(layoutEntry.text), layoutEntry.rect.left(),
                           layoutEntry.rect.top(), parentFor(layoutEntry, clientArea)),
                 layoutEntry);
}

QGroupBox* makeGroupBox(const layout::Control& layoutEntry, QWidget* clientArea) {
    auto* box = new QGroupBox(fromView(layoutEntry.text), parentFor(layoutEntry, clientArea));
    box->setGeometry(layoutEntry.rect);
    return named(box, layoutEntry);
}

QLineEdit* makeEdit(const layout::Control& layoutEntry, QWidget* clientArea) {
    auto* edit = new QLineEdit(parentFor(layoutEntry, clientArea));
    edit->setGeometry(layoutEntry.rect);
    // Set before the text, because setText cuts a text to the maximum length in force.
    edit->setMaxLength(std::numeric_limits<int>::max()); // any text of any length
    edit->setText(fromView(layoutEntry.text));
    // setText leaves the cursor at the end; at 0 a text longer than the field shows its beginning.
    edit->setCursorPosition(0);
    return named(edit, layoutEntry);
}

QCheckBox* makeCheckBox(const layout::Control& layoutEntry, bool checked, QWidget* clientArea) {
    auto* box = new QCheckBox(fromView(layoutEntry.text), parentFor(layoutEntry, clientArea));
    box->setGeometry(layoutEntry.rect);
    box->setTristate(false);
    box->setChecked(checked);
    box->setFocusPolicy(Qt::StrongFocus);
    return named(box, layoutEntry);
}

TrackBar* makeTrackBar(const layout::Control& layoutEntry, Qt::Orientation orientation,
                       layout::SliderRange range, QWidget* clientArea) {
    auto* bar = new TrackBar(orientation, range.minimum, range.maximum, range.position,
                             parentFor(layoutEntry, clientArea));
    bar->setGeometry(layoutEntry.rect);
    return named(bar, layoutEntry);
}

RadioGroup* makeRadioGroup(const layout::Control& layoutEntry, const QStringList& labels,
                           int selected, QWidget* clientArea) {
    return named(new RadioGroup(fromView(layoutEntry.text), labels, selected, layoutEntry.rect,
                                parentFor(layoutEntry, clientArea)),
                 layoutEntry);
}

void stackAsLaidOut(QWidget& clientArea) {
    // A snapshot, since raise() reorders the parent's list of children while the loops run. Only
    // direct children count, as raise() moves a widget among its siblings alone.
    const QList<QWidget*> made =
        clientArea.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QList<QWidget*> unnamed = made;
    for (const layout::Control& entry : layout::kControls) {
        if (!entry.parent.empty()) {
            continue;
        }
        for (QWidget* const widget : made) {
            if (widget->objectName() == fromView(entry.name)) {
                // Each raise puts a widget on top, so going through the table in order leaves its
                // last entry highest. With the table A, B and the children B, N, A, raising A,
                // then B, then the unnamed N ends as A, B, N.
                widget->raise();
                unnamed.removeOne(widget);
            }
        }
    }
    for (QWidget* const widget : unnamed) {
        widget->raise();
    }
}

void makeRed(Label& label) {
    // Changes a copy of the label's palette, so its other colours stay.
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label.setPalette(palette);
}

void makeBold(Label& label) {
    // Starts from the label's present font, so family and size stay as they are.
    QFont font = label.font();
    font.setBold(true);
    label.setFont(font);
}

} // namespace tamvela
