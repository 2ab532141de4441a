#include "core/relay/relayframerouter.h"

#include "core/ingest/draftcompletion.h"
#include "core/ingest/keychainerror.h"
#include "core/ingest/keychainstore.h"
#include "core/relay/relaysourceoperations.h"
#include "model/preferredbasecurrency.h"
#include "model/providerkind.h"
#include "model/storecontext.h"
#include "platform/log.h"

#include <qcorofuture.h>

#include <algorithm>
#include <exception>
#include <utility>

RelayFrameRouter::RelayFrameRouter(StoreContext& context, KeychainStore& keychain,
                                   const UserDefaults& defaults, Ingest ingest, AdapterContext adapters)
    : m_context(context)
    , m_keychain(keychain)
    , m_defaults(defaults)
    , m_ingest(std::move(ingest))
    , m_adapters(std::move(adapters))
    , m_secrets(keychain) {}

HttpHeaders RelayFrameRouter::adapterHeaders(const RelayFrame& frame) {
    HttpHeaders headers;
    for (auto it = frame.headers.begin(); it != frame.headers.end(); ++it) {
        if (it.key().toLower() != queryHeader)
            headers.insert(it.key(), it.value());
    }
    if (frame.query && !frame.query->isEmpty())
        headers.insert(queryHeader, *frame.query);
    return headers;
}

// The drafts of the frames routed so far that wait to be stored, and every frame's answer.
struct RelayFrameRouter::Pending {
    QList<bool> answers;
    QList<DraftBatch> batches;
    QList<qsizetype> frames; // the frame of each batch
};

QCoro::Task<QList<bool>> RelayFrameRouter::handleRelayFrames(QList<RelayFrame> frames) {
    Pending pending;
    pending.answers = QList<bool>(frames.size(), false);
    for (qsizetype index = 0; index < frames.size(); ++index) {
        if (const std::optional<bool> answer = co_await route(frames[index], index, pending))
            pending.answers[index] = *answer;
    }
    co_await storePending(pending);
    co_return pending.answers;
}

QCoro::Task<> RelayFrameRouter::storePending(Pending& pending) {
    if (pending.batches.isEmpty())
        co_return;
    const QList<qsizetype> frames = std::exchange(pending.frames, {});
    QList<DraftBatch> batches = std::exchange(pending.batches, {});
    const QList<bool> settled = co_await m_ingest(std::move(batches));
    for (qsizetype i = 0; i < frames.size(); ++i)
        pending.answers[frames[i]] = settled[i];
}

QCoro::Task<std::optional<bool>> RelayFrameRouter::route(const RelayFrame& frame, qsizetype index,
                                                         Pending& pending) {
    std::optional<Source> found;
    try {
        found = m_context.sourceForRelayEndpoint(frame.endpointID);
    } catch (const std::exception& error) {
        // Only a lookup that worked and found nothing may drop the frame; this one may work next time.
        qCWarning(Log::app).noquote() << "Source lookup failed:" << QString::fromUtf8(error.what());
        co_return false;
    }
    if (!found) {
        qCInfo(Log::app) << "Frame for unknown endpoint, dropping";
        co_return true;
    }
    const Source source = *found;
    const std::unique_ptr<ProviderAdapter> adapter = makeAdapter(source.provider(), m_adapters);
    if (!adapter) {
        // After the frames before it: a sale they store marks the source connected.
        co_await storePending(pending);
        recordError(source.id, displayName(source.provider()) + QStringLiteral(" support is coming soon."));
        co_return true;
    }
    // Only the keyring saying that there is no such item means no secret; the adapter decides what a
    // delivery without one is worth. A read that failed (locked, no keyring, a prompt cancelled) may work
    // later, so the relay keeps the frame.
    std::optional<QByteArray> secret;
    try {
        secret = co_await m_secrets.secret(RelaySourceOperations::signingSecretAccount(source.keychainRef));
    } catch (const KeychainError& error) {
        leftForLater(error);
        co_return false;
    }
    // A signature's time window is judged at the moment the relay received the delivery, which the relay
    // stamps itself: a delivery that waited there while this computer slept is still in time, and one
    // posted to the relay again later is not. Only the verifying adapter reads that time; enriching asks
    // the provider now.
    AdapterContext atReceipt = m_adapters;
    if (frame.receivedAt.isValid())
        atReceipt.now = [receivedAt = frame.receivedAt] { return receivedAt; };
    QList<SaleEventDraft> drafts;
    std::optional<QString> rejection;
    try {
        drafts = makeAdapter(source.provider(), atReceipt)
                     ->verifyAndParse(adapterHeaders(frame), frame.body, secret);
    } catch (const std::exception& error) {
        rejection = QString::fromUtf8(error.what());
    }
    if (rejection) {
        co_await storePending(pending);
        recordError(source.id, *rejection);
        co_return true;
    }
    // A draft without a currency takes the app's, which the sales stored before it may have set.
    if (std::any_of(drafts.begin(), drafts.end(),
                    [](const SaleEventDraft& d) { return d.currency.isEmpty(); }))
        co_await storePending(pending);
    // Only a draft left without a currency takes the app's: the look-up is a store read on every frame.
    const bool mayNeedFallback = std::any_of(drafts.begin(), drafts.end(), [](const SaleEventDraft& d) {
        return d.currency.isEmpty() || d.lookup;
    });
    std::optional<QString> appCurrency;
    if (mayNeedFallback && source.appID) {
        try {
            if (const std::optional<TrackedApp> app = m_context.app(*source.appID))
                appCurrency = app->currencyCode;
        } catch (const std::exception&) {
            // The base currency stands in.
        }
    }
    try {
        drafts = co_await DraftCompletion::complete(
            std::move(drafts), *adapter, source, m_keychain,
            DraftCompletion::fallbackCurrency(appCurrency, preferredBaseCurrency(m_defaults)));
    } catch (const KeychainError& error) {
        leftForLater(error);
        co_return false;
    }
    pending.batches.append(DraftBatch{std::move(drafts), source.id, std::nullopt});
    pending.frames.append(index);
    co_return std::nullopt;
}

void RelayFrameRouter::leftForLater(const KeychainError& error) {
    qCInfo(Log::app).noquote() << "Keyring read failed, frame left at the relay:" << error.text();
}

void RelayFrameRouter::recordError(const QUuid& sourceID, const QString& message) {
    try {
        m_context.editSource(sourceID,
                             [&](Source& source) { source.setStatus(SourceStatus::error(message)); });
    } catch (const std::exception&) {
        // The frame is dropped all the same; only the status shown is stale.
    }
}
