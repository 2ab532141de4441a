#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <memory>

class AppModel;
class AppUpdater;
class QAction;
class QMenu;
class QQmlEngine;
class QSystemTrayIcon;
class TrayItem;

// The application's windows and tray item. The main window's content is made anew each time it opens and
// destroyed when it closes; the tray item stays for the life of the process.
class AppShell : public QObject {
    Q_OBJECT
public:
    AppShell(QQmlEngine& engine, AppModel& model, AppUpdater& updater, QObject* parent = nullptr);
    ~AppShell() override;

    // Shows the main window, creating it when it is closed and restoring it when it is minimized.
    // `activationToken` is the desktop's token of the request, when it gave one.
    void openMainWindow(const QByteArray& activationToken = {});
    // Settings, About and the update window belong to the window they were asked for from and open over
    // it; asked for from the tray they stand alone.
    void openSettingsWindow();
    // The desktop's token for the request about to bring the main window forward (a notification's
    // action); used by that request only.
    void takeActivationToken(const QByteArray& token) { m_activationToken = token; }
    void openAboutWindow();

    // The main window's QML, for compiling it ahead of the window.
    static QUrl mainWindowUrl();

    // The shell of this process, for the commands that open its windows; none before it is made.
    static AppShell* current();

    QQuickWindow* mainWindow() const { return m_mainWindow; }
    QQuickWindow* settingsWindow() const { return m_settingsWindow; }
    QQuickWindow* updateWindow() const { return m_updateWindow; }
    QQuickWindow* aboutWindow() const { return m_aboutWindow; }
    QSystemTrayIcon& tray() const { return *m_tray; }
    QAction& openAction() const { return *m_openAction; }
    TrayItem& trayItem() const { return *m_trayItem; }

private:
    QQuickWindow* createWindow(const char* file, const char* identifier);
    // Shows the window kept in `slot`, creating it first when it is closed.
    QQuickWindow* showWindow(QPointer<QQuickWindow>& slot, const char* file, const char* identifier,
                             const QByteArray& activationToken = {});
    // A new window transient for, and centred over, the window that has the keyboard.
    QQuickWindow* createOverOpener(const char* file, const char* identifier);
    // `answer` is "available" (with the version), "current" or "failed" (with the reason).
    void showUpdateWindow(const QString& answer, const QString& version = {}, const QString& reason = {});
    // What runs each time the main window's content appears.
    void runRootTask();
    // Lets the model reopen the main window when it is closed; run when the tray item comes on screen.
    void registerOpenAction();

    QQmlEngine& m_engine;
    AppModel& m_model;
    AppUpdater& m_updater;
    QPointer<QQuickWindow> m_mainWindow;
    QPointer<QQuickWindow> m_settingsWindow;
    QPointer<QQuickWindow> m_updateWindow;
    QPointer<QQuickWindow> m_aboutWindow;
    std::unique_ptr<QMenu> m_trayMenu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<TrayItem> m_trayItem;
    QAction* m_openAction = nullptr;
    QByteArray m_activationToken;
};
