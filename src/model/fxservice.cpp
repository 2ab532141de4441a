/*
 * Supplies exchange rates and converts amounts with them, fetching a new table over HTTP when the
 * held one is too old. convert asks currentRates, which goes through fetchTable when it needs new
 * rates; fetchTable lets callers share one runFetch, and that wraps the request made by
 * fetchLatest. The shared state is the held table, also written to the defaults, and the future of
 * the running fetch. Failures travel as FXFetchError up to currentRates, which falls back to older
 * or built-in rates.
 */
#include "model/fxservice.h"

#include "model/clock.h"
#include "platform/buildinfo.h"
#include "platform/userdefaults.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimeZone>

#include <nlohmann/json.hpp>
#include <qcorofuture.h>
#include <qcoronetworkreply.h>

#include <memory>

namespace {

// The reference date of the stored "fetchedAt": 2001-01-01T00:00:00Z.
constexpr qint64 referenceEpochMs = 978307200000;

QString errorText(FXFetchError::Reason reason) {
    switch (reason) {
    case FXFetchError::Reason::transport:
        return QStringLiteral("The exchange-rate service could not be reached.");
    case FXFetchError::Reason::badServerResponse:
        return QStringLiteral("The exchange-rate service gave a bad answer.");
    case FXFetchError::Reason::decoding:
        return QStringLiteral("The exchange-rate service's answer could not be read.");
    }
    return {};
}

// A JSON object of code to number; any other value fails the whole table.
std::optional<RateTable> ratesFromJson(const nlohmann::json& json) {
    if (!json.is_object())
        return std::nullopt;
    RateTable rates;
    for (const auto& [code, rate] : json.items()) {
        if (!rate.is_number())
            return std::nullopt;
        rates[QString::fromStdString(code)] = rate.get<double>();
    }
    return rates;
}

// Leaves the deletion to the event loop, because the coroutine may be resumed from a signal of the
// reply itself, where deleting it at once is not allowed.
struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// With exceptions turned off, malformed text gives a discarded value, which fails the callers'
// is_object() check.
nlohmann::json parsed(const QByteArray& bytes) {
    return nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
}

} // namespace

FXFetchError::FXFetchError(Reason reason)
    : TypedError(errorText(reason))
    , m_reason(reason) {}

QByteArray FXService::Table::toJson() const {
    // ordered_json keeps the order of insertion, and the map yields its codes sorted, so equal
    // tables give equal bytes.
    nlohmann::ordered_json rateObject = nlohmann::ordered_json::object();
    for (const auto& [code, rate] : rates)
        rateObject[code.toStdString()] = rate;
    nlohmann::ordered_json json;
    json["day"] = day.toStdString();
    json["fetchedAt"] = static_cast<double>(fetchedAt.toMSecsSinceEpoch() - referenceEpochMs) / 1000.0;
    json["rates"] = std::move(rateObject);
    return QByteArray::fromStdString(json.dump());
}

std::optional<FXService::Table> FXService::Table::fromJson(const QByteArray& bytes) {
    const auto json = parsed(bytes);
    // The checks run from the outside in: [] on a const object requires the key to exist, so
    // contains() has to come first.
    if (!json.is_object() || !json.contains("day") || !json["day"].is_string() ||
        !json.contains("fetchedAt") || !json["fetchedAt"].is_number() || !json.contains("rates"))
        return std::nullopt;
    auto rates = ratesFromJson(json["rates"]);
    if (!rates)
        return std::nullopt;
    const double seconds = json["fetchedAt"].get<double>();
    // Rounds to whole milliseconds, since the stored seconds are a double and may lie a little
    // off: 1.5 gives 1500 ms after the reference date.
    return Table{QString::fromStdString(json["day"].get<std::string>()),
                 QDateTime::fromMSecsSinceEpoch(referenceEpochMs + qRound64(seconds * 1000.0), Qt::UTC),
                 std::move(*rates)};
}

FXService::FXService(UserDefaults& defaults, const Clock& clock, QUrl baseURL,
                     std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_baseURL(std::move(baseURL))
    , m_timeout(timeout)
    , m_network(new QNetworkAccessManager(this)) {
    // A stored table that can't be read leaves m_table empty, as if none had been stored.
    if (const auto bytes = m_defaults.bytes(defaultsKey))
        m_table = Table::fromJson(*bytes);
}

FXService::~FXService() = default;

FXService& FXService::shared() {
    // Kept for the life of the process, as its cached table is.
    static FXService* service =
        new FXService(UserDefaults::standard(), Clock::system(), QUrl(BuildInfo::exchangeRateBaseURL));
    return *service;
}

QCoro::Task<qint64> FXService::convert(qint64 minor, QString from, QString to) {
    // The codes are taken by value, so they live in the coroutine's frame and outlast the caller's
    // strings while it waits.
    from = from.toUpper();
    to = to.toUpper();
    if (from == to)
        co_return minor;
    // Starts from the built-in table so that a code the current rates lack can still be converted.
    RateTable merged = fallbackRates();
    for (const auto& [code, rate] : co_await currentRates())
        merged[code] = rate;
    const auto rate = crossRate(from, to, merged);
    // An unknown currency gives 0, and so does a result beyond 64 bits further down.
    if (!rate)
        co_return 0;
    const auto converted = convertedMoney({minor, from}, *rate, to);
    co_return converted ? converted->minor : 0;
}

QCoro::Task<RateTable> FXService::currentRates() {
    // The age has to be below the limit: a table exactly six hours old is fetched again.
    if (m_table && m_table->fetchedAt.msecsTo(m_clock.now()) < std::chrono::milliseconds(maximumAge).count())
        co_return RateTable(m_table->rates); // a member named in co_return would be moved from
    // Carries the result out of the try block; it stays empty after a failed fetch, and the held
    // table is then still the earlier one.
    std::optional<RateTable> fetched;
    try {
        fetched = (co_await fetchTable()).rates;
    } catch (const FXFetchError&) {
    }
    if (fetched)
        co_return *fetched;
    co_return m_table ? m_table->rates : fallbackRates();
}

QCoro::Task<FXService::Table> FXService::fetchTable() {
    if (!m_inFlight) {
        auto promise = std::make_shared<QPromise<FetchOutcome>>();
        promise->start();
        // Stored before runFetch starts, because runFetch runs at once up to its first wait and
        // clears this member when it ends.
        m_inFlight = promise->future();
        runFetch(promise);
    }
    // A copy, since runFetch clears the member while callers are still waiting; both refer to the
    // same result.
    const QFuture<FetchOutcome> fetch = *m_inFlight;
    const FetchOutcome outcome = co_await fetch;
    if (!outcome.table)
        throw *outcome.error;
    co_return *outcome.table;
}

QCoro::Task<> FXService::runFetch(std::shared_ptr<QPromise<FetchOutcome>> promise) {
    // The service may be destroyed during the wait. The members are then left alone, but the
    // promise, kept alive by this frame, still answers its waiters.
    QPointer<FXService> self(this);
    FetchOutcome outcome;
    try {
        outcome.table = co_await fetchLatest();
    } catch (const FXFetchError& error) {
        outcome.error = error;
    }
    if (self) {
        if (outcome.table) {
            m_table = outcome.table;
            m_defaults.set(defaultsKey, outcome.table->toJson());
        }
        // Cleared before the promise finishes, so that a caller who comes after the result starts
        // a new fetch instead of joining one that has ended.
        m_inFlight.reset();
    }
    promise->addResult(outcome);
    promise->finish();
}

QCoro::Task<FXService::Table> FXService::fetchLatest() {
    QUrl url = m_baseURL;
    QString path = url.path();
    // Keeps the joined path free of double slashes: "/api/" becomes "/api/v1/latest".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/v1/latest"));
    url.setQuery(QStringLiteral("base=EUR"));

    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(m_timeout.count()));
    const std::unique_ptr<QNetworkReply, LaterDeleter> reply(m_network->get(request));
    co_await reply.get();
    // Without a status code no HTTP answer arrived, which counts as a transport failure; an answer
    // other than 200 is told apart below.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw FXFetchError(FXFetchError::Reason::transport);
    if (status.toInt() != 200)
        throw FXFetchError(FXFetchError::Reason::badServerResponse);

    const auto json = parsed(reply->readAll());
    if (!json.is_object() || !json.contains("date") || !json["date"].is_string() || !json.contains("rates"))
        throw FXFetchError(FXFetchError::Reason::decoding);
    // The rates are relative to EUR, so its own entry is set to 1 below; crossRate could not
    // convert from or to EUR without it.
    auto rates = ratesFromJson(json["rates"]);
    if (!rates)
        throw FXFetchError(FXFetchError::Reason::decoding);
    (*rates)[QStringLiteral("EUR")] = 1.0;
    // The fetch time comes from the clock, not from the service's date, so the six hours count
    // from the moment the answer was read.
    co_return Table{QString::fromStdString(json["date"].get<std::string>()), m_clock.now(),
                    std::move(*rates)};
}
