#include "design/keyboardfocus.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

namespace {

bool showsFocus(const QQuickItem* item) {
    return item && item->property("visualFocus").toBool();
}

bool isButton(const QQuickItem* item) {
    return item && item->inherits("QQuickAbstractButton");
}

} // namespace

KeyboardFocus::KeyboardFocus(QQuickItem* parent)
    : QQuickItem(parent) {}

void KeyboardFocus::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watchWindow(value.window);
}

void KeyboardFocus::watchWindow(QQuickWindow* window) {
    if (m_window == window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (m_window) {
        m_window->installEventFilter(this);
        connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &KeyboardFocus::watchFocusItem);
    }
    watchFocusItem();
}

void KeyboardFocus::watchFocusItem() {
    if (m_focusItem)
        disconnect(m_focusItem, nullptr, this, nullptr);
    m_focusItem = m_window ? m_window->activeFocusItem() : nullptr;
    // Controls say whether their focus came from the keyboard; other items never show a ring.
    if (m_focusItem && m_focusItem->metaObject()->indexOfSignal("visualFocusChanged()") >= 0)
        connect(m_focusItem, SIGNAL(visualFocusChanged()), this, SLOT(refresh()));
    refresh();
}

void KeyboardFocus::refresh() {
    QQuickItem* control = showsFocus(m_focusItem) ? m_focusItem.data() : nullptr;
    if (control == m_control)
        return;
    m_control = control;
    emit controlChanged();
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool submit = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
    if (!submit || !plain)
        return false;
    // Only a button whose focus shows: elsewhere Return keeps its meaning (a field's submit, a default).
    if (!isButton(m_control) || !m_control->isEnabled() || !m_control->isVisible())
        return false;
    // As Space would: the button's own press and release, so that it toggles or clicks as it does for it.
    const QPointer<QQuickItem> control = m_control;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    if (control)
        QCoreApplication::sendEvent(control, &release);
    return true;
}
