/*
 * Shows failures in two kinds of message box that share one text: boxText puts the message, closed
 * by errorDialogText, above the cause. showErrorDialog blocks its caller until the box is closed,
 * while announceError returns at once and keeps a single box per window for later failures.
 */
#include "window/dialogs/error_dialog.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

namespace tamvela {

QString applicationTitle(const QString& programPath) {
    // The folder goes first, so a dot in its name does not count: "/opt/v1.2/tool" gives "tool".
    // Without a slash lastIndexOf gives -1 and the name starts at 0.
    QString name = programPath.mid(programPath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.isEmpty()) {
        return name;
    }
    return name.left(1) + name.mid(1).toLower();
}

QString errorDialogText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) {
        return message + QLatin1Char('.');
    }
    return message;
}

namespace {

constexpr const char* kAnnouncementName = "failureAnnouncement";

QString boxText(const QString& message, const QString& cause) {
    QString text = errorDialogText(message);
    if (!cause.isEmpty()) {
        text += QLatin1Char('\n') + cause;
    }
    return text;
}

} // namespace

void announceError(QWidget& window, const QString& message, const QString& cause) {
    // The box is a child of window and closing it only hides it, so the next failure finds it by
    // name, replaces its text and shows it again.
    auto* box = window.findChild<QMessageBox*>(QLatin1String(kAnnouncementName),
                                               Qt::FindDirectChildrenOnly);
    if (box == nullptr) {
        box = new QMessageBox(QMessageBox::Critical,
                              applicationTitle(QCoreApplication::applicationFilePath()), QString(),
                              QMessageBox::Ok, &window);
        box->setObjectName(QLatin1String(kAnnouncementName));
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    box->setText(boxText(message, cause));
    box->show();
}

void showErrorDialog(const QString& message, const QString& cause) {
    const QString text = boxText(message, cause);
    QMessageBox box(QMessageBox::Critical,
                    applicationTitle(QCoreApplication::applicationFilePath()), text,
                    QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    // Whatever the desktop's style, the message can be selected and copied, e.g. into a report.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Runs an event loop of its own until the box closes, so timers and other events are still
    // handled meanwhile.
    box.exec();
}

} // namespace tamvela
