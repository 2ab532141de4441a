#pragma once

#include "core/appmodel.h"
#include "model/fxservice.h"
#include "model/providerkind.h"
#include "support/fakerateserver.h"
#include "support/manualscheduler.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

class KeychainStore;
class UserDefaults;

// The application core without a window, as a user's machine runs it against a relay, with exchange rates
// from a local server. Its clock moves only when the stream waits to reconnect, and then at once to the next
// attempt, so that runs with many dropped connections spend no time in back-off.
class LiveCore : public QObject {
    Q_OBJECT
public:
    LiveCore(UserDefaults& defaults, KeychainStore& keychain, const QUrl& relayBaseURL);
    ~LiveCore() override;

    AppModel& model() { return *m_model; }
    ManualScheduler& scheduler() { return m_scheduler; }
    // How many sales reached the island, each new sale once.
    int announcedSales() const { return m_announced; }

    // A new app with a webhook source of the provider on a new relay endpoint, its signing secret in the
    // keychain; gives the endpoint's id.
    QString addSource(ProviderKind provider, const QByteArray& signingSecret);
    QString addStripeSource(const QByteArray& signingSecret) {
        return addSource(ProviderKind::stripe, signingSecret);
    }
    // Sets this computer's clock, as the adapters read it, this far from the system clock.
    void setClockOffset(std::chrono::milliseconds offset) { m_clockOffset = offset; }
    // Starts the model; false when the stream is not live within the time.
    bool startAndWaitUntilLive(int timeoutMilliseconds);

private:
    void skipBackOff();

    FakeRateServer m_rateServer;
    FXService m_rates;
    QNetworkAccessManager m_network;
    ManualScheduler m_scheduler;
    KeychainStore& m_keychain;
    int m_announced = 0;
    std::chrono::milliseconds m_clockOffset{0};
    std::unique_ptr<AppModel> m_model;
};
