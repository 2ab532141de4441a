/*
 * Implements the celebration window by forwarding to an IslandPanel it owns, which loads the QML
 * view with the controller.
 */
#include "alerts/celebration/celebrationpanel.h"

#include "alerts/celebration/celebrationcontroller.h"
#include "alerts/islandpanel.h"

#include <QUrl>

CelebrationPanel::CelebrationPanel(QQmlEngine& engine, CelebrationController& controller)
    : m_window(std::make_unique<IslandPanel>(
          engine, QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Alerts/celebration/CelebrationView.qml")),
          &controller, controller.screenSize().toSize())) {}

// Defined here because destroying the unique_ptr needs the complete IslandPanel, which the header
// only declares.
CelebrationPanel::~CelebrationPanel() = default;

void CelebrationPanel::setFrame(const QRect& frame) {
    m_window->setFixedSize(frame.size());
    m_window->place(frame);
}

void CelebrationPanel::orderFront() {
    m_window->orderFront();
}

void CelebrationPanel::orderOut() {
    m_window->orderOut();
}
