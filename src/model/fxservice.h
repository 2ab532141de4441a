#pragma once

#include "model/fxrates.h"
#include "platform/userfacingerror.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QUrl>

#include <qcorotask.h>

#include <chrono>
#include <optional>

class Clock;
class QNetworkAccessManager;
class UserDefaults;

// Why a rate fetch failed; these never reach the user, who sees converted amounts only.
class FXFetchError : public TypedError<FXFetchError> {
public:
    enum class Reason { transport, badServerResponse, decoding };

    explicit FXFetchError(Reason reason);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// Keeps the latest euro-based rate table: from the defaults at start, then from the rate service at most
// once per six hours, one request for every caller that needs it at the same time. Main thread only; its
// state changes only between awaits.
class FXService : public QObject {
    Q_OBJECT
public:
    struct Table {
        QString day; // the service's own date text, never parsed
        QDateTime fetchedAt;
        RateTable rates; // "EUR" included

        // {"day", "fetchedAt" (seconds since 2001-01-01 UTC), "rates"} in that order.
        QByteArray toJson() const;
        static std::optional<Table> fromJson(const QByteArray& bytes);

        bool operator==(const Table&) const = default;
    };

    static inline const QString defaultsKey = QStringLiteral("fx.table.v1");
    static constexpr std::chrono::seconds maximumAge{6 * 3600};

    FXService(UserDefaults& defaults, const Clock& clock, QUrl baseURL,
              std::chrono::milliseconds timeout = std::chrono::seconds(10), QObject* parent = nullptr);
    ~FXService() override;

    // The process's service: standard defaults, the system clock, the built-in service address.
    static FXService& shared();

    const std::optional<Table>& table() const { return m_table; }

    // Minor units of `from` in minor units of `to`; 0 when no rate is known. Never fails.
    QCoro::Task<qint64> convert(qint64 minor, QString from, QString to);
    // The held table while it is fresh, else a new one, else the held one however old, else the built-in.
    QCoro::Task<RateTable> currentRates();
    // The one shared fetch: joins the running one or starts it; stores a good table.
    QCoro::Task<Table> fetchTable();
    // One request to the rate service.
    QCoro::Task<Table> fetchLatest();

private:
    // What every caller of one fetch receives: the table, or why there is none.
    struct FetchOutcome {
        std::optional<Table> table;
        std::optional<FXFetchError> error;
    };

    QCoro::Task<> runFetch(std::shared_ptr<QPromise<FetchOutcome>> promise);

    UserDefaults& m_defaults;
    const Clock& m_clock;
    QUrl m_baseURL;
    std::chrono::milliseconds m_timeout;
    QNetworkAccessManager* m_network;
    std::optional<Table> m_table;
    std::optional<QFuture<FetchOutcome>> m_inFlight;
};
