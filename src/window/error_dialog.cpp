/*
 * Builds the caption and text of the error box and shows it. The caption comes from the running
 * program's path, so it follows a renamed program file.
 */
#include "window/error_dialog.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace tamvela {

QString applicationTitle(const QString& programPath) {
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole path.
    QString name = programPath.mid(programPath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "my.tool.exe" becomes "my.tool".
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

void showErrorDialog(const QString& message, const QString& cause) {
    QString text = errorDialogText(message);
    if (!cause.isEmpty()) {
        // The cause gets its own line, after the message has its full stop.
        text += QLatin1Char('\n') + cause;
    }
    QMessageBox box(QMessageBox::Critical,
                    applicationTitle(QCoreApplication::applicationFilePath()), text,
                    QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    // Whatever the desktop's style, the message can be selected and copied, e.g. into a report.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

} // namespace tamvela
