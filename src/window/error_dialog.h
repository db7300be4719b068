#pragma once

#include <QString>

#include <exception>
#include <utility>

namespace tamvela {

// The application's title: the program file's name without folder and extension, its first
// letter as it stands and every later letter in lower case ("/usr/bin/TAMVELA.exe" gives
// "Tamvela", the installed "tamvela" gives "tamvela").
QString applicationTitle(const QString& programPath);

// The text the error dialog shows for an error message: a full stop is appended when the
// message is not empty and its last character sorts after "." ("Gleitkommaüberlauf" gives
// "Gleitkommaüberlauf.", "Fehler!" stays as it is).
QString errorDialogText(const QString& message);

// Shows the modal critical message box with a single OK button, the text made by
// errorDialogText and the caption applicationTitle of the running program; returns after OK.
void showErrorDialog(const QString& message);

// Runs a handler entered from Qt. An exception that leaves it has left the handler at once,
// with whatever it changed before staying changed; it is shown in the error dialog, and the
// event loop goes on. Qt never sees the exception: one escaping a slot would abort the program.
template <class Handler> void runGuarded(Handler&& handler) noexcept {
    try {
        try {
            std::forward<Handler>(handler)();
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
