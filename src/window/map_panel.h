#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <memory>
#include <utility>

class QWidget;

namespace tamvela {

class Label;
class MapReadout;
class MapView;

// The map with what stands around it: the axis labels that name its extent, the readout
// "Kursor" and the note above the map (both told by MapReadout), and the frame around the map
// while it has the keyboard focus. It shows what the window gives it; the window draws the maps
// and computes the readout's voltages.
class MapPanel : public QObject {
    Q_OBJECT
public:
    // Builds them in clientArea, each at its place in window_layout.h.
    MapPanel(QWidget& clientArea, QObject* parent);
    ~MapPanel() override;

    MapView& view() const { return *view_; }
    MapReadout& readout() const { return *readout_; }

    // Names the extent of a map drawn at metresPerPixel in the axis labels.
    void showExtent(std::int32_t metresPerPixel);
    // The distance and height in metres of the map's point at (in map points) on a map of
    // metresPerPixel.
    std::pair<std::int32_t, std::int32_t> pointAt(QPoint at, std::int32_t metresPerPixel) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Around the map, drawn while it has the keyboard focus.
    QRect focusFrame() const;

    QWidget& clientArea_;
    MapView* view_ = nullptr;
    Label* heightAxisLabel_ = nullptr;
    Label* distanceAxisLabel_ = nullptr;
    std::unique_ptr<MapReadout> readout_;
};

} // namespace tamvela
