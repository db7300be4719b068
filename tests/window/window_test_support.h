#pragma once

#include "window/startup/high_dpi.h"
#include "window/widgets/label.h"
#include "window/widgets/mapview.h"
#include "window/widgets/radiogroup.h"
#include "window/widgets/trackbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStandardPaths>
#include <QString>
#include <QTimer>
#include <QtTest>

#include <memory>

class QWidget;

namespace tamvela {
class MainWindow;
}

namespace tamvela::testing {

// How long a test waits for what the window does in its own time: generous, as the machine may
// be loaded.
inline constexpr int kPatienceMs = 20000;

// The main window's controls, found by the object names its layout gives them; a control that
// is missing ends the test program with its name.
struct Controls {
    MapView* map;
    Label* heightLabel;
    Label* powerLabel;
    Label* gainLabel;
    Label* heightAxisLabel;
    Label* distanceAxisLabel;
    TrackBar* heightSlider;
    QLineEdit* powerEdit;
    QLineEdit* gainEdit;
    QGroupBox* readoutGroup;
    Label* distanceReadout;
    Label* heightReadout;
    Label* voltageReadout;
    RadioGroup* bandGroup;
    RadioGroup* scaleGroup;
    QGroupBox* groundGroup;
    Label* reflectivityLabel;
    TrackBar* reflectivitySlider;
    QCheckBox* groundCheckBox;
    QGroupBox* antennaGroup;
    Label* tiltLabel;
    TrackBar* tiltSlider;
    QCheckBox* isotropicCheckBox;
    QCheckBox* echoOnlyCheckBox;
    QTimer* redrawTimer;
};
Controls controls(const QWidget& window);

// What an error dialog showed before the watcher pressed its OK button.
struct SeenDialog {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool modal = true;
};

// Watches for message boxes (the error dialog, modal, and a failure announced while typing,
// not modal) from a short polling timer, which also
// runs inside the box's own event loop, records what each showed and presses OK.
class DialogWatcher : public QObject {
    Q_OBJECT
public:
    DialogWatcher();

    // The boxes seen so far, a box standing now among them: a box the window showed in the
    // last event is counted before the next poll would find it.
    const QList<SeenDialog>& dialogs() {
        poll();
        return dialogs_;
    }
    qsizetype count() {
        poll();
        return dialogs_.size();
    }

private:
    void poll();

    QTimer timer_;
    QList<SeenDialog> dialogs_;
};

// Starts a test's window afresh: forgets the recent settings files an earlier test stored, then
// puts a new watcher for error boxes into dialogs and a new, shown main window into form.
// False when the window never became exposed.
[[nodiscard]] bool showNewWindow(std::unique_ptr<DialogWatcher>& dialogs,
                                 std::unique_ptr<MainWindow>& form);

// The window's control of this object name, or the window itself for "mainWindow"; nullptr
// where it has none.
QWidget* controlNamed(const QWidget& window, const QString& name);

// A readable name for a focus widget: the control's name, or "Group/item" for a radio button.
QString controlName(const QWidget* widget);

// Builds the QApplication the way the program does (fonts and styles sized by the scale alone) and
// runs one Qt Test class, its configuration in Qt's test folders.
template <class Test> int runWindowTest(int argc, char** argv) {
    sizeFontsAndStylesByScaleOnly();
    // The recent settings files go to a test folder, not the user's own configuration.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace tamvela::testing
