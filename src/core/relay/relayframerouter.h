#pragma once

#include "core/relay/relayframe.h"
#include "model/saleeventdraft.h"
#include "providers/makeadapter.h"
#include "providers/provideradapter.h"

#include <QList>
#include <QUuid>

#include <functional>
#include <qcorotask.h>

class KeychainError;
class KeychainStore;
class StoreContext;
class UserDefaults;

// Turns one relay frame into stored sales: finds the source of its endpoint, lets the source's adapter
// verify and parse it with the signing secret, completes the drafts and hands them to the ingest step.
// Answers whether the frame may be acknowledged. Main thread.
class RelayFrameRouter {
public:
    // Stores a source's drafts and answers whether that is settled (stored, or the source is gone).
    using Ingest = std::function<QCoro::Task<bool>(QList<SaleEventDraft> drafts, QUuid sourceID)>;

    static inline const QString queryHeader = QStringLiteral("x-kestrel-query");

    RelayFrameRouter(StoreContext& context, KeychainStore& keychain, const UserDefaults& defaults,
                     Ingest ingest, AdapterContext adapters = {});

    QCoro::Task<bool> handleRelayFrame(RelayFrame frame);

    // The frame's headers without any header of the query's name, then its query under that name.
    static HttpHeaders adapterHeaders(const RelayFrame& frame);

private:
    static void leftForLater(const KeychainError& error);
    void recordError(const QUuid& sourceID, const QString& message);

    StoreContext& m_context;
    KeychainStore& m_keychain;
    const UserDefaults& m_defaults;
    Ingest m_ingest;
    AdapterContext m_adapters;
};
