#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// Google access tokens of the process, by service-account e-mail. It lives on the main thread; its
// coroutines touch the maps only between awaits, which keeps one call at a time without a lock.
class GoogleTokenCache {
public:
    static GoogleTokenCache& shared();

    // The token of the e-mail while it stays valid for more than another 60 seconds.
    std::optional<QString> token(const QString& clientEmail, const QDateTime& now) const;
    void store(const QString& token, const QDateTime& expires, const QString& clientEmail);

    // Runs the fetch, unless one for the same e-mail is already under way: then this call waits for that
    // one and shares its token or its error.
    QCoro::Task<QString> singleFlight(QString clientEmail, std::function<QCoro::Task<QString>()> fetch);

private:
    struct Entry {
        QString token;
        QDateTime expires;
    };
    struct Flight;

    QHash<QString, Entry> m_tokens;
    QHash<QString, std::shared_ptr<Flight>> m_flights;
};
