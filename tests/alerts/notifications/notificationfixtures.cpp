#include "notificationfixtures.h"

#include <QCoreApplication>
#include <QUuid>

IngestedSale atlasSale(qint64 minor, SaleKind kind) {
    IngestedSale sale;
    sale.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    sale.appID = QUuid("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    sale.appName = QStringLiteral("Atlas");
    sale.appColorHex = QStringLiteral("#0A84FF");
    sale.kind = kind;
    sale.amount = {minor, QStringLiteral("USD")};
    sale.appAmount = {minor, QStringLiteral("USD")};
    sale.baseAmount = {minor, QStringLiteral("USD")};
    sale.country = QStringLiteral("us");
    sale.productName = QStringLiteral("Icon Pack");
    return sale;
}

IslandItem itemOf(IngestedSale sale, std::optional<Milestone> milestone) {
    return IslandItem{QUuid::createUuid(), {std::move(sale)}, std::move(milestone)};
}

SignalTap::SignalTap(QDBusConnection bus)
    : m_bus(bus) {
    const QString path = QStringLiteral("/org/freedesktop/Notifications");
    const QString interface = QStringLiteral("org.freedesktop.Notifications");
    for (const char* member : {"ActionInvoked", "NotificationClosed"})
        bus.connect(QString(), path, interface, QString::fromLatin1(member), this,
                    SLOT(onSignal(QDBusMessage)));
}

void SignalTap::onSignal(const QDBusMessage& message) {
    // Qt posts a signal to each of its receivers in turn, but all of them before it reads the next message:
    // once a round trip has come back, the others' deliveries wait in the queue.
    m_bus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    QCoreApplication::processEvents();
    emit received(message.member());
}
