#pragma once

#include "widgets/revenueentry.h"
#include "widgets/widgetinstance.h"

#include <QDateTime>
#include <QQuickView>
#include <QTimer>

class WidgetEntry;

// One widget on the desktop: a frameless window below the others, on every workspace and out of the
// taskbar, that never takes focus. A left drag moves it; a right click asks for its menu.
class WidgetWindow : public QQuickView {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 20;

    // `composited`: a compositor draws the transparent corners; else the window is cut to its shape.
    WidgetWindow(QQmlEngine& engine, WidgetInstance instance, bool composited);
    // Whether a compositing manager runs on the display's screen, so that a transparent window shows the
    // desktop (X11 or XWayland; elsewhere false).
    static bool compositorRunning();

    const WidgetInstance& instance() const { return m_instance; }
    void setFamily(WidgetFamily family);
    void setConfiguration(const SelectAppIntent& configuration);

    void showEntry(const RevenueEntry& entry);
    const WidgetEntry* entry() const { return m_entry; }

    // Answers of an older request than the last are dropped.
    int nextGeneration() { return ++m_generation; }
    bool isCurrent(int generation) const { return generation == m_generation; }

    // The timeline's own reload; the host checks it again on wake, since a timer stops counting in suspend.
    void setReloadAfter(const QDateTime& reloadAfter);
    QDateTime reloadAfter() const { return m_reloadAfter; }

signals:
    void entryShown();
    void reloadDue();
    void moved();
    void menuRequested(const QPoint& globalPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applySize();

    WidgetInstance m_instance;
    bool m_composited = false;
    WidgetEntry* m_entry = nullptr; // a child, shown from the first answer on
    int m_generation = 0;
    QDateTime m_reloadAfter;
    QTimer m_reloadTimer;
    std::optional<QPoint> m_dragOffset;
    bool m_dragged = false;
};
