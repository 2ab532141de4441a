/*
 * Keeps a desktop widget's window in step with its WidgetInstance: the family sets the size, the
 * position follows the drag, and both are read back through instance(). The constructor loads the
 * QML scene and creates the native window before its first entry exists; showEntry() then supplies
 * the data. Mouse handlers share a drag offset that is set only between a left press and its
 * release. Reload times and menu requests leave as signals, so the owner decides what happens.
 */
#include "widgets/widgetwindow.h"

#include "platform/x11windowshape.h"
#include "widgets/widgetentry.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainterPath>
#include <QQuickItem>
#include <QRegion>

#include <algorithm>
#include <limits>

namespace {

// Null when Qt does not run on its X11 platform plugin, or when there is no application object
// yet.
xcb_connection_t* x11Connection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

WidgetWindow::WidgetWindow(QQmlEngine& engine, WidgetInstance instance, bool composited)
    : QQuickView(&engine, nullptr)
    , m_instance(std::move(instance))
    , m_composited(composited) {
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint |
             Qt::WindowDoesNotAcceptFocus);
    setTitle(QStringLiteral("Pennyloft widget"));
    if (m_composited) {
        // The alpha channel has to be requested before create(), since the format of a native
        // window is fixed once it exists.
        QSurfaceFormat surface = format();
        surface.setAlphaBufferSize(8);
        setFormat(surface);
        setColor(Qt::transparent);
    }
    setResizeMode(QQuickView::SizeRootObjectToView);
    // Initial properties are applied while the root object is built, so they must be set before
    // setSource().
    setInitialProperties({{"cornerRadius", cornerRadius}, {"composited", m_composited}});
    setSource(QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Widgets/DesktopWidget.qml")));
    setPosition(m_instance.position);
    applySize();
    create();
    X11WindowShape::setDesktopWidgetStates(x11Connection(), quint32(winId()));

    m_reloadTimer.setSingleShot(true);
    connect(&m_reloadTimer, &QTimer::timeout, this, &WidgetWindow::reloadDue);
}

bool WidgetWindow::compositorRunning() {
    return X11WindowShape::compositorPresent(x11Connection(),
                                             X11WindowShape::screenOfDisplay(qgetenv("DISPLAY")));
}

void WidgetWindow::setFamily(WidgetFamily family) {
    if (family == m_instance.family)
        return;
    m_instance.family = family;
    applySize();
}

void WidgetWindow::setConfiguration(const SelectAppIntent& configuration) {
    m_instance.configuration = configuration;
}

void WidgetWindow::showEntry(const RevenueEntry& entry) {
    if (m_entry) {
        m_entry->setEntry(entry);
    } else {
        m_entry = new WidgetEntry(entry, this);
        if (rootObject())
            rootObject()->setProperty("entry", QVariant::fromValue(m_entry));
    }
    emit entryShown();
}

void WidgetWindow::setReloadAfter(const QDateTime& reloadAfter) {
    m_reloadAfter = reloadAfter;
    // A moment already past gives 0 and fires on the next turn of the event loop. The upper bound
    // is what an int of milliseconds holds, about 24.8 days. Starting a running timer replaces its
    // earlier deadline.
    const qint64 wait = std::clamp<qint64>(QDateTime::currentDateTimeUtc().msecsTo(reloadAfter), 0,
                                           std::numeric_limits<int>::max());
    m_reloadTimer.start(int(wait));
}

void WidgetWindow::applySize() {
    const QSize size = familySize(m_instance.family);
    // Equal minimum and maximum make the window fixed in size. The mask below is cut for one size,
    // so it is rebuilt on each change of family.
    setMinimumSize(size);
    setMaximumSize(size);
    resize(size);
    if (!m_composited) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
}

void WidgetWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The pointer's distance from the window's corner. Pressed at (500, 300) on a window at
        // (480, 280) it is (20, 20), so moving to (530, 310) puts the window at (510, 290).
        m_dragOffset = event->globalPosition().toPoint() - position();
        m_dragged = false;
    } else if (event->button() == Qt::RightButton) {
        emit menuRequested(event->globalPosition().toPoint());
    }
    event->accept();
}

void WidgetWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragOffset)
        return;
    // The window system moves the window a moment later, so the target is kept rather than read back.
    m_instance.position = event->globalPosition().toPoint() - *m_dragOffset;
    setPosition(m_instance.position);
    m_dragged = true;
    event->accept();
}

void WidgetWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_dragOffset) {
        m_dragOffset.reset();
        // A click without movement changes no position, so it is not reported as a move.
        if (m_dragged)
            emit moved();
    }
    event->accept();
}
