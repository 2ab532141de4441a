#pragma once

#include "platform/updatefeed.h"

#include <QObject>
#include <QUrl>

#include <qcorotask.h>

#include <variant>

class QNetworkAccessManager;
class UserDefaults;

// A feed that was read and names nothing newer.
struct UpToDate {};
// Why a check could not read the feed, or could not trust what it names, in words for the user.
struct UpdateCheckFailure {
    QString reason;
};
using UpdateCheckResult = std::variant<UpdateEntry, UpToDate, UpdateCheckFailure>;

// Checks a signed update feed and announces a newer release. It only reads the feed and points the user
// at the release page; it never downloads or runs anything. Its automatic-check flag persists in the
// preferences under "updates.automaticallyChecks" (on unless switched off).
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    UpdateChecker(QUrl feed, QByteArray publicKey, QVersionNumber current, UserDefaults& defaults,
                  QNetworkAccessManager& network, QObject* parent = nullptr);

    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool on);

    // One check now: the newer release, up to date, or why the feed could not be read.
    QCoro::Task<UpdateCheckResult> checkNow();

    // Checks at once and then daily while automatic checks are on, announcing each find.
    void startAutomaticChecks();

signals:
    void updateFound(const UpdateEntry& entry);

private:
    QCoro::Task<> automaticLoop();

    QUrl m_feed;
    QByteArray m_publicKey;
    QVersionNumber m_current;
    UserDefaults& m_defaults;
    QNetworkAccessManager& m_network;
    bool m_loopRunning = false;
};
