#pragma once

#include "platform/userfacingerror.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <qcorotask.h>

#include <optional>

class QDBusMessage;
class QDBusServiceWatcher;

// Plain pixels for a notification's image: non-premultiplied RGBA, 8 bits a channel, `rowStride` bytes a row.
struct NotificationImage {
    int width = 0;
    int height = 0;
    int rowStride = 0;
    QByteArray rgba;
};

// One notification to show. `tag` names what it is about (a sale id): a notification still open under the
// same tag is replaced, and the user's answers come back with it.
struct NotificationRequest {
    QString tag;
    QString summary;
    QString body;
    // Pairs of action key and label, "default" for a click on the notification itself.
    QStringList actions;
    std::optional<NotificationImage> image;
};

// What the running notification server says of itself.
struct NotificationServer {
    QStringList capabilities;
    QString specVersion;

    bool supports(const QString& capability) const { return capabilities.contains(capability); }
    bool acceptsImages() const;
};

class NotificationError : public UserFacingError {
public:
    enum class Case { noServer, denied, refused };
    static NotificationError noServer();
    static NotificationError denied();
    static NotificationError refused(const QString& detail);

    Case kind() const { return m_case; }

private:
    NotificationError(Case kind, QString text)
        : UserFacingError(std::move(text))
        , m_case(kind) {}
    Case m_case;
};

// The desktop's notification server (org.freedesktop.Notifications) on one bus connection. What the server
// supports is asked once and kept until another process owns the name. The server answers only the
// connection that posted, so that connection listens too; only the signals of the process that gave us an
// id, about that id, count, and none once that process has lost the name. Qt may hand over the news of an
// owner change after a reply from the new owner, so each notification is tied to the process that answered.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");
    static constexpr int callTimeoutMSecs = 3000;
    // Older notifications are forgotten beyond this many; their answers are then ignored.
    static constexpr int trackedLimit = 256;

    explicit DesktopNotifications(QDBusConnection bus, QObject* parent = nullptr);
    ~DesktopNotifications() override;

    // None when no server answers.
    QCoro::Task<std::optional<NotificationServer>> server();
    // Allowed means a server is there and it offers buttons.
    QCoro::Task<bool> authorized();
    // Throws NotificationError.
    QCoro::Task<> notify(NotificationRequest request);

    // Notifications still open that we posted, for tests and diagnostics.
    qsizetype trackedCount() const { return m_tracked.size(); }

signals:
    void actionInvoked(const QString& tag, const QString& actionKey);
    // The server's XDG activation token for the action that follows it, so that the window it opens may
    // take the focus.
    void activationTokenGiven(const QByteArray& token);
    // Another process owns the name now, or none does: what it supports is asked anew.
    void serverChanged();

private slots:
    void onActionInvoked(const QDBusMessage& message);
    void onActivationToken(const QDBusMessage& message);
    void onNotificationClosed(const QDBusMessage& message);

private:
    struct Tracked {
        QString tag;
        QString owner;
    };

    void ownerChanged(const QString& oldOwner, const QString& newOwner);
    const Tracked* trackedFromOwner(const QDBusMessage& message) const;
    quint32 openIDForTag(const QString& tag) const;
    void track(quint32 id, Tracked tracked);
    void forget(quint32 id);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    std::optional<NotificationServer> m_server;
    QString m_serverOwner;
    // Unique names are never reused on a bus: once a process has lost the name, nothing from it counts.
    QSet<QString> m_formerOwners;
    QHash<quint32, Tracked> m_tracked;
    QList<quint32> m_order;
};
