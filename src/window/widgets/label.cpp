/*
 * Resizes the label through fitToText after construction, a new caption or a font change; calling
 * QLabel's setText directly would bypass this and leave the old size.
 */
#include "window/widgets/label.h"

#include <QEvent>
#include <QFontMetrics>

namespace tamvela {

Label::Label(const QString& caption, int left, int top, QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // sizeForText measures the bare text, so a margin or indent would cut some of it off.
    setMargin(0);
    setIndent(0);
    move(left, top);
    setText(caption);
    fitToText();
}

void Label::setCaption(const QString& caption) {
    if (caption == text()) {
        return;
    }
    setText(caption);
    fitToText();
}

QSize Label::sizeForText(const QString& text) const {
    // An empty text gives width 0 but still one line's height.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void Label::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitToText();
    }
}

void Label::fitToText() {
    resize(sizeForText(text()));
}

} // namespace tamvela
