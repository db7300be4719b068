#include "window/map_panel.h"

#include "map/label_texts.h"
#include "map/map_geometry.h"
#include "window/layout_controls.h"
#include "window/map_readout.h"
#include "window/widgets/label.h"
#include "window/widgets/mapview.h"
#include "window/window_layout.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace tamvela {

namespace {

// Where the note that the map samples its pattern stands: above the map's top left corner,
// where the window has nothing else.
constexpr QPoint kSamplingNoteAt(48, 14);

} // namespace

MapPanel::MapPanel(QWidget& clientArea, QObject* parent)
    : QObject(parent), clientArea_(clientArea) {
    QWidget* const client = &clientArea;
    using layout::control;

    const layout::Control& mapEntry = control("map");
    view_ = new MapView(mapEntry.rect, parentFor(mapEntry, client));
    nameControl(*view_, mapEntry);
    heightAxisLabel_ = makeLabel(control("heightAxisLabel"), client);
    makeRed(*heightAxisLabel_);
    distanceAxisLabel_ = makeLabel(control("distanceAxisLabel"), client);
    makeRed(*distanceAxisLabel_);

    makeGroupBox(control("readoutGroup"), client);
    Label* const distanceReadout = makeLabel(control("distanceReadout"), client);
    Label* const heightReadout = makeLabel(control("heightReadout"), client);
    Label* const voltageReadout = makeLabel(control("voltageReadout"), client);
    makeBold(*voltageReadout);

    auto* const samplingNote =
        new Label(QString(), kSamplingNoteAt.x(), kSamplingNoteAt.y(), client);
    samplingNote->setObjectName(QStringLiteral("samplingNote"));
    samplingNote->hide();
    readout_ = std::make_unique<MapReadout>(*view_, *distanceReadout, *heightReadout,
                                            *voltageReadout, *samplingNote);

    view_->installEventFilter(this);
    clientArea.installEventFilter(this);
    // Its moves beside the map may be the map's last device pixels (pointerMovedBeside).
    clientArea.setMouseTracking(true);
}

MapPanel::~MapPanel() = default;

void MapPanel::showExtent(std::int32_t metresPerPixel) {
    distanceAxisLabel_->setCaption(distanceAxisText(view_->width(), metresPerPixel));
    heightAxisLabel_->setCaption(heightAxisText(view_->height(), metresPerPixel));
}

std::pair<std::int32_t, std::int32_t> MapPanel::pointAt(QPoint at,
                                                        std::int32_t metresPerPixel) const {
    return {distanceAtColumn(at.x(), metresPerPixel),
            heightAtRow(at.y(), view_->height(), metresPerPixel)};
}

QRect MapPanel::focusFrame() const {
    // One pixel outside the map's points, where the window has nothing else.
    return view_->geometry().adjusted(-1, -1, 0, 0);
}

bool MapPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        clientArea_.update(focusFrame().adjusted(0, 0, 1, 1));
    }
    if (watched == &clientArea_ && event->type() == QEvent::MouseMove) {
        view_->pointerMovedBeside(static_cast<QMouseEvent*>(event)->globalPosition());
    }
    if (watched == &clientArea_ && event->type() == QEvent::Paint && view_->hasFocus()) {
        // The map itself has no room for a frame: all of it is the map's points.
        QPainter painter(&clientArea_);
        painter.setPen(clientArea_.palette().color(QPalette::Highlight));
        painter.drawRect(focusFrame());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tamvela
