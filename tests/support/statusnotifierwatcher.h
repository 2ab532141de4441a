#pragma once

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

// A tray host as a desktop panel runs one: it owns org.kde.StatusNotifierWatcher on the session bus and
// records the items that register. It answers on a thread and a connection of its own, since Qt asks it
// whether a host exists with a blocking call from the application's thread.
class StatusNotifierWatcher : public QThread {
    Q_OBJECT
public:
    StatusNotifierWatcher();
    ~StatusNotifierWatcher() override;

    // Starts the thread and returns once the name is owned; false when it could not be.
    bool startAndClaim();
    // The registered items' bus names, as they registered.
    QStringList items() const;

signals:
    void itemRegistered(const QString& service);

protected:
    void run() override;

private:
    friend class WatcherObject;
    void record(const QString& service);

    mutable QMutex m_mutex;
    QWaitCondition m_claimed;
    bool m_ready = false;
    bool m_owned = false;
    QStringList m_items;
};
