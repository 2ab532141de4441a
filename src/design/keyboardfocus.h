#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// The control of this item's window that has the focus by the keyboard (Tab, an arrow key, a shortcut) and
// so shows it; Return or Enter presses that control when it is a button. One per window, under its ring.
class KeyboardFocus : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* control READ control NOTIFY controlChanged)
public:
    explicit KeyboardFocus(QQuickItem* parent = nullptr);

    QQuickItem* control() const { return m_control; }

signals:
    void controlChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void refresh();

private:
    void watchWindow(QQuickWindow* window);
    void watchFocusItem();

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_focusItem;
    QPointer<QQuickItem> m_control;
};
