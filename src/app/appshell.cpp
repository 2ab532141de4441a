/*
 * Builds the tray menu and creates, shows and destroys the application's windows. Each window
 * lives in a QPointer slot: showWindow() fills an empty slot and brings the window forward, and
 * closing the window deletes it, which empties the slot again. The main window takes its own path
 * through openMainWindow(), which also starts the model's work and frees idle memory after
 * closing. The model reaches the windows through callbacks set in the constructor, and an
 * activation token waits in the shell until one request uses it.
 */
#include "app/appshell.h"

#include "app/appupdater.h"
#include "app/idlememory.h"
#include "core/appmodel.h"
#include "design/theme.h"
#include "design/windowplacement.h"
#include "platform/log.h"
#include "tray/pausemenuitems.h"
#include "tray/trayitem.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSystemTrayIcon>

#include <utility>

namespace {

const QString qmlRoot = QStringLiteral("qrc:/qt/qml/Pennyloft/App/");
const char* const mainWindowFile = "MainWindow.qml";
AppShell* currentShell = nullptr;

bool bringForward(const QString& identifierPrefix, const QByteArray& activationToken) {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // A closed window stays among the top-level windows until its deferred deletion runs, so
        // hidden ones are passed over.
        if (window->isVisible() && window->objectName().startsWith(identifierPrefix)) {
            WindowPlacement::bringForward(window, activationToken);
            return true;
        }
    }
    return false;
}

// The window the user was in when asking for another one: an ordinary window of ours that has the keyboard.
// Panels (the tray's, the island) and menus open nothing of their own.
QWindow* openingWindow() {
    QWindow* focused = QGuiApplication::focusWindow();
    // The cast also gives null when no window of ours has the keyboard.
    if (!qobject_cast<QQuickWindow*>(focused))
        return nullptr;
    // Compared whole rather than by bits: Qt::Popup and Qt::Tool contain the Qt::Window bit, so a
    // bit test would let menus and panels through.
    const Qt::WindowType type = focused->type();
    return type == Qt::Window || type == Qt::Dialog ? focused : nullptr;
}

} // namespace

AppShell::AppShell(QQmlEngine& engine, AppModel& model, AppUpdater& updater, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_model(model)
    , m_updater(updater)
    , m_trayMenu(std::make_unique<QMenu>())
    , m_tray(std::make_unique<QSystemTrayIcon>(QIcon(QStringLiteral(":/app/pennyloft.svg")))) {
    currentShell = this;
    // These callbacks hold `this`, so the shell has to outlive the model's use of them.
    m_model.setWindowSystem({.bringForward =
                                 [this](const QString& identifierPrefix) {
                                     // The token is cleared only after a window was found.
                                     // Otherwise it stays for openMainWindow(), which takes it
                                     // when called without one of its own.
                                     if (!bringForward(identifierPrefix, m_activationToken))
                                         return false;
                                     m_activationToken.clear();
                                     return true;
                                 },
                             .activateApplication =
                                 [this] {
                                     if (m_mainWindow)
                                         m_mainWindow->requestActivate();
                                 }});

    m_openAction =
        m_trayMenu->addAction(QStringLiteral("Open Pennyloft"), &m_model, &AppModel::openMainWindow);
    m_trayMenu->addAction(QStringLiteral("Settings…"), this, &AppShell::openSettingsWindow);
    if (m_updater.isAvailable())
        m_trayMenu->addAction(QStringLiteral("Check for Updates…"), &m_updater, &AppUpdater::checkForUpdates);
    m_trayMenu->addSeparator();
    new PauseMenuItems(*m_trayMenu, m_model.defaults(), m_model.clock());
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(QStringLiteral("Quit Pennyloft"), qApp, &QCoreApplication::quit);
    m_tray->setContextMenu(m_trayMenu.get());
    m_trayItem = std::make_unique<TrayItem>(*m_tray, engine, model);
    registerOpenAction();
    // Shown last, once the menu, the tray item and the open action are in place for the first
    // click.
    m_tray->show();

    connect(&m_updater, &AppUpdater::updateAvailable, this,
            [this](const QString& version) { showUpdateWindow(QStringLiteral("available"), version); });
    connect(&m_updater, &AppUpdater::upToDate, this, [this] { showUpdateWindow(QStringLiteral("current")); });
    connect(&m_updater, &AppUpdater::checkFailed, this,
            [this](const QString& reason) { showUpdateWindow(QStringLiteral("failed"), QString(), reason); });
}

AppShell::~AppShell() {
    // A shell made later has replaced this one and keeps its place.
    if (currentShell == this)
        currentShell = nullptr;
    // createWindow() gives the windows no parent, so they are deleted here. The pointer of a
    // closed window is already null, and deleting null does nothing.
    delete m_aboutWindow;
    delete m_mainWindow;
    delete m_settingsWindow;
    delete m_updateWindow;
}

QQuickWindow* AppShell::createWindow(const char* file, const char* identifier) {
    QQmlComponent component(&m_engine, QUrl(qmlRoot + QLatin1StringView(file)));
    // Painted before its bindings first run, so that they read the theme's colours once rather than again
    // after each colour is set.
    QObject* object = component.beginCreate(m_engine.rootContext());
    // Null both when the component failed to load and when its root is some other type; the second
    // case still leaves an object to delete below.
    auto* window = qobject_cast<QQuickWindow*>(object);
    if (window) {
        window->setObjectName(QString::fromLatin1(identifier));
        Theme::paintWindow(window);
    }
    // Creation that was begun has to be completed even for a root of the wrong type, so the
    // failure is handled only afterwards.
    component.completeCreate();
    if (!window) {
        delete object;
        qCCritical(Log::app) << "Window failed to load:" << component.errorString();
        return nullptr;
    }
    // Closing ends the window's content; the next opening builds it anew.
    connect(window, &QQuickWindow::visibleChanged, window, [window] {
        // Deferred, because the signal comes from the window itself, which is still in use while
        // its slots run.
        if (!window->isVisible())
            window->deleteLater();
    });
    return window;
}

void AppShell::openMainWindow(const QByteArray& activationToken) {
    // A token passed in wins and leaves the stored one alone. Otherwise the stored one is moved
    // out, leaving it empty, so that it serves one request.
    const QByteArray token =
        activationToken.isEmpty() ? std::exchange(m_activationToken, {}) : activationToken;
    // Read before the slot is filled; afterwards a new window could not be told from one that was
    // already open.
    const bool opening = !m_mainWindow;
    // The main window is nobody's: it opens where the window manager puts it.
    if (opening)
        m_mainWindow = createWindow(mainWindowFile, "main");
    // An already open window is only brought forward. The connection and the root task below
    // belong to a newly created one, so they happen once per opening.
    if (!showWindow(m_mainWindow, mainWindowFile, "main", token) || !opening)
        return;
    // The closed window's scene, the tree's meshes and the screens' caches go with it; what they leave in
    // the engine and the heap is handed back once it is gone.
    connect(
        m_mainWindow, &QObject::destroyed, this, [this] { releaseIdleMemory(m_engine); },
        Qt::QueuedConnection);
    runRootTask();
}

QUrl AppShell::mainWindowUrl() {
    return QUrl(qmlRoot + QLatin1StringView(mainWindowFile));
}

AppShell* AppShell::current() {
    return currentShell;
}

QQuickWindow* AppShell::showWindow(QPointer<QQuickWindow>& slot, const char* file, const char* identifier,
                                   const QByteArray& activationToken) {
    // The slot empties itself when its window is deleted, so an empty one means that the window
    // must be built.
    if (!slot)
        slot = createOverOpener(file, identifier);
    if (!slot)
        return nullptr;
    WindowPlacement::bringForward(slot, activationToken);
    return slot;
}

QQuickWindow* AppShell::createOverOpener(const char* file, const char* identifier) {
    // Looked up before the new window exists, so that the new one cannot be mistaken for its own
    // opener.
    QWindow* opener = openingWindow();
    QQuickWindow* window = createWindow(file, identifier);
    if (window)
        WindowPlacement::openOver(window, opener);
    return window;
}

void AppShell::openSettingsWindow() {
    showWindow(m_settingsWindow, "SettingsWindow.qml", "settings");
}

void AppShell::openAboutWindow() {
    showWindow(m_aboutWindow, "AboutWindow.qml", "about");
}

void AppShell::showUpdateWindow(const QString& answer, const QString& version, const QString& reason) {
    // The window is created here rather than by showWindow(), so that its answer is set before it
    // is brought forward.
    if (!m_updateWindow)
        m_updateWindow = createOverOpener("UpdateWindow.qml", "update");
    if (!m_updateWindow)
        return;
    // All three are written each time, so that a reused window going from "failed" to "current"
    // does not keep the old reason.
    m_updateWindow->setProperty("answer", answer);
    m_updateWindow->setProperty("version", version);
    m_updateWindow->setProperty("reason", reason);
    showWindow(m_updateWindow, "UpdateWindow.qml", "update");
}

void AppShell::registerOpenAction() {
    // Passes no token, so openMainWindow() falls back to the stored one.
    m_model.setOpenMainWindowAction([this] { openMainWindow(); });
}

void AppShell::runRootTask() {
    // The snapshot is written before the relay connects.
    m_model.refreshWidgetSnapshot();
    m_model.scheduleRevisionBump();
    // Once the event loop runs, so that the window shows before anything waits on the network.
    QMetaObject::invokeMethod(
        this, [this] { m_model.start(); }, Qt::QueuedConnection);
}
