#include "window/help_window.h"

#include "map/colour_rule.h"
#include "model/units.h"

#include <QFile>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace tamvela {

namespace {

const QUrl kColourKeyUrl(QStringLiteral("tamvela:farbschluessel"));

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Tamvela – Hilfe"));
    // Closing the main window ends the program, help or no help.
    setAttribute(Qt::WA_QuitOnClose, false);
    browser_->setObjectName(QStringLiteral("helpText"));
    browser_->setOpenExternalLinks(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(browser_);
    resize(660, 600);
}

QString HelpWindow::helpHtml() {
    QFile file(QStringLiteral(":/tamvela/help/hilfe.html"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromStdString(withColourRuleValues(file.readAll().toStdString()))
        .replace(QStringLiteral("{dBmOffset}"),
                 QString::fromStdString(shortestNumberText(kDbuvOfOneMilliwatt)));
}

void HelpWindow::showWithColourKey(const QImage& colourKey) {
    QTextDocument* document = browser_->document();
    // An empty image keeps the text's place for the key without showing one.
    document->addResource(QTextDocument::ImageResource, kColourKeyUrl,
                          colourKey.isNull() ? QImage(1, 1, QImage::Format_RGB32) : colourKey);
    browser_->setHtml(helpHtml());
    show();
    raise();
    activateWindow();
}

QImage colourKeyFor(const QImage& figureOfMap, const QRect& mapRect) {
    if (figureOfMap.isNull() || mapRect.isEmpty()) {
        return {};
    }
    // The legend stands right of the map, level with it, past the map's frame.
    constexpr int kPastFrame = 4;
    const QRect legend(mapRect.right() + kPastFrame, mapRect.top(),
                       figureOfMap.width() - mapRect.right() - kPastFrame, mapRect.height());
    return figureOfMap.copy(legend.intersected(figureOfMap.rect()));
}

} // namespace tamvela
