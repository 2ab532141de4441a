#pragma once

#include <memory>

class CelebrationController;
class QQmlEngine;
class Scheduler;

// The application's celebration: over the primary screen, in a panel whose view loads in `engine`.
std::unique_ptr<CelebrationController> makeDesktopCelebration(Scheduler& scheduler, QQmlEngine& engine);
