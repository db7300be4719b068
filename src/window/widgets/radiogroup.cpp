#include "window/widgets/radiogroup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QRadioButton>

namespace tamvela {

namespace {

// Room the frame leaves above, below and beside the buttons, in pixels.
constexpr int kFrameBelowCaption = 5;
constexpr int kButtonLeft = 8;
constexpr int kButtonSideRoom = 10;

} // namespace

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int itemIndex,
                       const QRect& geometry, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    setGeometry(geometry);
    group_->setExclusive(true);

    // The buttons share what is left under the caption line; the rows that do not divide
    // evenly are split above the first and below the last button.
    const int count = static_cast<int>(items.size());
    const int captionHeight = QFontMetrics(font()).height();
    const int inner = geometry.height() - captionHeight - kFrameBelowCaption;
    const int rows = count > 0 ? count : 1;
    const int buttonHeight = inner / rows;
    const int top = captionHeight + 1 + (inner % rows) / 2;
    const int buttonWidth = geometry.width() - kButtonSideRoom;
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        button->setGeometry(kButtonLeft, top + i * buttonHeight, buttonWidth, buttonHeight);
        button->setChecked(i == itemIndex);
        group_->addButton(button, i);
        buttons_.append(button);
    }
    updateTabStops();

    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked) {
            return;
        }
        updateTabStops();
        emit itemChosen(id);
    });
    // A button takes the tab stop to itself when it gets focus (Qt does that for grouped
    // buttons), which a press released outside the button leaves on an unselected one.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && now->parentWidget() == this) {
            updateTabStops();
        }
    });
}

int RadioGroup::itemIndex() const {
    return group_->checkedId();
}

QRadioButton* RadioGroup::button(int index) const {
    return index >= 0 && index < count() ? buttons_.at(index) : nullptr;
}

void RadioGroup::clearSelection() {
    // An exclusive group keeps one button checked; only a non-exclusive one lets go of it.
    group_->setExclusive(false);
    for (QRadioButton* button : buttons_) {
        button->setChecked(false);
    }
    group_->setExclusive(true);
    updateTabStops();
}

void RadioGroup::updateTabStops() {
    const int selected = itemIndex();
    for (int i = 0; i < count(); ++i) {
        // With nothing selected the first button is the stop, so the group stays reachable.
        const bool stop = selected >= 0 ? i == selected : i == 0;
        buttons_.at(i)->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void RadioGroup::setFittingTitle(const QString& caption) {
    // The caption starts a few pixels into the frame's top line; keep as many at its end.
    constexpr int kFrameEnds = 10;
    const int room = width() - kFrameEnds;
    const QFontMetrics metrics(font());
    QString title = caption;
    if (metrics.horizontalAdvance(title) > room) {
        title.remove(QLatin1Char(' '));
    }
    if (metrics.horizontalAdvance(title) > room) {
        title = metrics.elidedText(title, Qt::ElideRight, room);
    }
    setTitle(title);
    if (!fullHint_.has_value()) {
        fullHint_ = toolTip();
    }
    setToolTip(title == caption ? *fullHint_ : *fullHint_ + QLatin1Char('\n') + caption);
}

} // namespace tamvela
