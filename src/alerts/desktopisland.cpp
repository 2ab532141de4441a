/*
 * Assembles the island controller for the real desktop from a geometry callback and a panel
 * factory, then starts it following the screens.
 */
#include "alerts/desktopisland.h"

#include "alerts/islandcontroller.h"
#include "alerts/islandpanel.h"

#include <QUrl>

std::unique_ptr<IslandController> makeDesktopIsland(Scheduler& scheduler, QQmlEngine& engine,
                                                    std::optional<QSize> fakeNotch) {
    // `fakeNotch` is copied into the callback, but `engine` is captured by reference and must
    // outlive the controller.
    auto island = std::make_unique<IslandController>(
        scheduler, [fakeNotch] { return primaryScreenIslandGeometry(fakeNotch); },
        [&engine](IslandController& controller) {
            return std::make_unique<IslandPanel>(
                engine, QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Alerts/IslandRootView.qml")), &controller,
                islandPanelSize);
        });
    island->followScreens();
    return island;
}
