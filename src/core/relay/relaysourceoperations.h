#pragma once

#include "core/relay/relayendpoint.h"
#include "model/source.h"
#include "model/trackedapp.h"

#include <QString>

#include <functional>
#include <qcorotask.h>

class KeychainStore;
class RelayClient;
class StoreContext;
class UserDefaults;

// What the screens do to sources that involves the relay: they keep the store, the keychain and the relay in
// step and turn network failures into the texts the user sees. Main thread.
class RelaySourceOperations {
public:
    RelaySourceOperations(RelayClient& relay, KeychainStore& keychain, StoreContext& context,
                          const UserDefaults& defaults, std::function<void()> refreshWidgetSnapshot);

    // Throws RelayUnavailable when offline, else the relay client's own error.
    QCoro::Task<RelayEndpoint> createRelayEndpoint(QString label);
    // Validates both entries, stores them on the relay and then on the source. Two blank entries stop
    // forwarding. Throws ForwardURL::Problem, or the relay client's error when it is neither an HTTP refusal
    // nor an offline failure.
    QCoro::Task<> saveForwardURLs(Source source, QString production, QString sandbox);
    // The record, its two keychain items and its relay endpoint; past sales stay. Never throws.
    QCoro::Task<> deleteSource(Source source);
    // Each source as above, the app's own goals, then the app with its sales. Never throws.
    QCoro::Task<> deleteApp(TrackedApp app);

    static QString apiKeyAccount(const QString& keychainRef) {
        return keychainRef + QStringLiteral(".apiKey");
    }
    static QString signingSecretAccount(const QString& keychainRef) {
        return keychainRef + QStringLiteral(".signingSecret");
    }

private:
    RelayClient& m_relay;
    KeychainStore& m_keychain;
    StoreContext& m_context;
    const UserDefaults& m_defaults;
    std::function<void()> m_refreshWidgetSnapshot;
};
