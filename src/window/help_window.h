#pragma once

#include <QImage>
#include <QWidget>

class QTextBrowser;

namespace tamvela {

// The window "Tamvela – Hilfe": how to read the map, with its colour key, what each field
// takes, the keys, the menus, the bands and the sensitivity, in German. It never keeps the
// program running once the main window is closed.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent);

    // Shows the help in front, its colour key the one given (a null image leaves it out).
    void showWithColourKey(const QImage& colourKey);

    QTextBrowser* browser() const { return browser_; }

    // The help's text as HTML, with the colour key as the image "tamvela:farbschluessel".
    static QString helpHtml();

private:
    QTextBrowser* browser_;
};

// The colour key of the figure's legend for map (a map of the window, without contour): cut
// from the figure the map tool draws of it, so that both are drawn by the same code. A null
// image when there is none to draw.
QImage colourKeyFor(const QImage& figureOfMap, const QRect& mapRect);

} // namespace tamvela
