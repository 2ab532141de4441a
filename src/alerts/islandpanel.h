#pragma once

#include "alerts/islandwindow.h"

#include <QPointer>
#include <QQuickWindow>
#include <QRegion>
#include <QUrl>

#include <memory>

class QQmlEngine;
class QQuickItem;
struct xcb_connection_t;

// The transparent, frameless, always-on-top window at the top centre of the screen that carries an island
// view. It never takes the focus; clicks pass through it except where its owner accepts input. With no
// compositor it is cut to the outline the view reports each frame, so nothing but the card shows.
// Outside X11 it stays hidden.
class IslandPanel : public QQuickWindow, public IslandWindow {
    Q_OBJECT
public:
    // `view` is the root view's URL; `owner` is handed to it as its "controller".
    IslandPanel(QQmlEngine& engine, const QUrl& view, QObject* owner, const QSize& size);
    ~IslandPanel() override;

    void place(const QRect& frame) override;
    void orderFront() override;
    void orderOut() override;
    void acceptInput(const QRectF& hitFrame) override;
    void ignoreInput() override;

    // The window keeps a fixed size; the celebration's follows the screen.
    void setFixedSize(const QSize& size);

    bool composited() const { return m_composited; }
    QQuickItem* rootView() const { return m_root.get(); }

private:
    void updateMask();

    xcb_connection_t* m_connection = nullptr;
    int m_screen = 0;
    bool m_composited = false;
    std::unique_ptr<QQuickItem> m_root;
    QRegion m_mask;
};
