/*
 * Keeps a locked flag in step with the default keyring collection over D-Bus without blocking:
 * calls are asynchronous and go on in watcher callbacks. A change signal, an unlock that needed no
 * prompt and a finished prompt all lead to refresh, which asks for the default collection's path,
 * reads its Locked property and hands the result to setLocked. The path is looked up anew for each
 * read and each unlock, so a changed default is followed.
 */
#include "platform/keyringlock.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <functional>

namespace {

const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString promptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
// D-Bus has no empty object path, so the service answers with this one for no collection or no
// prompt.
const QString noObject = QStringLiteral("/");

QDBusMessage serviceCall(const QString& method) {
    return QDBusMessage::createMethodCall(KeyringLock::service, KeyringLock::servicePath,
                                          KeyringLock::serviceInterface, method);
}

} // namespace

KeyringLock::KeyringLock(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus)) {
    if (!m_bus.isConnected())
        return;
    // Subscribed before the first read, so a change that happens while that read is under way
    // starts another one.
    for (const char* signal : {"CollectionChanged", "CollectionCreated", "CollectionDeleted"})
        m_bus.connect(service, servicePath, serviceInterface, QString::fromLatin1(signal), this,
                      SLOT(collectionChanged(QDBusMessage)));
    refresh();
}

void KeyringLock::collectionChanged(const QDBusMessage&) {
    refresh();
}

// Calls `then` with the object path of the default collection, or with an empty text when there is none or
// the service does not answer.
void KeyringLock::withDefaultCollection(std::function<void(const QString& path)> then) {
    QDBusMessage readAlias = serviceCall(QStringLiteral("ReadAlias"));
    readAlias << QStringLiteral("default");
    // The watcher is a child of this object, so a call still pending at destruction never reaches
    // `then`, whose callbacks use this object.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(readAlias), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [then = std::move(then)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> alias = *finished;
                const bool found = !alias.isError() && alias.value().path() != noObject;
                then(found ? alias.value().path() : QString());
            });
}

// A service that is gone, or has no default collection, reads as unlocked.
void KeyringLock::refresh() {
    if (!m_bus.isConnected())
        return;
    // Two signals in a row start reads 1 and 2; when an answer of read 1 arrives, m_generation is
    // 2 and it is dropped. Both steps compare, because a newer read can begin during either.
    const quint64 generation = ++m_generation;
    withDefaultCollection([this, generation](const QString& collection) {
        if (generation != m_generation)
            return;
        if (collection.isEmpty()) {
            setLocked(false);
            return;
        }
        QDBusMessage get = QDBusMessage::createMethodCall(
            service, collection, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << collectionInterface << QStringLiteral("Locked");
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, generation](QDBusPendingCallWatcher* finished) {
                    finished->deleteLater();
                    const QDBusPendingReply<QDBusVariant> locked = *finished;
                    if (generation == m_generation)
                        setLocked(!locked.isError() && locked.value().variant().toBool());
                });
    });
}

void KeyringLock::setLocked(bool locked) {
    // The flag starts out false, so a first read that finds the collection unlocked emits nothing.
    if (m_locked == locked)
        return;
    m_locked = locked;
    emit lockedChanged();
}

void KeyringLock::unlock() {
    if (!m_bus.isConnected())
        return;
    withDefaultCollection([this](const QString& collection) {
        if (collection.isEmpty())
            return;
        QDBusMessage unlock = serviceCall(QStringLiteral("Unlock"));
        unlock << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(collection)});
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(unlock), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<QList<QDBusObjectPath>, QDBusObjectPath> answer = *finished;
            if (answer.isError())
                return;
            const QString prompt = answer.argumentAt<1>().path();
            if (prompt == noObject) {
                refresh();
                return;
            }
            // The keyring asks the user itself and tells when its prompt is done.
            m_prompt = prompt;
            // Subscribed before Prompt is called, since a prompt that finishes quickly could
            // otherwise complete unheard.
            m_bus.connect(service, prompt, promptInterface, QStringLiteral("Completed"), this,
                          SLOT(promptCompleted(QDBusMessage)));
            QDBusMessage show =
                QDBusMessage::createMethodCall(service, prompt, promptInterface, QStringLiteral("Prompt"));
            show << QString();
            m_bus.asyncCall(show);
        });
    });
}

void KeyringLock::promptCompleted(const QDBusMessage&) {
    // Disconnecting takes the same path as connecting did, which is why m_prompt keeps it. The
    // signal's content is not looked at: whether the user unlocked or dismissed, refresh reads the
    // actual state.
    m_bus.disconnect(service, m_prompt, promptInterface, QStringLiteral("Completed"), this,
                     SLOT(promptCompleted(QDBusMessage)));
    refresh();
}
