#include "core/ingest/pollingservice.h"

#include "core/appmodel.h"
#include "core/ingest/draftcompletion.h"
#include "core/ingest/keychainerror.h"
#include "core/ingest/keychainstore.h"
#include "core/relay/relaysourceoperations.h"
#include "core/scheduler.h"
#include "model/calendar.h"
#include "model/clock.h"
#include "model/preferredbasecurrency.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/log.h"
#include "providers/providercapabilities.h"

#include <qcorofuture.h>

#include <exception>

namespace {

bool hasAPIMode(const Source& source) {
    return source.modeRaw == storedText(SourceMode::apiOnly) ||
           source.modeRaw == storedText(SourceMode::webhookAndAPI);
}

// A missing item and a keyring that cannot be read both mean the source is left alone this pass, its cursor
// where it was.
QCoro::Task<std::optional<QString>> apiKey(KeychainStore& keychain, QString keychainRef) {
    try {
        std::optional<QString> key =
            co_await keychain.string(RelaySourceOperations::apiKeyAccount(keychainRef));
        co_return key;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

ProviderCredentials credentials(QString key, const Source& source) {
    ProviderCredentials credentials{std::move(key), {}};
    for (const auto& [name, value] : source.extras())
        credentials.extras.insert(name, value);
    return credentials;
}

// The currency a draft without one takes: its app's, else the base currency.
QString fallbackCurrency(const Source& source, AppModel& model) {
    std::optional<QString> appCurrency;
    try {
        const auto app = source.appID ? model.store().mainContext().app(*source.appID) : std::nullopt;
        appCurrency = app ? app->currencyCode : std::nullopt;
    } catch (const std::exception&) {
        // The base currency stands in.
    }
    return DraftCompletion::fallbackCurrency(appCurrency, preferredBaseCurrency(model.defaults()));
}

// Writes only the cursor onto the source as it is now stored: the ingest has just moved its last-event
// time, which a copy taken before it would put back.
void storeCursor(StoreContext& context, const QUuid& sourceID, std::optional<QString> cursor) {
    try {
        context.editSource(sourceID, [&](Source& current) { current.pollCursor = cursor; });
    } catch (const std::exception&) {
        // The next pass asks again from the cursor that is stored.
    }
}

} // namespace

PollingService::PollingService(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler) {}

void PollingService::startPolling(AppModel& model) {
    m_model = &model;
    if (m_looping)
        return;
    m_looping = true;
    scheduleNextPass();
}

void PollingService::scheduleNextPass() {
    m_scheduler.after(passInterval, this, [this] { runScheduledPass(); });
}

QCoro::Task<> PollingService::runScheduledPass() {
    const QPointer<PollingService> self(this);
    co_await pollTick();
    if (self)
        scheduleNextPass();
}

QCoro::Task<> PollingService::pollTick() {
    const QPointer<PollingService> self(this);
    const QPointer<AppModel> model = m_model;
    if (model && m_pauses == 0 && model->relayState().state != RelayConnectionState::Case::connected) {
        std::vector<Source> sources;
        try {
            sources = model->store().mainContext().sources();
        } catch (const std::exception&) {
            // No sources this time.
        }
        for (Source& source : sources) {
            if (!self || !model || m_pauses > 0)
                co_return;
            if (hasAPIMode(source))
                co_await pollSource(std::move(source), *model);
        }
    }
    if (self)
        emit passFinished();
}

QCoro::Task<> PollingService::pollSource(Source source, AppModel& appModel) {
    const quint64 generation = m_generation;
    const QPointer<PollingService> self(this);
    const QPointer<AppModel> model(&appModel);
    const std::unique_ptr<ProviderAdapter> adapter = makeAdapter(source.provider(), appModel.adapters());
    if (!adapter || !capabilities(source.provider()).supportsPolling || !mayStore(generation))
        co_return;
    const std::optional<QString> key = co_await apiKey(appModel.keychain(), source.keychainRef);
    if (!key || !self || !model || !mayStore(generation))
        co_return;

    PollResult result;
    try {
        result = co_await adapter->pollSales(source.pollCursor, credentials(*key, source));
    } catch (const std::exception& error) {
        qCCritical(Log::poll).noquote() << QStringLiteral("Poll failed for %1: %2")
                                               .arg(source.providerRaw, QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self || !model || !mayStore(generation))
        co_return;
    QList<SaleEventDraft> drafts;
    try {
        drafts = co_await DraftCompletion::complete(std::move(result.drafts), *adapter, source,
                                                    model->keychain(), fallbackCurrency(source, *model));
    } catch (const KeychainError&) {
        co_return; // asked again from the same cursor on the next pass
    }
    if (!self || !model || !mayStore(generation))
        co_return;
    const bool stored = co_await model->ingest(std::move(drafts), source.id, std::nullopt, true);
    // A batch that was not stored is asked for again from the old cursor, or its sales would be skipped.
    if (stored && self && model && mayStore(generation))
        storeCursor(model->store().mainContext(), source.id, std::move(result.cursor));
}

QCoro::Task<> PollingService::backfill(QUuid sourceID, AppModel& appModel, int days) {
    const QPointer<AppModel> model(&appModel);
    const quint64 generation = appModel.poller().m_generation;
    std::optional<Source> source;
    try {
        source = appModel.store().mainContext().source(sourceID);
    } catch (const std::exception&) {
        // Ends like a source that is gone.
    }
    if (!source)
        co_return;
    const std::unique_ptr<ProviderAdapter> adapter = makeAdapter(source->provider(), appModel.adapters());
    if (!adapter)
        co_return;
    const std::optional<QString> key = co_await apiKey(appModel.keychain(), source->keychainRef);
    if (!key || !model || !model->poller().mayStore(generation))
        co_return;

    // Taken before the provider is asked: a sale made while the backfill runs is then found by the next poll.
    const QDateTime began = model->clock().now();
    const QDateTime since = Calendar::current().addDays(began, -days);
    QList<SaleEventDraft> found;
    try {
        found = co_await adapter->backfillSales(since.isValid() ? since : began, credentials(*key, *source));
    } catch (const std::exception& error) {
        qCCritical(Log::poll).noquote() << "Backfill failed:" << QString::fromUtf8(error.what());
        co_return;
    }
    if (!model || !model->poller().mayStore(generation))
        co_return;
    QList<SaleEventDraft> drafts;
    try {
        drafts = co_await DraftCompletion::complete(std::move(found), *adapter, *source, model->keychain(),
                                                    fallbackCurrency(*source, *model));
    } catch (const KeychainError&) {
        co_return;
    }
    if (!model || !model->poller().mayStore(generation))
        co_return;
    const bool stored = co_await model->ingest(std::move(drafts), source->id, std::nullopt, false);
    if (stored && model && model->poller().mayStore(generation))
        storeCursor(model->store().mainContext(), source->id, QString::number(began.toSecsSinceEpoch()));
}

void PollingService::pause() {
    ++m_pauses;
    ++m_generation;
}

void PollingService::resume() {
    if (m_pauses > 0)
        --m_pauses;
}
