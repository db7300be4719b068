#include "window_test_support.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QWidget>

namespace tamvela::testing {

DialogWatcher::DialogWatcher() {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &DialogWatcher::poll);
    timer_.start();
}

void DialogWatcher::poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    SeenDialog seen;
    seen.text = box->text();
    seen.title = box->windowTitle();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    dialogs_.append(seen);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        ok->click();
    } else {
        box->reject();
    }
}

QString controlName(const QWidget* widget) {
    if (widget == nullptr) {
        return QStringLiteral("(none)");
    }
    if (const auto* radio = qobject_cast<const QRadioButton*>(widget)) {
        return radio->parentWidget()->objectName() + QLatin1Char('/') + radio->text();
    }
    return widget->objectName();
}

} // namespace tamvela::testing
