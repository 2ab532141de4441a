#pragma once

#include "core/fanout/islanditem.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

// A purchase of Atlas for `minor` cents, bought in the United States.
IngestedSale atlasSale(qint64 minor, SaleKind kind = SaleKind::purchase);
IslandItem itemOf(IngestedSale sale, std::optional<Milestone> milestone = std::nullopt);

// Every ActionInvoked and NotificationClosed that reaches a connection, whoever sent it: once the tap has
// told of a signal, the code under test on the same connection has had it too.
class SignalTap : public QObject {
    Q_OBJECT
public:
    explicit SignalTap(QDBusConnection bus);

signals:
    void received(const QString& member);

private slots:
    void onSignal(const QDBusMessage& message);

private:
    QDBusConnection m_bus;
};
