#pragma once

#include "core/diagnosticsreport.h"
#include "core/exportrange.h"
#include "core/fanout/alertactions.h"
#include "core/fanout/salefanout.h"
#include "core/fanout/sharerequest.h"
#include "core/ingest/salebatch.h"
#include "core/relay/relayconnectionstate.h"
#include "core/relay/relayendpoint.h"
#include "core/relay/relayframe.h"
#include "core/relay/relayunavailable.h"
#include "core/sidebaritem.h"
#include "model/clock.h"
#include "model/exportrow.h"
#include "model/fxrates.h"
#include "model/saleeventdraft.h"
#include "model/source.h"
#include "model/trackedapp.h"
#include "providers/makeadapter.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

class Calendar;
class Clock;
class EventPipeline;
class FXService;
class KeychainStore;
class PollingService;
class QNetworkAccessManager;
class RelayClient;
class RelayFrameRouter;
class RelaySourceOperations;
class RelayStream;
class StoreContext;
class Scheduler;
class KeyringLock;
class SleepWatcher;
class Store;
class UserDefaults;
struct SaleEvent;

// The application's one model: created once on the main thread, it owns the long-lived services and
// publishes what every screen observes. Construction connects nothing.
class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 salesRevision READ salesRevision NOTIFY salesRevisionChanged)
    // Empty when the store opened normally.
    Q_PROPERTY(QString storeError READ storeErrorText CONSTANT)
    // A SidebarItem's stored name; empty for none.
    Q_PROPERTY(QString sidebarSelection READ sidebarSelectionText NOTIFY sidebarSelectionChanged)
    // Upper-case UUID text; empty for none.
    Q_PROPERTY(QString sidebarAppID READ sidebarAppIDText NOTIFY sidebarAppIDChanged)
    Q_PROPERTY(bool pendingAddApp READ pendingAddApp WRITE setPendingAddApp NOTIFY pendingAddAppChanged)
    Q_PROPERTY(QString highlightedEventID READ highlightedEventIDText NOTIFY highlightedEventIDChanged)
    Q_PROPERTY(QString appVersion READ appVersionString CONSTANT)
    // While true the main window presents the share studio.
    Q_PROPERTY(bool hasShareRequest READ hasShareRequest NOTIFY shareRequestChanged)
    // A new id for every request, so that each opens a fresh studio.
    Q_PROPERTY(QString shareRequestID READ shareRequestID NOTIFY shareRequestChanged)
    Q_PROPERTY(bool keyringLocked READ keyringLocked NOTIFY keyringLockedChanged)

public:
    // How the model reaches the window system, which the core cannot see. The application installs it.
    struct WindowSystem {
        // Brings the first window whose identifier begins with the prefix forward; false when none is open.
        std::function<bool(const QString& identifierPrefix)> bringForward;
        std::function<void()> activateApplication;
    };

    // What the live core runs on: the shared secret store and rate service, the network, the clock of the
    // stream's back-off, the live-alert outlets and the bus that announces sleep.
    struct LiveServices {
        KeychainStore& keychain;
        FXService& rates;
        QNetworkAccessManager& network;
        Scheduler& scheduler;
        const Clock& clock;
        SaleFanOut::Outlets outlets;
        QDBusConnection sleepBus = QDBusConnection::systemBus();
        AdapterContext adapters = {};
        IconThumbnailer thumbnail = {};
        std::function<bool()> reducedMotion = [] { return false; };
        // Where the keyring's Secret Service tells whether it is locked.
        QDBusConnection keyringBus = QDBusConnection::sessionBus();
    };
    using RelayUnavailable = ::RelayUnavailable;
    using ExportRange = ::ExportRange;

    static constexpr int revisionDelayMSecs = 400;
    static constexpr std::chrono::hours exchangeRateInterval{6};

    // Registers the preference defaults, then opens the store: the file store, else an in-memory one with
    // `storeError` set.
    explicit AppModel(UserDefaults& defaults, QObject* parent = nullptr);
    // As above, then creates the pipeline, the fan-out and the relay client and watches for sleep.
    AppModel(UserDefaults& defaults, LiveServices services, QObject* parent = nullptr);
    ~AppModel() override;

    // Connects the relay stream, fills in missing app currencies and starts the exchange-rate loop; running
    // parts keep running when it runs again.
    QCoro::Task<> start();
    const RelayConnectionState& relayState() const { return m_relayState; }

    // Routes relay frames that arrived together; false leaves a frame unacknowledged so that the relay sends
    // it again.
    QCoro::Task<QList<bool>> handleRelayFrames(QList<RelayFrame> frames);
    // The one way drafts reach the store and the live reactions (frames, polls and backfills). False when
    // storing failed for a reason that may pass.
    QCoro::Task<bool> ingest(QList<SaleEventDraft> drafts, std::optional<QUuid> sourceID,
                             std::optional<QUuid> appID, bool announce);
    // As above for batches that arrived together: stored in one transaction, their new sales announced in
    // order, the widget snapshot rebuilt once, just after the answer. Answers for each batch.
    QCoro::Task<QList<bool>> ingest(QList<DraftBatch> batches, bool announce);

    QCoro::Task<RelayEndpoint> createRelayEndpoint(QString label);
    QCoro::Task<> saveForwardURLs(Source source, QString production, QString sandbox);
    QCoro::Task<> deleteSource(Source source);
    QCoro::Task<> deleteApp(TrackedApp app);

    // The stored sales of the period, oldest first; sandbox and test sales only when asked for. Throws
    // StoreError.
    QList<ExportRow> exportRows(ExportRange range, bool includeTest) const;
    // The same on any connection, for the range as it stands at `now`.
    static QList<ExportRow> exportRows(const StoreContext& context, ExportRange range, bool includeTest,
                                       const QDateTime& now, const Calendar& calendar);
    // Removes every app, source and sale, their relay endpoints, this device's relay identity and every
    // secret, then starts the core again so that the device registers anew. Goals, stored rates and
    // preferences stay. Polling is paused meanwhile.
    QCoro::Task<> eraseAllData();

    RelayClient& relay() const { return *m_relay; }
    RelayStream& relayStream() const { return *m_stream; }
    SaleFanOut& fanOut() const { return *m_fanOut; }
    // The fan-out, or none without the live core.
    SaleFanOut* liveFanOut() const { return m_fanOut.get(); }
    PollingService& poller() const { return *m_poller; }
    KeychainStore& keychain() const { return *m_keychain; }
    // The live core's network, which the screens' own requests share.
    QNetworkAccessManager& network() const { return *m_network; }
    const AdapterContext& adapters() const { return m_adapters; }
    // The clock and timers of the live core; none without it.
    Scheduler* scheduler() const { return m_scheduler; }
    // What stored times and the export's periods are measured from.
    const Clock& clock() const { return *m_clock; }

    UserDefaults& defaults() const { return m_defaults; }
    // The one store; screens read and write through its main context.
    Store& store() const { return *m_store; }

    // The exchange rates every screen converts with: the built-in table until the rate service answers.
    const FXRates& fxRates() const { return m_fxRates; }

    qint64 salesRevision() const { return m_salesRevision; }
    // One increment of salesRevision 0.4 s from now, unless one is already pending.
    void scheduleRevisionBump();

    const std::optional<QString>& storeError() const { return m_storeError; }

    std::optional<SidebarItem> sidebarSelection() const { return m_sidebarSelection; }
    // An item also clears the selected app.
    void selectSidebarItem(std::optional<SidebarItem> item);
    // By stored name; a name of no item selects none.
    Q_INVOKABLE void selectSidebarItem(const QString& name);

    const std::optional<QUuid>& sidebarAppID() const { return m_sidebarAppID; }
    // The sidebar item stays as it is.
    void setSidebarAppID(std::optional<QUuid> id);
    // Empty or unreadable text selects no app.
    Q_INVOKABLE void setSidebarAppID(const QString& idText);

    bool pendingAddApp() const { return m_pendingAddApp; }
    void setPendingAddApp(bool pending);

    const std::optional<QString>& highlightedEventID() const { return m_highlightedEventID; }
    void setHighlightedEventID(std::optional<QString> id);

    const std::optional<ShareRequest>& shareRequest() const { return m_shareRequest; }
    // Every assignment notifies, so a repeated share opens the studio afresh.
    void setShareRequest(std::optional<ShareRequest> request);
    Q_INVOKABLE void clearShareRequest() { setShareRequest(std::nullopt); }

    void setWindowSystem(WindowSystem windows) { m_windows = std::move(windows); }
    // Reopens the main window when it is closed; installed by the tray item.
    void setOpenMainWindowAction(std::function<void()> action);
    // Brings the main window forward, or reopens it, and activates the application.
    Q_INVOKABLE void openMainWindow();

    // Share one stored sale or today's recap: the main window comes forward first, then `shareRequest` is
    // set, so the studio opens over a visible window.
    void shareSale(const SaleEvent& sale);
    Q_INVOKABLE void shareRecap();
    // Points the island's and the notifications' open and share actions at the model. Each holds the model
    // weakly and does nothing once it is gone.
    void wireFanOut(IslandActions& island, NotificationActions& notifications);

    // Rebuilds and writes the widget snapshot with the current rates; nothing without the live core.
    void refreshWidgetSnapshot();

    // "<short version> (<build>)".
    static QString appVersionString();

    // The desktop keyring is locked: nothing can be read from it, so deliveries wait at the relay.
    bool keyringLocked() const;
    // Asks the keyring to unlock, with its own prompt; the stream connects again once it is unlocked.
    Q_INVOKABLE void unlockKeyring();

    // What the Diagnostics tab shows; with `includeLogs` the recent log is read off the main thread.
    // Throws nothing.
    QCoro::Task<DiagnosticsReport> buildDiagnostics(bool includeLogs);

signals:
    void fxRatesChanged();
    void salesRevisionChanged();
    void sidebarSelectionChanged();
    void sidebarAppIDChanged();
    void pendingAddAppChanged();
    void highlightedEventIDChanged();
    void openMainWindowActionChanged();
    void shareRequestChanged();
    void relayStateChanged();
    void keyringLockedChanged();

private:
    QString storeErrorText() const { return m_storeError.value_or(QString()); }
    QString sidebarSelectionText() const;
    QString sidebarAppIDText() const;
    QString highlightedEventIDText() const { return m_highlightedEventID.value_or(QString()); }
    bool hasShareRequest() const { return m_shareRequest.has_value(); }
    QString shareRequestID() const { return m_shareRequest ? m_shareRequest->id.toString() : QString(); }
    void setRelayState(RelayConnectionState state);
    // The widget snapshot and the revision after stored sales, once for every batch stored until it runs:
    // the frames of a batch are acknowledged meanwhile.
    void refreshAggregatesSoon();
    void openIslandItem(const IslandItem& item);
    void shareIslandItem(const IslandItem& item);
    void openNotifiedSale(const QString& saleID);
    void shareNotifiedSale(const QString& saleID);
    // Today's recap from the fan-out's snapshot of this moment; it is not rebuilt for the share.
    RecapShare recapShare() const;
    void presentShare(ShareRequest request);
    QCoro::Task<> exchangeRateLoop(std::shared_ptr<bool> alive);

    UserDefaults& m_defaults;
    std::unique_ptr<Store> m_store;
    FXRates m_fxRates = FXRates::fallback();
    qint64 m_salesRevision = 0;
    QTimer m_revisionTimer;
    std::optional<QString> m_storeError;
    std::optional<SidebarItem> m_sidebarSelection = SidebarItem::myTree;
    std::optional<QUuid> m_sidebarAppID;
    bool m_pendingAddApp = false;
    std::optional<QString> m_highlightedEventID;
    std::optional<ShareRequest> m_shareRequest;
    std::function<void()> m_openMainWindowAction;
    WindowSystem m_windows;

    // The live core; none without LiveServices.
    FXService* m_rates = nullptr;
    Scheduler* m_scheduler = nullptr;
    KeychainStore* m_keychain = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    const Clock* m_clock = &Clock::system();
    AdapterContext m_adapters;
    RelayConnectionState m_relayState;
    std::unique_ptr<EventPipeline> m_pipeline;
    std::unique_ptr<SaleFanOut> m_fanOut;
    std::unique_ptr<RelayClient> m_relay;
    std::unique_ptr<RelayStream> m_stream;
    std::unique_ptr<RelayFrameRouter> m_router;
    std::unique_ptr<RelaySourceOperations> m_sources;
    std::unique_ptr<SleepWatcher> m_sleep;
    std::unique_ptr<KeyringLock> m_keyringLock;
    std::unique_ptr<PollingService> m_poller;
    bool m_exchangeRatesStarted = false;
    bool m_aggregatesRefreshPosted = false;
    // What the batches stored since the widget snapshot was last refreshed: the ids of their new sales, and
    // whether that was all they changed.
    QStringList m_snapshotAddedSales;
    bool m_snapshotAddedOnly = true;
    std::coroutine_handle<> m_exchangeRateSleeper;
    // Cleared when the model goes, so that its loops end instead of touching it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
