/*
 * Shows the panel's QML view in a frameless window by the tray icon. The view is made at the first
 * showing and then reused; toggle decides between show and hide, and losing focus or pressing
 * Escape also hides it. The anchor of the latest showing is kept in m_iconGeometry and m_pointer,
 * so place can run again when the content's height changes.
 */
#include "tray/traypanel.h"

#include "design/theme.h"
#include "platform/log.h"
#include "tray/menubarcontentmodel.h"
#include "tray/traypanelplacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

namespace {

// How long after a loss of focus a click on the icon still counts as the one that closed the
// panel.
constexpr qint64 toggleGraceMSecs = 300;

} // namespace

TrayPanel::TrayPanel(QQmlEngine& engine, MenuBarContentModel& model, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_model(model) {}

TrayPanel::~TrayPanel() {
    if (m_view) {
        // The window's own teardown sends it events this filter must not see half-destroyed.
        m_view->removeEventFilter(this);
        delete m_view;
    }
}

bool TrayPanel::ensureView() {
    if (m_view)
        return true;
    // Made without a parent window, so the destructor has to delete it.
    auto* view = new QQuickView(&m_engine, nullptr);
    view->setObjectName(QStringLiteral("trayPanel"));
    view->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    view->setTitle(QStringLiteral("Pennyloft"));
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    // Must come before setSource, which creates the root object with these properties.
    view->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&m_model)}});
    // Painted before the view loads: the pause menu's entries, made before they first show, take the
    // window's palette only then.
    Theme::paintWindow(view);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Tray/MenuBarContentView.qml")));
    if (view->status() != QQuickView::Ready) {
        qCCritical(Log::app) << "Tray panel failed to load:" << view->errors();
        // m_view is still null here, so the next showing tries to load again.
        delete view;
        return false;
    }
    view->installEventFilter(this);
    connect(view, &QWindow::activeChanged, this, [this] {
        // Only a loss of focus while the panel shows counts. Starting the timer for a view that is
        // already hidden could make toggle swallow a click meant to open it.
        if (m_view && m_view->isVisible() && !m_view->isActive()) {
            m_sinceDeactivation.start();
            hide();
        }
    });
    m_view = view;
    // The newest sales arrive after the panel opens: a panel above its anchor grows upwards.
    connect(view->rootObject(), &QQuickItem::heightChanged, this, [this] {
        if (isVisible())
            place();
    });
    return true;
}

void TrayPanel::toggle(const QRect& iconGeometry) {
    if (isVisible()) {
        hide();
        return;
    }
    // Pressing the icon can take the focus and hide the panel before the click arrives here, and
    // the click would then reopen it. One that comes 120 ms after the loss of focus is swallowed;
    // at 300 ms it opens the panel. Invalidating the timer limits this to a single click.
    if (m_sinceDeactivation.isValid() && m_sinceDeactivation.elapsed() < toggleGraceMSecs) {
        m_sinceDeactivation.invalidate();
        return;
    }
    show(iconGeometry);
}

void TrayPanel::show(const QRect& iconGeometry) {
    if (!ensureView())
        return;
    // The cached pause may have run out or been changed from the menu since the last showing.
    m_model.refreshPause();
    m_iconGeometry = iconGeometry;
    m_pointer = QCursor::pos();
    // Placed before it is shown, so the window does not appear at its previous position first.
    place();
    m_view->show();
    m_view->raise();
    m_view->requestActivate();
}

void TrayPanel::place() {
    // Where the tray reports no usable icon rectangle, the pointer's position at the time of
    // showing stands in for it.
    const QPoint anchor = m_iconGeometry.isValid() ? m_iconGeometry.center() : m_pointer;
    QScreen* screen = QGuiApplication::screenAt(anchor);
    // The anchor can lie outside every screen, for which screenAt returns null.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize size(width, int(m_view->rootObject()->height()));
    m_view->resize(size);
    if (screen)
        m_view->setPosition(trayPanelPlacement(m_iconGeometry, m_pointer, screen->geometry(), size));
}

void TrayPanel::hide() {
    if (m_view)
        m_view->hide();
}

bool TrayPanel::isVisible() const {
    return m_view && m_view->isVisible();
}

bool TrayPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        hide();
        // Returning true consumes the key, so the view's content does not receive Escape as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
