#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickView>
#include <QRect>

class MenuBarContentModel;
class QQmlEngine;

// The tray's panel: MenuBarContentView in a frameless tool window that stays on top, made on first showing.
// It hides on Escape and when it loses activation.
class TrayPanel : public QObject {
    Q_OBJECT
public:
    static constexpr int width = 360;

    TrayPanel(QQmlEngine& engine, MenuBarContentModel& model, QObject* parent = nullptr);
    ~TrayPanel() override;

    // Shows the panel beside the tray icon's geometry (invalid when the tray does not tell it), or hides it
    // when it is open.
    void toggle(const QRect& iconGeometry);
    void show(const QRect& iconGeometry);
    void hide();
    bool isVisible() const;

    // None before the first showing, or when the view failed to load.
    QQuickView* window() const { return m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ensureView();
    // Beside the anchor of the last showing, at the content's present height.
    void place();

    QQmlEngine& m_engine;
    MenuBarContentModel& m_model;
    QPointer<QQuickView> m_view;
    QRect m_iconGeometry;
    QPoint m_pointer;
    // A click on the tray icon takes activation from the open panel just before it toggles: that hide
    // already was the toggle.
    QElapsedTimer m_sinceDeactivation;
};
