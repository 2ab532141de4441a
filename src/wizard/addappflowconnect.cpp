// One provider's connect round: its draft source and relay endpoint, the key check, the save and the
// cleanup of a round that was given up.
#include "wizard/addappflowmodel.h"

#include "core/appmodel.h"
#include "core/ingest/keychainstore.h"
#include "core/ingest/pollingservice.h"
#include "core/relay/relayclient.h"
#include "core/relay/relaysourceoperations.h"
#include "core/relay/urlsafetoken.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "platform/uuidtext.h"
#include "providers/providercapabilities.h"
#include "providers/runkeyaudit.h"
#include "providers/sourcekeyaudit.h"
#include "providers/webhook/blanktrim.h"
#include "wizard/regularfile.h"
#include "wizard/serviceaccountemail.h"

#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <exception>

namespace {

// Made outside the coroutine: g++ 12 destroys a lambda temporary in a co_await expression too early.
QFuture<std::optional<QByteArray>> readKeyFileAsync(const QString& path) {
    // The path is captured by value: the caller's string is a temporary that may be gone before
    // the pool thread reads it.
    return QtConcurrent::run(
        [path] { return readRegularFile(path, AddAppFlowModel::keyFileLimitBytes - 1); });
}

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

} // namespace

void AddAppFlowModel::setMode(SourceMode mode) {
    assign(m_mode, mode, &AddAppFlowModel::modeChanged);
}

// Each change restarts the timer, so a secret typed letter by letter is written once, after a
// pause. Without a draft source there is no keychain account to write to, and the secret stays in
// memory.
void AddAppFlowModel::setSigningSecret(const QString& secret) {
    if (secret == m_signingSecret)
        return;
    assign(m_signingSecret, secret, &AddAppFlowModel::signingSecretChanged);
    // A test event may arrive while the connect step waits; its signature needs the secret on file.
    if (m_currentSource)
        m_secretTimer.start();
}

void AddAppFlowModel::setForwardProduction(const QString& url) {
    assign(m_forwardProduction, url, &AddAppFlowModel::forwardProductionChanged);
}

void AddAppFlowModel::setForwardSandbox(const QString& url) {
    assign(m_forwardSandbox, url, &AddAppFlowModel::forwardSandboxChanged);
}

void AddAppFlowModel::setAPIKey(const QString& key) {
    if (key == m_apiKey)
        return;
    // A check of the previous key no longer says anything about this one.
    ++m_auditGeneration;
    // The flag is cleared here because the check just superseded returns without touching it;
    // otherwise it would stay on and hold Next back.
    assign(m_isAuditing, false, &AddAppFlowModel::isAuditingChanged);
    assign(m_apiKey, key, &AddAppFlowModel::apiKeyChanged);
}

void AddAppFlowModel::setExtras(const QMap<QString, QString>& extras) {
    if (extras == m_extras)
        return;
    // The extras are part of what a key check sends, so a running check is outdated by a change
    // here just as by a new key.
    ++m_auditGeneration;
    assign(m_isAuditing, false, &AddAppFlowModel::isAuditingChanged);
    assign(m_extras, extras, &AddAppFlowModel::extrasChanged);
}

void AddAppFlowModel::setExtra(const QString& key, const QString& value) {
    // The change is made on a copy because setExtras() compares against m_extras; editing the
    // member in place would look like no change and nothing would be announced.
    QMap<QString, QString> extras = m_extras;
    extras.insert(key, value);
    setExtras(extras);
    setAudit(std::nullopt);
}

void AddAppFlowModel::setAudit(std::optional<KeyAudit> audit) {
    assign(m_audit, std::move(audit), &AddAppFlowModel::auditChanged);
}

void AddAppFlowModel::setConnectError(std::optional<QString> error) {
    assign(m_connectError, std::move(error), &AddAppFlowModel::connectErrorChanged);
}

std::optional<QUuid> AddAppFlowModel::currentSourceID() const {
    return m_currentSource ? std::optional<QUuid>(m_currentSource->id) : std::nullopt;
}

// The address to paste at the provider. For providers that authenticate by URL the secret is added
// as a query item, so a URL without a query and the secret abc end in ?token=abc. Items already in
// the query are kept. Empty until the relay has answered.
std::optional<QUrl> AddAppFlowModel::webhookURL() const {
    if (!m_endpoint)
        return std::nullopt;
    if (!m_provider || !capabilities(*m_provider).webhookURLToken || m_signingSecret.isEmpty())
        return m_endpoint->url;
    QUrl url = m_endpoint->url;
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("token"), m_signingSecret);
    url.setQuery(query);
    return url;
}

// Applies a change to the stored draft and then takes the stored record as the current one. Needs
// m_currentSource to be set. A record that is gone is thrown as an error so that it takes the same
// path as a failed write: the message goes to connectError, the draft in memory stays as it was,
// and the caller stops on false.
bool AddAppFlowModel::writeSource(const std::function<void(Source&)>& change) {
    try {
        std::optional<Source> stored = m_model->store().mainContext().editSource(m_currentSource->id, change);
        if (!stored)
            throw StoreError(StoreError::Case::missingRecord);
        m_currentSource = std::move(stored);
        return true;
    } catch (const std::exception& error) {
        setConnectError(errorText(error));
        return false;
    }
}

// Makes sure the current provider has a draft source and asks the relay for its endpoint. Coming
// back to the same provider keeps its draft, while a draft of another provider is discarded first.
// Failures end in endpointError, which runNext() reads to decide whether the connect step can
// open.
QCoro::Task<> AddAppFlowModel::createEndpoint() {
    if (!m_provider)
        co_return;
    const ProviderKind provider = *m_provider;
    setMode(capabilities(provider).supportsWebhook ? SourceMode::webhookOnly : SourceMode::apiOnly);
    setAudit(std::nullopt);
    setConnectError(std::nullopt);
    if (m_currentSource && m_currentSource->provider() == provider) {
        // A draft whose request failed asks again; one with an endpoint, or waiting for one, stays.
        if (!m_endpoint && !m_isCreatingEndpoint)
            co_await requestEndpoint(m_roundGeneration);
        co_return;
    }
    // This also starts a new round, so m_roundGeneration is read only after it, at the request
    // below.
    discardDraftSource();

    StoreContext& records = m_model->store().mainContext();
    Source draft;
    try {
        const QUuid appID = createTrackedApp().id;
        // Has to be read before the insert, or the draft would count itself and never be the app's
        // first source.
        const bool hadSources = !records.sources(appID).empty();
        draft.id = QUuid::createUuid();
        draft.appID = appID;
        draft.providerRaw = storedText(provider);
        draft.modeRaw = storedText(m_mode);
        // Both keychain accounts of the source, for its secret and its API key, are derived from
        // this reference.
        draft.keychainRef = QStringLiteral("source.") + uuidText(draft.id);
        draft.keyAuditData = QByteArray::fromStdString(KeyAudit::notApplicable().toJson().dump());
        draft.statusRaw = QStringLiteral("waiting");
        // The first source of an app is primary, and a store's own source is primary even when it
        // comes later. A second source of another provider is not.
        draft.isPrimary =
            !hadSources || provider == ProviderKind::appStore || provider == ProviderKind::googlePlay;
        draft.createdAt = m_model->clock().now();
        std::optional<TrackedApp> app;
        records.write([&] {
            // createTrackedApp() returns an app made in an earlier round as it is, so a name or
            // icon changed since then is copied in here.
            app = records.editApp(appID, [&](TrackedApp& stored) {
                stored.name = trimmedOfBlanks(m_name).toString();
                stored.iconData = m_iconData;
            });
            // Thrown before the insert, so no source is added for an app that is no longer there.
            if (!app)
                throw StoreError(StoreError::Case::missingRecord);
            records.insert(draft);
        });
        m_app = std::move(app);
    } catch (const std::exception& error) {
        assign(m_endpointError, std::optional<QString>(errorText(error)),
               &AddAppFlowModel::endpointErrorChanged);
        co_return;
    }
    m_currentSource = draft;
    emit derivedChanged();
    co_await requestEndpoint(m_roundGeneration);
}

// Asks for an endpoint on behalf of one round and applies the answer only if that round is still
// current. The failure is kept in a variable so that this test comes first: an error of a round
// that was given up must not show in the next one. Needs m_app and m_provider.
QCoro::Task<> AddAppFlowModel::requestEndpoint(quint64 round) {
    QPointer<AddAppFlowModel> self(this);
    // A pointer of its own, because the cleanup below still needs the application model when this
    // object is already gone.
    const QPointer<AppModel> model = m_model;
    assign(m_isCreatingEndpoint, true, &AddAppFlowModel::isCreatingEndpointChanged);
    assign(m_endpointError, std::optional<QString>(), &AddAppFlowModel::endpointErrorChanged);
    const QString label = m_app->name + QStringLiteral(" \u00B7 ") + displayName(*m_provider);

    std::optional<RelayEndpoint> made;
    std::optional<QString> failure;
    try {
        made = co_await model->createRelayEndpoint(label);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!self || !self->isCurrentRound(round)) {
        // The round was given up meanwhile: what the relay made for it goes too.
        if (made && model)
            discardConnection(model, {}, made->endpointID);
        co_return;
    }
    if (made) {
        const QString endpointID = made->endpointID;
        // Set in memory before the store is tried, so saveConnection() finds the ID even if the
        // write below fails.
        m_currentSource->relayEndpointID = endpointID;
        try {
            if (std::optional<Source> stored = model->store().mainContext().editSource(
                    m_currentSource->id, [&](Source& draft) { draft.relayEndpointID = endpointID; }))
                m_currentSource = std::move(stored);
        } catch (const std::exception&) {
            // The draft keeps working in memory; the endpoint is written again when the round is saved.
        }
        setEndpoint(made);
        if (capabilities(*m_provider).webhookURLToken) {
            setSigningSecret(randomURLSafeToken(webhookTokenBytes));
            // setSigningSecret() has just started the delay meant for typing. A generated token is
            // complete at once, so it is stored directly.
            m_secretTimer.stop();
            storeDraftSecret();
        }
    } else {
        assign(m_endpointError, failure, &AddAppFlowModel::endpointErrorChanged);
    }
    assign(m_isCreatingEndpoint, false, &AddAppFlowModel::isCreatingEndpointChanged);
}

void AddAppFlowModel::setEndpoint(std::optional<RelayEndpoint> endpoint) {
    assign(m_endpoint, std::move(endpoint), &AddAppFlowModel::endpointChanged);
}

// Writes the secret as typed so far, or removes the item when only blanks are left. Runs from the
// timer and after a token is generated, and does not wait for the keychain.
void AddAppFlowModel::storeDraftSecret() {
    if (!m_currentSource || !m_model)
        return;
    KeychainStore& keychain = m_model->keychain();
    const QString account = RelaySourceOperations::signingSecretAccount(m_currentSource->keychainRef);
    const QString secret = m_signingSecret.trimmed();
    // Failures surface at the save, which writes the secret again.
    if (secret.isEmpty())
        keychain.deleteItem(account);
    else
        keychain.setString(secret, account);
}

// Saves in a fixed order: mode and endpoint, secret, key, audit and extras, then forward URLs. The
// provider counts as connected only once all of these are through. Any failure returns false and
// leaves m_currentSource in place, so Next can run the whole save again. A round given up during a
// wait also returns false, without an error message.
QCoro::Task<bool> AddAppFlowModel::saveConnection() {
    if (!m_currentSource || !m_provider)
        co_return false;
    QPointer<AddAppFlowModel> self(this);
    const quint64 round = m_roundGeneration;
    const auto givenUp = [&] { return !self || !self->isCurrentRound(round); };
    const ProviderKind provider = *m_provider;
    // Provider and mode are copied, so every step of this save sees the same values even if they
    // change during a wait.
    const SourceMode mode = m_mode;
    // The save writes the secret itself; a delayed draft write must not follow it.
    m_secretTimer.stop();
    setConnectError(std::nullopt);

    const std::optional<QString> endpointID = m_currentSource->relayEndpointID;
    if (!writeSource([&](Source& draft) {
            draft.modeRaw = storedText(mode);
            draft.relayEndpointID = endpointID;
        }))
        co_return false;
    const QString secretAccount = RelaySourceOperations::signingSecretAccount(m_currentSource->keychainRef);
    const QString keyAccount = RelaySourceOperations::apiKeyAccount(m_currentSource->keychainRef);

    // API-only mode removes a stored secret. In the other modes an empty secret writes nothing and
    // leaves the item as it is.
    if (mode == SourceMode::apiOnly || !m_signingSecret.isEmpty()) {
        const std::optional<QString> secret =
            mode == SourceMode::apiOnly ? std::nullopt : std::optional<QString>(m_signingSecret.trimmed());
        if (!co_await storeItem(secretAccount, secret, round))
            co_return false;
    }
    // Without a key in use, an item left by an earlier API-mode attempt would claim one is held.
    const bool storesKey = mode != SourceMode::webhookOnly && !m_apiKey.isEmpty();
    const std::optional<QString> key = storesKey ? std::optional<QString>(m_apiKey.trimmed()) : std::nullopt;
    if (!co_await storeItem(keyAccount, key, round))
        co_return false;
    const KeyAudit audit =
        storesKey ? m_audit.value_or(KeyAudit::notApplicable()) : KeyAudit::notApplicable();
    const QMap<QString, QString> extras = cleanedExtras();
    if (!writeSource([&](Source& draft) {
            setKeyAudit(draft, audit);
            // Extras belong to the key, so they are stored only together with one.
            if (storesKey)
                draft.setExtras(std::map<QString, QString>(extras.toStdMap()));
        }))
        co_return false;
    // A copy, since giving up the round during the wait below empties m_currentSource.
    const Source source = *m_currentSource;

    if (mode != SourceMode::apiOnly && provider == ProviderKind::appStore &&
        (!m_forwardProduction.isEmpty() || !m_forwardSandbox.isEmpty())) {
        try {
            co_await m_model->saveForwardURLs(source, m_forwardProduction, m_forwardSandbox);
        } catch (const std::exception& error) {
            if (!givenUp())
                setConnectError(errorText(error));
            co_return false;
        }
        if (givenUp())
            co_return false;
    }

    assign(m_connectedProviders, m_connectedProviders + QList<ProviderKind>{provider},
           &AddAppFlowModel::connectedProvidersChanged);
    if (mode != SourceMode::webhookOnly)
        startBackfill(source.id);
    // From here on the source is no longer a draft. With the member empty, discardDraftSource()
    // cannot delete it, and canGoBack() knows that the round is saved.
    m_currentSource.reset();
    emit derivedChanged();
    co_return true;
}

// Writes a value, or deletes the item when there is none. The arguments are taken by value because
// the coroutine uses them after it has been suspended. False means either a failure, shown in
// connectError, or a round given up, which shows nothing.
QCoro::Task<bool> AddAppFlowModel::storeItem(QString account, std::optional<QString> value, quint64 round) {
    QPointer<AddAppFlowModel> self(this);
    KeychainStore& keychain = m_model->keychain();
    std::optional<QString> failure;
    try {
        if (value)
            co_await keychain.setString(*value, account);
        else
            co_await keychain.deleteItem(account);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!self || !self->isCurrentRound(round))
        co_return false;
    if (failure)
        setConnectError(failure);
    co_return !failure;
}

void AddAppFlowModel::startBackfill(const QUuid& sourceID) {
    PollingService::backfill(sourceID, *m_model, backfillDays);
}

void AddAppFlowModel::importKeyFile(const QUrl& fileURL) {
    runImportKeyFile(fileURL);
}

QCoro::Task<> AddAppFlowModel::runImportKeyFile(QUrl fileURL) {
    if (!fileURL.isLocalFile())
        co_return;
    QPointer<AddAppFlowModel> self(this);
    const quint64 round = m_roundGeneration;
    const std::optional<QByteArray> bytes = co_await readKeyFileAsync(fileURL.toLocalFile());
    // A file that cannot be read leaves the key field unchanged. The round is compared so that a
    // file picked for one provider does not land in the key field of the next.
    if (!self || !bytes || !isCurrentRound(round))
        co_return;
    // Invalid UTF-8 becomes replacement characters; the key is kept as the file holds it, untrimmed.
    setAPIKey(QString::fromUtf8(*bytes));
    setAudit(std::nullopt);
}

QString AddAppFlowModel::serviceAccountEmailText() const {
    return serviceAccountEmail(m_apiKey).value_or(QString());
}

void AddAppFlowModel::auditKey() {
    runAuditKey();
}

// Each check takes a number, and a newer check or an edit of the key or extras raises it. A check
// that finds itself outdated leaves the verdict and the flag alone, as whoever raised the number
// has already set the flag.
QCoro::Task<> AddAppFlowModel::runAuditKey() {
    if (!m_provider || !m_model)
        co_return;
    QPointer<AddAppFlowModel> self(this);
    const quint64 check = ++m_auditGeneration;
    assign(m_isAuditing, true, &AddAppFlowModel::isAuditingChanged);
    const QMap<QString, QString> extras = cleanedExtras();
    KeyAudit verdict = co_await runKeyAudit(*m_provider, m_apiKey, extras, m_model->adapters());
    // Only the latest check of the key as it stands now may speak.
    if (!self || self->m_auditGeneration != check)
        co_return;
    setAudit(std::move(verdict));
    assign(m_isAuditing, false, &AddAppFlowModel::isAuditingChanged);
}

// Ends the current round, with or without a draft. The round number goes up first, so coroutines
// that resume later see that they are outdated. The stored record is removed right away; keychain
// items and the relay endpoint are deleted in the background from the copied source.
void AddAppFlowModel::discardDraftSource() {
    ++m_roundGeneration;
    m_secretTimer.stop();
    assign(m_isCreatingEndpoint, false, &AddAppFlowModel::isCreatingEndpointChanged);
    if (!m_currentSource)
        return;
    const Source source = *std::exchange(m_currentSource, std::nullopt);
    const QStringList accounts = {RelaySourceOperations::apiKeyAccount(source.keychainRef),
                                  RelaySourceOperations::signingSecretAccount(source.keychainRef)};
    try {
        m_model->store().mainContext().removeSource(source.id);
    } catch (const std::exception&) {
        // A draft left in the store shows as a waiting source the user can delete.
    }
    setEndpoint(std::nullopt);
    emit derivedChanged();
    discardConnection(m_model, accounts, source.relayEndpointID);
}

// Works from its arguments alone, because requestEndpoint() may start it after the wizard is gone.
// The application model can disappear during any wait, so it is tested again after each one.
QCoro::Task<> AddAppFlowModel::discardConnection(QPointer<AppModel> model, QStringList accounts,
                                                 std::optional<QString> endpointID) {
    if (!model)
        co_return;
    for (const QString& account : accounts) {
        try {
            co_await model->keychain().deleteItem(account);
        } catch (const std::exception&) {
            // Best effort: an item left behind holds nothing the app uses.
        }
        if (!model)
            co_return;
    }
    // Endpoints whose ID starts with dev- are not reported to the relay.
    if (!endpointID || endpointID->startsWith(u"dev-"))
        co_return;
    co_await model->relay().deleteEndpoint(*endpointID);
}
