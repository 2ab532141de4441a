#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// A notification server on a test bus that keeps what it was asked to show and answers the poster as a
// desktop's server does: signals go only to the connection that posted.
class FakeNotificationServer : public QDBusVirtualObject {
    Q_OBJECT
public:
    // The image hint as it arrived (`image-data` or the older `image_data`).
    struct Image {
        QString hintName;
        int width = 0;
        int height = 0;
        int rowStride = 0;
        bool hasAlpha = false;
        int bitsPerSample = 0;
        int channels = 0;
        QByteArray data;
    };

    struct Posted {
        quint32 id = 0;
        QString sender;
        QString appName;
        quint32 replacesID = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        qint32 expireTimeout = 0;
        std::optional<Image> image;
    };

    FakeNotificationServer(QDBusConnection bus, QStringList capabilities, QString specVersion = "1.2");
    ~FakeNotificationServer() override;

    // Registers the object and takes the name; false when another owner holds it.
    bool start();
    void stop();

    const QList<Posted>& posted() const { return m_posted; }

    // The user pressing a button, or the notification going away, as this server reports it.
    void invokeAction(quint32 id, const QString& key);
    // As a server that hands out XDG activation tokens: the token first, then the action.
    void invokeActionWithToken(quint32 id, const QString& key, const QString& token);
    void close(quint32 id, quint32 reason = 2);
    // An answer about `id` sent to `destination` from this server's connection, tracked or not.
    void sendActionTo(const QString& destination, quint32 id, const QString& key);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

signals:
    void notified();

private:
    QString senderOf(quint32 id) const;

    QDBusConnection m_bus;
    QStringList m_capabilities;
    QString m_specVersion;
    quint32 m_nextID = 1;
    QList<Posted> m_posted;
};
