#include "window/dialogs/help_window.h"

#include "figure/figure_layout.h"
#include "map/colour_rule.h"
#include "model/units.h"

#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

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
    // Closed as a document's window is, with Ctrl+W; Esc reaches keyPressEvent, since the text
    // claims it before any shortcut would see it.
    auto* closeShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    closeShortcut->setContext(Qt::WindowShortcut);
    connect(closeShortcut, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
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

QImage colourKeyFor(const QImage& figure, const FigureLayout& layout) {
    if (figure.isNull() || layout.map.isEmpty()) {
        return {};
    }
    // The legend's column right of the map, from the map's top down to the caption; its rows
    // (the sensitivity's among them) may reach below the map. It starts a little left of its
    // swatches, clear of the distance axis's label under the map's right end.
    constexpr int kBesideSwatches = 4;
    const int left = std::max(layout.map.right() + 1, layout.yellowSwatch.left() - kBesideSwatches);
    const int bottom = layout.caption.isEmpty() ? figure.height() : layout.caption.top();
    const QRect legend(QPoint(left, layout.map.top()),
                       QPoint(figure.width() - 1, std::max(bottom, layout.map.bottom() + 1) - 1));
    return figure.copy(legend.intersected(figure.rect()));
}

} // namespace tamvela
