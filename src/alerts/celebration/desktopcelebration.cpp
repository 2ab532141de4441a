/*
 * Wires the celebration controller to the real desktop through callbacks for the screen rectangle,
 * the panel and the reduced-motion setting.
 */
#include "alerts/celebration/desktopcelebration.h"

#include "alerts/celebration/celebrationcontroller.h"
#include "alerts/celebration/celebrationpanel.h"
#include "design/motion.h"

#include <QGuiApplication>
#include <QScreen>

std::unique_ptr<CelebrationController> makeDesktopCelebration(Scheduler& scheduler, QQmlEngine& engine) {
    return std::make_unique<CelebrationController>(
        scheduler,
        []() -> std::optional<QRect> {
            // Looked up on each call, so the answer follows a change of primary screen.
            const QScreen* screen = QGuiApplication::primaryScreen();
            if (!screen)
                return std::nullopt;
            return screen->geometry();
        },
        [&engine](CelebrationController& controller) {
            // `engine` is held by reference and must outlive the controller.
            return std::make_unique<CelebrationPanel>(engine, controller);
        },
        [] { return Motion::reduced(); });
}
