#pragma once

#include "alerts/celebration/celebrationwindow.h"

#include <memory>

class CelebrationController;
class IslandPanel;
class QQmlEngine;

// The celebration's own IslandPanel: full screen and wholly click-through. Without a compositor its view
// draws only the card and the panel is cut to it.
class CelebrationPanel : public CelebrationWindow {
public:
    CelebrationPanel(QQmlEngine& engine, CelebrationController& controller);
    ~CelebrationPanel() override;

    void setFrame(const QRect& frame) override;
    void orderFront() override;
    void orderOut() override;

    IslandPanel& window() { return *m_window; }

private:
    std::unique_ptr<IslandPanel> m_window;
};
