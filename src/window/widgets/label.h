#pragma once

#include <QLabel>

namespace tamvela {

// A label that sizes itself to its text: whenever its caption or font changes it takes the
// width and height of the text written on one line, keeping its left and top edges. Its
// background is its parent's; the text is left-aligned.
class Label : public QLabel {
    Q_OBJECT
public:
    Label(const QString& caption, int left, int top, QWidget* parent);

    // Writing the text the label already shows changes and repaints nothing.
    void setCaption(const QString& caption);

    // The size the label takes for a text in its current font.
    QSize sizeForText(const QString& text) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitToText();
};

} // namespace tamvela
