#pragma once

#include "core/fanout/alertactions.h"
#include "core/fanout/salenotifier.h"

#include <QImage>
#include <QObject>

#include <qcorotask.h>

class DesktopNotifications;
class UserDefaults;

// Posts one desktop notification per sale the alert policy lets through: the amount and app, what was sold,
// the island's card as its image, and Open and Share buttons whose answers reach `actions()` with the sale's
// id.
class NotificationService : public QObject, public SaleNotifier {
    Q_OBJECT
public:
    static inline const QString openAction = QStringLiteral("OPEN");
    static inline const QString shareAction = QStringLiteral("SHARE");

    NotificationService(DesktopNotifications& notifications, UserDefaults& defaults,
                        QObject* parent = nullptr);

    NotificationActions& actions() { return m_actions; }

    // Starts `send` on the next turn of the event loop and returns.
    void post(const IslandItem& item) override;
    // Never throws: failures are logged as "Notification failed: …".
    QCoro::Task<> send(IslandItem item);

    // The card as the island shows it, fully revealed, on its black rounded background with the app's glow
    // (none for a refund); `scale` pixels a point.
    static QImage renderIcon(const IslandItem& item, bool privacy, qreal scale);

    // "SHARE" shares the sale; every other key, the click on the notification included, opens it.
    void handleResponse(const QString& saleID, const QString& actionKey);

private:
    DesktopNotifications& m_notifications;
    UserDefaults& m_defaults;
    NotificationActions m_actions;
};
