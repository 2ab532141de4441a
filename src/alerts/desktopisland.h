#pragma once

#include <QSize>

#include <memory>
#include <optional>

class IslandController;
class QQmlEngine;
class Scheduler;

// The application's island: on the primary screen, following screen changes, in an IslandPanel whose
// view loads in `engine`. `fakeNotch` draws a notch of that size (a developer's switch).
std::unique_ptr<IslandController> makeDesktopIsland(Scheduler& scheduler, QQmlEngine& engine,
                                                    std::optional<QSize> fakeNotch);
