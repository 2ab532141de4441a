/*
 * Creates relay endpoints, saves forward addresses and deletes sources and apps across the store,
 * the keychain and the relay. Saving goes to the relay first and to the store second, so a refusal
 * leaves the source as it was. Deleting goes the other way: the record leaves the store first,
 * then its secrets and its endpoint are cleaned up, and a failed store or keychain step does not
 * stop the later ones.
 */
#include "core/relay/relaysourceoperations.h"

#include "core/ingest/keychainstore.h"
#include "core/offlineerror.h"
#include "core/relay/forwardurl.h"
#include "core/relay/relaybaseurl.h"
#include "core/relay/relayclient.h"
#include "core/relay/relayunavailable.h"
#include "model/storecontext.h"

#include <qcorofuture.h>

#include <exception>

RelaySourceOperations::RelaySourceOperations(RelayClient& relay, KeychainStore& keychain,
                                             StoreContext& context, const UserDefaults& defaults,
                                             std::function<void()> refreshWidgetSnapshot)
    : m_relay(relay)
    , m_keychain(keychain)
    , m_context(context)
    , m_defaults(defaults)
    , m_refreshWidgetSnapshot(std::move(refreshWidgetSnapshot)) {}

QCoro::Task<RelayEndpoint> RelaySourceOperations::createRelayEndpoint(QString label) {
    try {
        RelayEndpoint endpoint = co_await m_relay.createEndpoint(std::move(label));
        co_return endpoint;
    } catch (const std::exception& error) {
        if (!isOfflineError(error))
            throw;
    }
    // Reached only after an offline failure: success has returned and other errors were rethrown.
    throw RelayUnavailable();
}

QCoro::Task<> RelaySourceOperations::saveForwardURLs(Source source, QString production, QString sandbox) {
    const QUrl relayBase = defaultRelayBaseURL(m_defaults);
    // Both entries are checked before anything is sent, so a bad sandbox entry also keeps the
    // production one from being saved.
    const std::optional<QUrl> productionURL = ForwardURL::validateForwardURL(production, relayBase);
    const std::optional<QUrl> sandboxURL = ForwardURL::validateForwardURL(sandbox, relayBase);
    if (!source.relayEndpointID)
        throw ForwardURL::Problem(QStringLiteral("This source has no relay URL yet."));
    const QString endpointID = *source.relayEndpointID;
    // The coroutine reads its captures from this closure while it runs, so the closure must live
    // until the task ends.
    std::function<QCoro::Task<>(QString)> send = [this, endpointID, productionURL,
                                                  sandboxURL](QString token) -> QCoro::Task<> {
        co_await m_relay.setForwardURLs(endpointID, productionURL, sandboxURL, std::move(token));
    };
    std::optional<ForwardURL::Problem> problem;
    try {
        co_await m_relay.withDeviceToken<void>(std::move(send));
    } catch (const RelayError& error) {
        // A rethrow here skips the std::exception handler below, so badResponse and notRegistered
        // reach the caller unchanged.
        if (error.errorCase() != RelayError::Case::http)
            throw;
        // The relay's own words are preferred; an empty body falls back to the text with the HTTP
        // status.
        problem.emplace(error.body().isEmpty() ? error.text() : error.body());
    } catch (const std::exception& error) {
        if (!isOfflineError(error))
            throw;
        problem.emplace(RelayUnavailable::unreachableText);
    }
    if (problem)
        throw *problem;
    // Only now that the relay forwards them does the source show them.
    try {
        m_context.editSource(source.id, [&](Source& stored) {
            // An entry without a URL is stored as nullopt and so clears an earlier address.
            stored.forwardURL = productionURL
                                    ? std::optional<QString>(productionURL->toString(QUrl::FullyEncoded))
                                    : std::nullopt;
            stored.forwardSandboxURL =
                sandboxURL ? std::optional<QString>(sandboxURL->toString(QUrl::FullyEncoded)) : std::nullopt;
        });
    } catch (const std::exception&) {
        // The relay has them; the source shows them after the next successful save.
    }
}

QCoro::Task<> RelaySourceOperations::deleteSource(Source source) {
    const QString apiKey = apiKeyAccount(source.keychainRef);
    const QString signingSecret = signingSecretAccount(source.keychainRef);
    const std::optional<QString> endpointID = source.relayEndpointID;
    try {
        m_context.removeSource(source.id);
    } catch (const std::exception&) {
        // Cleaning up goes on regardless.
    }
    for (const QString& account : {apiKey, signingSecret}) {
        try {
            co_await m_keychain.deleteItem(account);
        } catch (const std::exception&) {
            // A secret that cannot be deleted now stays unused.
        }
    }
    // Endpoints whose ID starts with "dev-" are never deleted at the relay; for them only the
    // local parts go.
    if (endpointID && !endpointID->startsWith(QLatin1String("dev-")))
        co_await m_relay.deleteEndpoint(*endpointID);
    m_refreshWidgetSnapshot();
}

QCoro::Task<> RelaySourceOperations::deleteApp(TrackedApp app) {
    std::vector<Source> sources;
    try {
        sources = m_context.sources(app.id);
    } catch (const std::exception&) {
        // No source to clean up is known; the app goes all the same.
    }
    // The sources go one after the other, and each deletion refreshes the widget snapshot. With
    // two sources the refresh runs three times, the last time after the app itself was removed.
    for (const Source& source : sources)
        co_await deleteSource(source);
    try {
        for (const RevenueGoal& goal : m_context.goals()) {
            if (goal.appID == app.id)
                m_context.removeGoal(goal.id);
        }
    } catch (const std::exception&) {
        // A goal that stays refers to no app and counts for nothing.
    }
    try {
        m_context.removeApp(app.id);
    } catch (const std::exception&) {
        // Nothing more can be done here; the app stays in the list.
    }
    m_refreshWidgetSnapshot();
}
