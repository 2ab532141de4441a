#pragma once

#include "platform/loginitem.h"
#include "platform/sleepwatcher.h"
#include "widgets/snapshotfolderwatcher.h"
#include "widgets/widgetappentity.h"
#include "widgets/widgetinstance.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickView>

#include <QCoro/QCoroTask>

#include <functional>

class QMenu;
class QQmlEngine;
class WidgetWindow;

// What stands in for the desktop's widget host: it keeps the list of widgets, shows each in its own window,
// answers their menus, and asks for a new timeline when the snapshot folder changes, when the application
// announces a new snapshot, when a timeline's reload date passes and on waking past it.
class WidgetHost : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // `program` is what the widgets' autostart entry starts; `sleepBus` carries logind's signal; `clock`
    // tells whether a reload is past due on waking.
    WidgetHost(QQmlEngine& engine, QString program, QDBusConnection sessionBus, QDBusConnection sleepBus,
               Clock clock = &QDateTime::currentDateTimeUtc, QObject* parent = nullptr);
    ~WidgetHost() override;

    // Shows the stored widgets, or the gallery when there are none.
    void start();

    void addWidget(WidgetFamily family);
    void removeWidget(const QString& id);
    void setFamily(const QString& id, WidgetFamily family);
    void chooseApp(const QString& id);
    void showGallery();

    QList<WidgetWindow*> windows() const;
    QQuickView* gallery() const { return m_gallery; }
    QQuickView* chooser() const { return m_chooser; }

    static inline const QString autostartEntryName = QStringLiteral("com.pennyloft.app.widgets");

signals:
    // The last widget was removed, or the gallery closed with none on the desktop.
    void nothingLeft();

private slots:
    void reloadAll();
    void addFamilyByName(const QString& name);
    void chooserAccepted(int index);

private:
    WidgetWindow* openWindow(const WidgetInstance& instance);
    QQuickView* makeView(const QString& title, const QUrl& source, const QVariantMap& properties,
                         const QSize& size);
    WidgetWindow* window(const QString& id) const;
    void showMenu(WidgetWindow* window, const QPoint& globalPosition);
    void reloadPastDue();
    void save();
    void keepAutostart();
    QPoint freePosition() const;

    // Each guards its window after every wait: it may be gone by then.
    QCoro::Task<> refresh(WidgetWindow* window, bool justConfigured);
    QCoro::Task<> openChooser(WidgetWindow* window);
    QCoro::Task<> fillGallery(QQuickView* gallery);

    QQmlEngine& m_engine;
    Clock m_clock;
    LoginItem m_autostart;
    SleepWatcher m_sleep;
    SnapshotFolderWatcher m_folder;
    bool m_composited = false;
    QList<WidgetWindow*> m_windows;
    QPointer<QQuickView> m_gallery;
    QPointer<QQuickView> m_chooser;
    QPointer<WidgetWindow> m_chooserWindow;
    QList<std::optional<WidgetAppEntity>> m_chooserOptions; // in the dialog's order
    QPointer<QMenu> m_menu;
};
