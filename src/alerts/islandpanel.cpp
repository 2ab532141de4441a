#include "alerts/islandpanel.h"

#include "alerts/notchislandshape.h"
#include "platform/log.h"
#include "platform/x11windowshape.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtGui/qguiapplication_platform.h>

namespace {

xcb_connection_t* x11Connection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Outside the window: an empty mask would mean no mask at all.
const QRegion nothingShown(-1, -1, 1, 1);

} // namespace

IslandPanel::IslandPanel(QQmlEngine& engine, const QUrl& view, QObject* owner, const QSize& size)
    : m_connection(x11Connection())
    , m_screen(X11WindowShape::screenOfDisplay(qgetenv("DISPLAY"))) {
    setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
             Qt::BypassWindowManagerHint | Qt::Tool);
    setColor(Qt::transparent);
    setFixedSize(size);

    QQmlComponent component(&engine, view);
    // A view that failed to compile would crash the creation.
    QObject* object =
        component.isReady()
            ? component.createWithInitialProperties({{"controller", QVariant::fromValue(owner)}})
            : nullptr;
    m_root.reset(qobject_cast<QQuickItem*>(object));
    if (!m_root) {
        delete object;
        qCWarning(Log::app) << "The island view did not load:" << component.errorString();
    } else {
        m_root->setParentItem(contentItem());
    }

    if (!m_connection) {
        qCInfo(Log::app) << "The island needs X11 or XWayland; it is not shown on this display";
        return;
    }
    connect(this, &QQuickWindow::afterAnimating, this, &IslandPanel::updateMask);
}

IslandPanel::~IslandPanel() = default;

void IslandPanel::setFixedSize(const QSize& size) {
    setMinimumSize(size);
    setMaximumSize(size);
    resize(size);
}

void IslandPanel::place(const QRect& frame) {
    setPosition(frame.topLeft());
}

void IslandPanel::orderFront() {
    if (!m_connection)
        return;
    // Made at its first show, in its place: a window that a compositor sees moved before it was ever
    // mapped gets the shadow of an opaque one (xcompmgr works it out then, before it knows the window has
    // an alpha channel, and keeps it until the window is unmapped), seen through the transparent panel.
    if (!handle()) {
        create();
        ignoreInput();
    }
    // Checked at each show: a compositor may have started or stopped since the last one.
    m_composited = X11WindowShape::compositorPresent(m_connection, m_screen);
    if (m_root)
        m_root->setProperty("composited", m_composited);
    if (m_composited) {
        m_mask = QRegion();
        setMask(QRegion());
    } else {
        updateMask();
    }
    // Before each mapping, which is when compositors read them.
    X11WindowShape::setNotificationSurface(m_connection, quint32(winId()));
    show();
    raise();
}

void IslandPanel::orderOut() {
    hide();
}

void IslandPanel::acceptInput(const QRectF& hitFrame) {
    if (m_connection && handle())
        X11WindowShape::setInputRegion(m_connection, quint32(winId()), {hitFrame.toAlignedRect()});
}

void IslandPanel::ignoreInput() {
    if (m_connection && handle())
        X11WindowShape::setInputRegion(m_connection, quint32(winId()), {});
}

void IslandPanel::updateMask() {
    if (m_composited || !m_root)
        return;
    const QRectF outline = m_root->property("outline").toRectF();
    const double radius = m_root->property("outlineRadius").toDouble();
    QPainterPath path;
    // The card's antialiased rim would show black on an uncomposited screen: the cut keeps inside it.
    if (m_root->property("notchOutline").toBool())
        path = notchIslandShape(outline, radius);
    else
        path.addRoundedRect(outline.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    QRegion region(path.toFillPolygon().toPolygon());
    region &= QRegion(QRect(QPoint(0, 0), size()));
    if (region.isEmpty())
        region = nothingShown;
    if (region == m_mask)
        return;
    m_mask = region;
    setMask(region);
}
