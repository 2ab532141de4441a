#pragma once

#include "core/sidebaritem.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AppModel;
class AppUpdater;
class QJSEngine;
class QQmlEngine;

// The menu commands: "Add App…", one command per screen and "Check for Updates…". The window's menus, the
// tray menu and the keyboard shortcuts all come here.
class AppCommands : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // One entry per screen in sidebar order: {item, title, symbol, shortcut}.
    Q_PROPERTY(QVariantList screens READ screens CONSTANT)
    // One line per bundled font or icon set: what it is and its licence.
    Q_PROPERTY(QStringList bundledLicences READ bundledLicences CONSTANT)
public:
    AppCommands(AppModel& model, AppUpdater& updater, QObject* parent = nullptr);
    static AppCommands* create(QQmlEngine*, QJSEngine*);

    static QString title(SidebarItem item);
    // The name of the symbol drawn beside the title.
    static QString symbol(SidebarItem item);
    // "Ctrl+1" … "Ctrl+6".
    static QString shortcut(SidebarItem item);
    QVariantList screens() const;
    static QStringList bundledLicences();

    // Shows the Apps screen and asks it for the add-app flow.
    Q_INVOKABLE void addApp();
    // By the screen's stored name; a name of no screen does nothing.
    Q_INVOKABLE void showScreen(const QString& item);
    void showScreen(SidebarItem item);
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void showAbout();
    // Ends the application; the tray item would otherwise keep it running without windows.
    Q_INVOKABLE void quit();

private:
    AppModel& m_model;
    AppUpdater& m_updater;
};
