#pragma once

#include "model/error.h"

#include <QString>

class QWidget;

#include <exception>
#include <string>
#include <utility>

namespace tamvela {

// An error of the model together with its cause in the user's terms, one German line such as
// "Leistung -1 W: die Leistung muss 0 oder mehr sein."; what() is the model's own message.
class ExplainedError : public Error {
public:
    ExplainedError(const std::string& message, QString cause)
        : Error(message), cause_(std::move(cause)) {}
    const QString& cause() const { return cause_; }

private:
    QString cause_;
};

// The application's title: the program file's name without folder and extension, its first
// letter as it stands and every later letter in lower case ("/usr/bin/TAMVELA.exe" gives
// "Tamvela", the installed "tamvela" gives "tamvela").
QString applicationTitle(const QString& programPath);

// The text the error dialog shows for an error message: a full stop is appended when the
// message is not empty and its last character sorts after "." ("Gleitkommaüberlauf" gives
// "Gleitkommaüberlauf.", "Fehler!" stays as it is).
QString errorDialogText(const QString& message);

// Shows the modal critical message box with a single OK button, the text made by
// errorDialogText, followed by the cause on a line of its own where one is given, and the
// caption applicationTitle of the running program; returns after OK.
void showErrorDialog(const QString& message, const QString& cause = QString());

// Tells of a failure the user did not ask about (settings that cannot be evaluated, found while
// typing): the same box and text as showErrorDialog, but not modal and shown without taking the
// keyboard, so that typing goes on in the field; a box of window's still open takes the new text
// rather than a second box opening.
void announceError(QWidget& window, const QString& message, const QString& cause);

// Runs a handler entered from Qt. An exception that leaves it has left the handler at once,
// with whatever it changed before staying changed; it is shown in the error dialog, and the
// event loop goes on. Qt never sees the exception: one escaping a slot would abort the program.
template <class Handler> void runGuarded(Handler&& handler) noexcept {
    try {
        try {
            std::forward<Handler>(handler)();
        } catch (const ExplainedError& error) {
            showErrorDialog(QString::fromUtf8(error.what()), error.cause());
        } catch (const std::exception& error) {
            showErrorDialog(QString::fromUtf8(error.what()));
        } catch (...) {
            showErrorDialog(QString());
        }
    } catch (...) {
        // Showing the dialog itself failed (out of memory); nothing more can be reported.
    }
}

// A slot of receiver that runs through runGuarded, for connecting a signal to it: the one place
// where an error of a handler is caught.
template <class Receiver, class... Args>
auto guarded(Receiver* receiver, void (Receiver::*slot)(Args...)) {
    return [receiver, slot](Args... args) {
        runGuarded([&] { (receiver->*slot)(std::forward<Args>(args)...); });
    };
}

} // namespace tamvela
