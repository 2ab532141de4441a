#pragma once

#include <QObject>

#include <functional>

class Store;

// Runs a rebuild once per event-loop turn after the store announced commits, however many came.
class StoreRefresh : public QObject {
    Q_OBJECT
public:
    explicit StoreRefresh(std::function<void()> rebuild, QObject* parent = nullptr);

    void watch(Store* store);
    // Asks for a rebuild in this turn's wake.
    void schedule();

private:
    std::function<void()> m_rebuild;
    QMetaObject::Connection m_connection;
    bool m_pending = false;
};
