#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

#include <optional>

class QScreen;

// Where the island hangs: the primary screen and its notch. Screens have no camera housing, so the notch
// is a virtual one 180 wide and as high as the top panel, unless a developer fakes one.
struct IslandGeometry {
    Q_GADGET
    Q_PROPERTY(QRect screenFrame MEMBER screenFrame)
    Q_PROPERTY(bool hasNotch MEMBER hasNotch)
    Q_PROPERTY(QSize notchSize MEMBER notchSize)
    Q_PROPERTY(double menuBarHeight MEMBER menuBarHeight)
public:
    QRect screenFrame;
    bool hasNotch = false;
    QSize notchSize;
    double menuBarHeight = 0;

    bool operator==(const IslandGeometry&) const = default;
};

// The panel is this big, its top edge on the top edge of the screen.
inline constexpr QSize islandPanelSize{720, 360};
// No top panel is reported thinner than this.
inline constexpr int minimumMenuBarHeight = 24;

// `frame` and `available` are the screen's geometry and the part that panels leave free.
IslandGeometry islandGeometry(const QRect& frame, const QRect& available, std::optional<QSize> fakeNotch);

// The primary screen's geometry; none without screens.
std::optional<IslandGeometry> primaryScreenIslandGeometry(std::optional<QSize> fakeNotch);

// Top centre of the screen.
QRect islandPanelFrame(const IslandGeometry& geometry);

// "200x32" gives a notch of that size; anything else none.
std::optional<QSize> parseFakeNotch(const QString& text);
