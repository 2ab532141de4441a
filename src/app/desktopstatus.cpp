/*
 * Turns the relay's connection state and two desktop checks into the texts that QML shows. The
 * notification service is looked up once, in the constructor, while the keyring is judged again as
 * the relay's state changes: relayChanged clears the flag on a connection and starts probeKeyring
 * on a retry. The relay values are read from the model at each call, not kept here. One signal,
 * changed, covers all the properties, so a view rereads them together.
 */
#include "app/desktopstatus.h"

#include "core/appmodel.h"
#include "core/ingest/keychainerror.h"
#include "core/ingest/keychainstore.h"

#include <QDBusConnectionInterface>
#include <QJSEngine>
#include <qcorofuture.h>

namespace {

// Not owned. setProcessInstance must run before QML first asks for the singleton, since create()
// only hands this pointer on.
DesktopStatus* processInstance = nullptr;

const QString notificationService = QStringLiteral("org.freedesktop.Notifications");

} // namespace

const QString DesktopStatus::noKeyringText =
    QStringLiteral("No desktop keyring is running, so Pennyloft can't sign in to its relay. It keeps trying "
                   "and receives sales once a keyring (Secret Service) is available.");
const QString DesktopStatus::noNotificationsText =
    QStringLiteral("No notification service is running: sales can't appear as desktop notifications.");

DesktopStatus::DesktopStatus(AppModel& model, KeychainStore& keychain, QDBusConnection sessionBus,
                             QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_keychain(keychain)
    , m_sessionBus(std::move(sessionBus)) {
    m_notificationsMissing = !notificationServiceFound();
    connect(&m_model, &AppModel::relayStateChanged, this, &DesktopStatus::relayChanged);
}

QString DesktopStatus::relayText() const {
    return m_model.relayState().displayText();
}

QString DesktopStatus::relayState() const {
    switch (m_model.relayState().state) {
    case RelayConnectionState::Case::idle:
        return QStringLiteral("idle");
    case RelayConnectionState::Case::connecting:
        return QStringLiteral("connecting");
    case RelayConnectionState::Case::connected:
        return QStringLiteral("connected");
    case RelayConnectionState::Case::paused:
        return QStringLiteral("paused");
    case RelayConnectionState::Case::retrying:
        return QStringLiteral("retrying");
    case RelayConnectionState::Case::failed:
        return QStringLiteral("failed");
    }
    // A value that none of the cases names reads as idle.
    return QStringLiteral("idle");
}

QString DesktopStatus::relayFailure() const {
    const RelayConnectionState& state = m_model.relayState();
    return state.state == RelayConnectionState::Case::retrying ? state.message : QString();
}

int DesktopStatus::countdownInterval() const {
    return int(m_model.relayState().msecsUntilTextChanges());
}

void DesktopStatus::refreshCountdown() {
    // In the other states no countdown runs, so a late timer call causes no rereading.
    if (m_model.relayState().state == RelayConnectionState::Case::retrying)
        emit changed();
}

QStringList DesktopStatus::missing() const {
    QStringList texts;
    if (m_keyringMissing)
        texts << noKeyringText;
    if (m_notificationsMissing)
        texts << noNotificationsText;
    return texts;
}

void DesktopStatus::setProcessInstance(DesktopStatus* status) {
    processInstance = status;
}

DesktopStatus* DesktopStatus::create(QQmlEngine*, QJSEngine*) {
    Q_ASSERT(processInstance);
    // The engine would otherwise take ownership of what a singleton's create() returns and delete
    // it, though main() keeps this object on its stack.
    QJSEngine::setObjectOwnership(processInstance, QJSEngine::CppOwnership);
    return processInstance;
}

void DesktopStatus::relayChanged() {
    const RelayConnectionState::Case state = m_model.relayState().state;
    // A connection clears the keyring notice without a probe. States other than connected and
    // retrying leave the last verdict standing.
    if (state == RelayConnectionState::Case::connected)
        setKeyringMissing(false);
    else if (state == RelayConnectionState::Case::retrying && !m_probing)
        probeKeyring();
    emit changed();
}

// The caller drops the task; a QCoro coroutine starts at once and runs on without it. m_probing
// keeps further retries from starting a second read meanwhile.
QCoro::Task<> DesktopStatus::probeKeyring() {
    m_probing = true;
    const QPointer<DesktopStatus> self(this);
    bool missing = false;
    try {
        co_await m_keychain.allAccounts();
    } catch (const KeychainError& error) {
        // Other keychain errors don't count as a missing keyring.
        missing = error.errorCase() == KeychainError::Case::missingEntitlement;
    }
    // The object may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    m_probing = false;
    setKeyringMissing(missing);
}

void DesktopStatus::setKeyringMissing(bool missing) {
    if (m_keyringMissing == missing)
        return;
    m_keyringMissing = missing;
    emit changed();
}

bool DesktopStatus::notificationServiceFound() const {
    const QDBusConnectionInterface* bus = m_sessionBus.isConnected() ? m_sessionBus.interface() : nullptr;
    if (!bus)
        return false;
    // A service the bus starts on demand counts as present.
    return bus->isServiceRegistered(notificationService).value() ||
           bus->activatableServiceNames().value().contains(notificationService);
}
