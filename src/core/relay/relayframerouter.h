#pragma once

#include "core/ingest/salebatch.h"
#include "core/relay/relayframe.h"
#include "core/relay/signingsecretcache.h"
#include "model/saleeventdraft.h"
#include "providers/makeadapter.h"
#include "providers/provideradapter.h"

#include <QList>
#include <QUuid>

#include <functional>
#include <optional>
#include <qcorotask.h>

class KeychainError;
class KeychainStore;
class StoreContext;
class UserDefaults;

// Turns relay frames into stored sales: finds the source of each frame's endpoint, lets the source's adapter
// verify and parse it with the signing secret, completes the drafts and hands them to the ingest step, the
// drafts of frames that arrived together in one go. Answers for each frame whether it may be acknowledged.
// Main thread.
class RelayFrameRouter {
public:
    // Stores the sources' drafts together and answers for each batch whether it is settled (stored, or its
    // source is gone).
    using Ingest = std::function<QCoro::Task<QList<bool>>(QList<DraftBatch> batches)>;

    static inline const QString queryHeader = QStringLiteral("x-kestrel-query");

    RelayFrameRouter(StoreContext& context, KeychainStore& keychain, const UserDefaults& defaults,
                     Ingest ingest, AdapterContext adapters = {});

    // The frames in order, stored as if one came after the other: a frame whose outcome depends on what the
    // ones before it store waits until they are stored.
    QCoro::Task<QList<bool>> handleRelayFrames(QList<RelayFrame> frames);

    // The frame's headers without any header of the query's name, then its query under that name.
    static HttpHeaders adapterHeaders(const RelayFrame& frame);

private:
    struct Pending;

    // The frame's answer, or none when its drafts wait in `pending`.
    QCoro::Task<std::optional<bool>> route(const RelayFrame& frame, qsizetype index, Pending& pending);
    QCoro::Task<> storePending(Pending& pending);
    static void leftForLater(const KeychainError& error);
    void recordError(const QUuid& sourceID, const QString& message);

    StoreContext& m_context;
    KeychainStore& m_keychain;
    const UserDefaults& m_defaults;
    Ingest m_ingest;
    AdapterContext m_adapters;
    SigningSecretCache m_secrets;
};
