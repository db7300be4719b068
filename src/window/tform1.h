#pragma once

#include "model/scenario.h"
#include "window/mapimage.h"

#include <QPoint>
#include <QSize>
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QScrollArea;
class QTimer;

namespace tamvela {

class Label;
class RadioGroup;
class TrackBar;

// Outer size of the window, frame and title bar included, in pixels.
inline constexpr QSize kWindowOuterSize{708, 434};
// The controls cover the client area up to here; a smaller client area scrolls.
inline constexpr QSize kControlsExtent{689, 393};
// The window's caption.
inline constexpr const char* kWindowCaption = "Tamvela V1.7";
// What starting the redraw timer raises when the system has no timer left.
inline constexpr const char* kNoTimerMessage = "Nicht genügend Timer verfügbar";

// Top left corner that centres a window of outer size window on a screen of size screen:
// (screen - window) div 2 in each direction, truncated toward zero (639 wide gives -34).
QPoint centredTopLeft(QSize screen, QSize window);

// Client size that makes the outer size 708 x 434 with the given frame; when it is smaller
// than the extent of the controls, the window scrolls.
QSize clientSizeForFrame(const QMargins& frame);

// Stops timer and starts a fresh interval; raises kNoTimerMessage if it did not start.
void restartTimer(QTimer& timer);

// The one window of Tamvela: the coverage map of a model transmitter with its controls.
// Controls are public members named as in the form layout; the handlers are named after the
// control and the event. Building the window runs no handler; FormCreate runs at the end of
// the constructor and FormDestroy at the start of the destructor, before the controls go.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // LayoutOnly builds the window as laid out without running FormCreate, for the tests of
    // the layout itself.
    enum class Start { WithFormCreate, LayoutOnly };

    explicit TForm1(Start start = Start::WithFormCreate);
    ~TForm1() override;

    // The scrolling area that holds the window's own controls; (0, 0) of it is the top left
    // corner of the client area while nothing is scrolled.
    QWidget* clientArea() const { return clientArea_; }

    // The window's point evaluation.
    Scenario currentScenario() const;
    double punktpower(std::int32_t a, std::int32_t b);

    // Asks for a redraw 200 ms from now; a further call before then moves it on.
    void calculate();
    // Renders the whole map into mapBitmap and then, in one piece, into Image1; a pointer
    // resting on Image1 then gets the readout of the new map.
    void calculate1();

    // Handlers. Each receives the object that raised the event and ignores it.
    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void Image1MouseMove(QObject* Sender, ShiftState Shift, int X, int Y);
    void xTrackBarChange(QObject* Sender);
    void P_Change(QObject* Sender);
    void Gt_Change(QObject* Sender);
    void RadioGroup1Click(QObject* Sender);
    void RadioGroup2Click(QObject* Sender);
    void TrackBar1Change(QObject* Sender);
    void BodenCheckBoxClick(QObject* Sender);
    void WTrackBarChange(QObject* Sender);
    void kugelCheckBoxClick(QObject* Sender);
    void neCheckBoxClick(QObject* Sender);
    void Timer1Timer(QObject* Sender);

    // The controls, owned by the window, in the order of the form's declaration.
    MapImage* Image1 = nullptr;
    TrackBar* xTrackBar = nullptr;
    Label* xLabel = nullptr;
    QLineEdit* Edit_P = nullptr;
    QLineEdit* Edit_Gt = nullptr;
    Label* Label2 = nullptr;
    Label* Label3 = nullptr;
    QTimer* Timer1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    Label* dLabel = nullptr;
    Label* hLabel = nullptr;
    Label* Label1 = nullptr;
    RadioGroup* RadioGroup1 = nullptr;
    RadioGroup* RadioGroup2 = nullptr;
    Label* mhLabel = nullptr;
    Label* mdLabel = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    TrackBar* TrackBar1 = nullptr;
    Label* refLabel = nullptr;
    QCheckBox* BodenCheckBox = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    TrackBar* WTrackBar = nullptr;
    Label* wLabel = nullptr;
    QCheckBox* kugelCheckBox = nullptr;
    QCheckBox* neCheckBox = nullptr;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void buildTabOrder();
    void bindHandlers();
    void refreshAntennaLabels(const Scenario& scenario);
    void refreshReadoutUnderPointer();
    void adjustClientSizeToFrame();

    QScrollArea* scrollArea_ = nullptr;
    QWidget* clientArea_ = nullptr;
    bool frameAdjusted_ = false;
    bool activationAsked_ = false;
};

} // namespace tamvela
