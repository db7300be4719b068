#pragma once

#include <QImage>
#include <QWidget>

class QKeyEvent;
class QTextBrowser;

namespace tamvela {

struct FigureLayout;

// The window "Tamvela – Hilfe": how to read the map, with its colour key, what each field
// takes, the keys, the menus, the bands and the sensitivity, in German. It never keeps the
// program running once the main window is closed; Esc and Ctrl+W close it.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent);

    // Shows the help in front, its colour key the one given (a null image leaves it out).
    void showWithColourKey(const QImage& colourKey);

    QTextBrowser* browser() const { return browser_; }

    // The help's text as HTML, with the colour key as the image "tamvela:farbschluessel".
    static QString helpHtml();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* browser_;
};

// The colour key of a figure's legend (a figure of the window's map, without contour, laid out
// as layout says): cut from the figure the map tool draws, so that both are drawn by the same
// code; its whole column right of the map, down to the caption. A null image when there is
// none to draw.
QImage colourKeyFor(const QImage& figure, const FigureLayout& layout);

} // namespace tamvela
