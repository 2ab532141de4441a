#include "core/appmodel.h"

#include "core/ingest/eventpipeline.h"
#include "core/ingest/pollingservice.h"
#include "core/relay/relayclient.h"
#include "core/relay/relayframerouter.h"
#include "core/relay/relaysourceoperations.h"
#include "core/relay/relaystream.h"
#include "model/preferences.h"
#include "model/store.h"
#include "model/storeerror.h"
#include "platform/buildinfo.h"
#include "platform/keyringlock.h"
#include "platform/log.h"
#include "platform/sleepwatcher.h"
#include "platform/userdefaults.h"
#include "platform/uuidtext.h"

AppModel::AppModel(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults) {
    m_revisionTimer.setSingleShot(true);
    m_revisionTimer.setTimerType(Qt::PreciseTimer);
    m_revisionTimer.setInterval(revisionDelayMSecs);
    connect(&m_revisionTimer, &QTimer::timeout, this, [this] {
        ++m_salesRevision;
        emit salesRevisionChanged();
    });

    registerDefaultPreferences(m_defaults);
    try {
        // Logs "Persistent store failed: …" when it falls back to memory.
        m_store = Store::openWithFallback();
    } catch (const StoreError& error) {
        qFatal("Cannot create even an in-memory store: %s", qUtf8Printable(error.text()));
    }
    m_storeError = m_store->openError();
}

AppModel::~AppModel() {
    // Loops that wait on the model end now rather than wake into a model that is gone.
    *m_alive = false;
    if (m_stream)
        m_stream->stop();
    if (m_exchangeRateSleeper)
        std::exchange(m_exchangeRateSleeper, nullptr).resume();
}

void AppModel::scheduleRevisionBump() {
    if (m_revisionTimer.isActive())
        return;
    m_revisionTimer.start();
}

void AppModel::selectSidebarItem(std::optional<SidebarItem> item) {
    if (m_sidebarSelection != item) {
        m_sidebarSelection = item;
        emit sidebarSelectionChanged();
    }
    if (item)
        setSidebarAppID(std::nullopt);
}

void AppModel::selectSidebarItem(const QString& name) {
    selectSidebarItem(fromStoredText<SidebarItem>(name));
}

void AppModel::setSidebarAppID(std::optional<QUuid> id) {
    if (m_sidebarAppID == id)
        return;
    m_sidebarAppID = id;
    emit sidebarAppIDChanged();
}

void AppModel::setSidebarAppID(const QString& idText) {
    const QUuid id(idText);
    setSidebarAppID(id.isNull() ? std::nullopt : std::optional<QUuid>(id));
}

void AppModel::setPendingAddApp(bool pending) {
    if (m_pendingAddApp == pending)
        return;
    m_pendingAddApp = pending;
    emit pendingAddAppChanged();
}

void AppModel::setHighlightedEventID(std::optional<QString> id) {
    if (m_highlightedEventID == id)
        return;
    m_highlightedEventID = std::move(id);
    emit highlightedEventIDChanged();
}

void AppModel::setShareRequest(std::optional<ShareRequest> request) {
    m_shareRequest = std::move(request);
    emit shareRequestChanged();
}

void AppModel::setOpenMainWindowAction(std::function<void()> action) {
    m_openMainWindowAction = std::move(action);
    emit openMainWindowActionChanged();
}

void AppModel::openMainWindow() {
    if (m_windows.bringForward && m_windows.bringForward(QStringLiteral("main")))
        return;
    if (m_openMainWindowAction)
        m_openMainWindowAction();
    if (m_windows.activateApplication)
        m_windows.activateApplication();
}

QString AppModel::sidebarSelectionText() const {
    return m_sidebarSelection ? storedText(*m_sidebarSelection) : QString();
}

QString AppModel::sidebarAppIDText() const {
    return m_sidebarAppID ? uuidText(*m_sidebarAppID) : QString();
}

QString AppModel::appVersionString() {
    const QString shortVersion =
        BuildInfo::shortVersion.isEmpty() ? QStringLiteral("1.0") : BuildInfo::shortVersion;
    const QString build = BuildInfo::buildNumber.isEmpty() ? QStringLiteral("1") : BuildInfo::buildNumber;
    return shortVersion + QStringLiteral(" (") + build + u')';
}
