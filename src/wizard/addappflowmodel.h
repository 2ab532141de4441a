#pragma once

#include "core/appmodel.h"
#include "core/relay/relayendpoint.h"
#include "model/providerkind.h"
#include "model/recordenums.h"
#include "model/source.h"
#include "model/trackedapp.h"
#include "platform/uuidtext.h"
#include "providers/keyaudit.h"
#include "wizard/identityhosts.h"
#include "wizard/identityinput.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <qcorotask.h>

class LookupCancellation;
struct ResolvedIdentity;

// The add-app wizard's one state object, alive as long as its sheet: what the user enters, the step on
// screen and the records made on the way (a new app, one draft source per connect round). Every change of a
// record is written to the store at once. Work that waits (a lookup, an endpoint, a save, a key check)
// belongs to a generation: a result that arrives after Back, Cancel, a newer request or the model's end
// changes nothing, and what it made is deleted.
class AddAppFlowModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Set once, before the component completes.
    Q_PROPERTY(AppModel* model READ appModel WRITE setAppModel NOTIFY appModelChanged)
    // Upper-case UUID text of the app to add providers to; empty for a new app. Set once.
    Q_PROPERTY(QString appID READ appIDText WRITE setAppIDText NOTIFY appIDChanged)
    Q_PROPERTY(Step step READ step NOTIFY stepChanged)
    Q_PROPERTY(QVariantList steps READ stepValues NOTIFY appIDChanged)
    Q_PROPERTY(bool forward READ forward NOTIFY forwardChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QByteArray iconData READ iconDataBytes NOTIFY iconDataChanged)
    Q_PROPERTY(QUrl iconSourceURL READ iconSourceURLValue NOTIFY iconSourceURLChanged)
    Q_PROPERTY(QString platform READ platformText WRITE setPlatformText NOTIFY platformChanged)
    Q_PROPERTY(QUrl url READ urlValue NOTIFY urlChanged)
    Q_PROPERTY(bool isResolving READ isResolving NOTIFY isResolvingChanged)
    Q_PROPERTY(QString resolveMessage READ resolveMessageText NOTIFY resolveMessageChanged)
    Q_PROPERTY(QStringList selectedProviders READ selectedProviderNames NOTIFY selectedProvidersChanged)
    Q_PROPERTY(QString provider READ providerName NOTIFY providerChanged)
    Q_PROPERTY(QStringList pendingProviders READ pendingProviderNames NOTIFY pendingProvidersChanged)
    Q_PROPERTY(int connectRoundIndex READ connectRoundIndex NOTIFY connectRoundChanged)
    Q_PROPERTY(int connectRoundTotal READ connectRoundTotal NOTIFY connectRoundChanged)
    Q_PROPERTY(QString mode READ modeText WRITE setModeText NOTIFY modeChanged)
    Q_PROPERTY(QUrl endpointURL READ endpointURL NOTIFY endpointChanged)
    Q_PROPERTY(QUrl sandboxURL READ sandboxURL NOTIFY endpointChanged)
    // False while the relay serves the endpoint's URL only as a placeholder.
    Q_PROPERTY(bool endpointIsLive READ endpointIsLive NOTIFY endpointChanged)
    Q_PROPERTY(QString endpointError READ endpointErrorText NOTIFY endpointErrorChanged)
    Q_PROPERTY(bool isCreatingEndpoint READ isCreatingEndpoint NOTIFY isCreatingEndpointChanged)
    Q_PROPERTY(QString signingSecret READ signingSecret WRITE setSigningSecret NOTIFY signingSecretChanged)
    Q_PROPERTY(QString forwardProduction READ forwardProduction WRITE setForwardProduction NOTIFY
                   forwardProductionChanged)
    Q_PROPERTY(
        QString forwardSandbox READ forwardSandbox WRITE setForwardSandbox NOTIFY forwardSandboxChanged)
    Q_PROPERTY(QString apiKey READ apiKey WRITE setAPIKey NOTIFY apiKeyChanged)
    // The address in a service-account key's text; empty without one.
    Q_PROPERTY(QString serviceAccountEmail READ serviceAccountEmailText NOTIFY apiKeyChanged)
    Q_PROPERTY(QVariantMap extras READ extrasMap WRITE setExtrasMap NOTIFY extrasChanged)
    // The verdict's case name ("verifiedReadOnly", "rejected", …) and explanation; empty without a verdict.
    Q_PROPERTY(QString auditCase READ auditCase NOTIFY auditChanged)
    Q_PROPERTY(QString auditExplanation READ auditExplanation NOTIFY auditChanged)
    Q_PROPERTY(bool isAuditing READ isAuditing NOTIFY isAuditingChanged)
    Q_PROPERTY(QString connectError READ connectErrorText NOTIFY connectErrorChanged)
    Q_PROPERTY(QString colorHex READ colorHex WRITE setColorHex NOTIFY colorHexChanged)
    Q_PROPERTY(QString suggestedHex READ suggestedHexText NOTIFY suggestedHexChanged)
    Q_PROPERTY(QStringList connectedProviders READ connectedProviderNames NOTIFY connectedProvidersChanged)
    Q_PROPERTY(bool addingToExistingApp READ addingToExistingApp NOTIFY appIDChanged)
    // Upper-case UUID text of the app record once there is one (new or existing); empty before.
    Q_PROPERTY(QString trackedAppID READ trackedAppIDText NOTIFY trackedAppChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY derivedChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY derivedChanged)
    Q_PROPERTY(QUrl webhookURL READ webhookURLValue NOTIFY derivedChanged)
    // Upper-case UUID text of the round's draft source; empty without one.
    Q_PROPERTY(QString currentSourceID READ currentSourceIDText NOTIFY derivedChanged)

public:
    enum class Step { identity, provider, connect, color, done };
    Q_ENUM(Step)

    struct ConnectRound {
        int index = 1;
        int total = 1;
        bool operator==(const ConnectRound&) const = default;
    };

    static constexpr int iconPixels = 512;
    static constexpr int resolveDelayMSecs = 450;
    static constexpr int secretSettleMSecs = 500;
    static constexpr int backfillDays = 90;
    static constexpr int webhookTokenBytes = 24;
    static constexpr qint64 keyFileLimitBytes = 64000;

    // For QML: set `model` (and `appID` for an existing app) before the component completes.
    explicit AddAppFlowModel(QObject* parent = nullptr);
    // A wizard for a new app (no app) or for adding providers to an existing one.
    AddAppFlowModel(AppModel& model, std::optional<TrackedApp> app, IdentityHosts hosts = {},
                    QObject* parent = nullptr);
    ~AddAppFlowModel() override;

    void classBegin() override {}
    void componentComplete() override;

    Step step() const { return m_step; }
    QList<Step> steps() const;
    bool forward() const { return m_forward; }
    const QString& input() const { return m_input; }
    // Classifies the text and resolves it, as resolveIdentity does.
    void setInput(const QString& input);
    const QString& name() const { return m_name; }
    void setName(const QString& name);
    const std::optional<QByteArray>& iconData() const { return m_iconData; }
    const std::optional<QUrl>& iconSourceURL() const { return m_iconSourceURL; }
    AppPlatform platform() const { return m_platform; }
    void setPlatform(AppPlatform platform);
    const std::optional<QUrl>& url() const { return m_url; }
    bool isResolving() const { return m_isResolving; }
    const std::optional<QString>& resolveMessage() const { return m_resolveMessage; }
    const QList<ProviderKind>& selectedProviders() const { return m_selectedProviders; }
    std::optional<ProviderKind> provider() const { return m_provider; }
    const QList<ProviderKind>& pendingProviders() const { return m_pendingProviders; }
    ConnectRound connectRound() const { return m_connectRound; }
    SourceMode mode() const { return m_mode; }
    void setMode(SourceMode mode);
    const std::optional<RelayEndpoint>& endpoint() const { return m_endpoint; }
    // The round's relay endpoint as the relay made it; an endpoint that is not live shows a warning.
    void setEndpoint(std::optional<RelayEndpoint> endpoint);
    const std::optional<QString>& endpointError() const { return m_endpointError; }
    bool isCreatingEndpoint() const { return m_isCreatingEndpoint; }
    const QString& signingSecret() const { return m_signingSecret; }
    // The draft's keychain item follows the text once typing pauses; clearing it deletes the item.
    void setSigningSecret(const QString& secret);
    const QString& forwardProduction() const { return m_forwardProduction; }
    void setForwardProduction(const QString& url);
    const QString& forwardSandbox() const { return m_forwardSandbox; }
    void setForwardSandbox(const QString& url);
    const QString& apiKey() const { return m_apiKey; }
    void setAPIKey(const QString& key);
    const QMap<QString, QString>& extras() const { return m_extras; }
    void setExtras(const QMap<QString, QString>& extras);
    const std::optional<KeyAudit>& audit() const { return m_audit; }
    void setAudit(std::optional<KeyAudit> audit);
    bool isAuditing() const { return m_isAuditing; }
    const std::optional<QString>& connectError() const { return m_connectError; }
    const QString& colorHex() const { return m_colorHex; }
    void setColorHex(const QString& hex);
    const std::optional<QString>& suggestedHex() const { return m_suggestedHex; }
    const std::optional<TrackedApp>& app() const { return m_app; }
    const std::optional<Source>& currentSource() const { return m_currentSource; }
    const QList<ProviderKind>& connectedProviders() const { return m_connectedProviders; }
    bool addingToExistingApp() const { return m_addingToExistingApp; }

    // `extras` trimmed, blank values left out.
    QMap<QString, QString> cleanedExtras() const;
    bool canContinue() const;
    // False on the first step and where the step before is a connect round that was already saved (colour,
    // and done for an existing app).
    bool canGoBack() const;
    std::optional<QUrl> webhookURL() const;
    std::optional<QUuid> currentSourceID() const;

    void toggleProvider(ProviderKind provider);
    Q_INVOKABLE void toggleProvider(const QString& providerName);
    // Starts resolving `input`: a plain name at once, a link after a pause, replacing any lookup under way.
    Q_INVOKABLE void resolveIdentity();
    // The icon as a 512-pixel PNG, its colour suggested and chosen; unreadable bytes only set a message.
    Q_INVOKABLE void importIcon(const QByteArray& bytes, const QUrl& sourceURL = {});
    // A chosen or dropped file, read off the main thread and imported; a file that is no regular file of
    // at most 10 MB only sets the unreadable-image message. A URL that is not a local file sets it too:
    // nothing is downloaded.
    Q_INVOKABLE void importIconFile(const QUrl& fileURL);
    // What a drop on the icon well gives: "text/uri-list" for a local file first, else the first image type
    // it carries (a browser drags the picture's data beside its web address), else nothing.
    Q_INVOKABLE QString iconDropFormat(const QList<QUrl>& urls, const QStringList& formats) const;
    // A drop without a local file or image data: nothing is downloaded, the message row says so.
    Q_INVOKABLE void refuseIconDrop();
    // A colour from the system picker, without its opacity.
    Q_INVOKABLE void setCustomColor(const QColor& color);
    Q_INVOKABLE void next();
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void addAnotherProvider();
    // Removes the draft and a new app left without sources; the sheet closes afterwards.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void auditKey();
    // A chosen service-account key file becomes the key, read off the main thread: only a regular file
    // under `keyFileLimitBytes`; anything else changes nothing.
    Q_INVOKABLE void importKeyFile(const QUrl& fileURL);
    // One extra field's text, an empty one kept; the verdict goes, since it judged the old extras.
    Q_INVOKABLE void setExtra(const QString& key, const QString& value);
    // The connect step drops a verdict once what it judged is edited.
    Q_INVOKABLE void clearAudit() { setAudit(std::nullopt); }

    // The operations behind the invokables, for callers that wait.
    QCoro::Task<> runNext();
    QCoro::Task<> runAuditKey();
    QCoro::Task<> runImportKeyFile(QUrl fileURL);
    QCoro::Task<> applyResolution(IdentityInput input);
    QCoro::Task<> createEndpoint();
    QCoro::Task<bool> saveConnection();
    // The app record, made and stored on first use.
    TrackedApp createTrackedApp();
    void discardDraftSource();
    // Deletes an abandoned round's keychain items and relay endpoint ("dev-" endpoints stay); failures are
    // ignored. Holds the model weakly.
    static QCoro::Task<> discardConnection(QPointer<AppModel> model, QStringList accounts,
                                           std::optional<QString> endpointID);

signals:
    void appModelChanged();
    void appIDChanged();
    void stepChanged();
    void forwardChanged();
    void inputChanged();
    void nameChanged();
    void iconDataChanged();
    void iconSourceURLChanged();
    void platformChanged();
    void urlChanged();
    void isResolvingChanged();
    void resolveMessageChanged();
    void selectedProvidersChanged();
    void providerChanged();
    void pendingProvidersChanged();
    void connectRoundChanged();
    void modeChanged();
    void endpointChanged();
    void endpointErrorChanged();
    void isCreatingEndpointChanged();
    void signingSecretChanged();
    void forwardProductionChanged();
    void forwardSandboxChanged();
    void apiKeyChanged();
    void extrasChanged();
    void auditChanged();
    void isAuditingChanged();
    void connectErrorChanged();
    void colorHexChanged();
    void suggestedHexChanged();
    void connectedProvidersChanged();
    void trackedAppChanged();
    // canContinue, canGoBack, webhookURL and currentSourceID may have changed.
    void derivedChanged();

private:
    template <typename T> void assign(T& field, T value, void (AddAppFlowModel::*changed)());
    void setUp(std::optional<TrackedApp> app);
    void setStep(Step step);
    void setForward(bool forward);
    void setResolving(bool resolving);
    void setResolveMessage(std::optional<QString> message);
    void setIdentity(const ResolvedIdentity& identity);
    void cancelLookup();
    // Ends a Next under way: whatever it awaits no longer moves the wizard.
    void abandonNext();
    QCoro::Task<> resolveAfterPause(IdentityInput input, quint64 generation);
    void clearRoundFields();
    void setConnectError(std::optional<QString> error);
    // Writes or deletes the draft's signing-secret item to match the typed secret.
    void storeDraftSecret();
    QCoro::Task<> requestEndpoint(quint64 round);
    QCoro::Task<> importIconAsync(QByteArray bytes, std::optional<QUrl> sourceURL);
    QCoro::Task<> importIconFileAsync(QUrl fileURL);
    bool isCurrentRound(quint64 round) const { return round == m_roundGeneration; }
    // Writes the keychain item, or deletes it without a value; false, with connectError set, when the
    // keyring refuses, and false when the round was given up meanwhile.
    QCoro::Task<bool> storeItem(QString account, std::optional<QString> value, quint64 round);
    void startBackfill(const QUuid& sourceID);
    // Sets the fields of the draft source this round owns, keeping what the pipeline stored on it since
    // (a test sale's status and time); false, with connectError set, when the store refuses.
    bool writeSource(const std::function<void(Source&)>& change);
    void saveColor();

    // QML adapters.
    AppModel* appModel() const { return m_model; }
    void setAppModel(AppModel* model);
    QString appIDText() const;
    void setAppIDText(const QString& id);
    QVariantList stepValues() const;
    QByteArray iconDataBytes() const { return m_iconData.value_or(QByteArray()); }
    QUrl iconSourceURLValue() const { return m_iconSourceURL.value_or(QUrl()); }
    QString platformText() const;
    void setPlatformText(const QString& text);
    QUrl urlValue() const { return m_url.value_or(QUrl()); }
    QString resolveMessageText() const { return m_resolveMessage.value_or(QString()); }
    QStringList selectedProviderNames() const;
    QString providerName() const;
    QStringList pendingProviderNames() const;
    int connectRoundIndex() const { return m_connectRound.index; }
    int connectRoundTotal() const { return m_connectRound.total; }
    QString modeText() const;
    void setModeText(const QString& text);
    QUrl endpointURL() const { return m_endpoint ? m_endpoint->url : QUrl(); }
    QUrl sandboxURL() const { return m_endpoint ? m_endpoint->sandboxURL() : QUrl(); }
    bool endpointIsLive() const { return m_endpoint && m_endpoint->isLive; }
    QString endpointErrorText() const { return m_endpointError.value_or(QString()); }
    QVariantMap extrasMap() const;
    void setExtrasMap(const QVariantMap& extras);
    QString serviceAccountEmailText() const;
    QString auditCase() const;
    QString auditExplanation() const { return m_audit ? m_audit->explanation() : QString(); }
    QString connectErrorText() const { return m_connectError.value_or(QString()); }
    QString suggestedHexText() const { return m_suggestedHex.value_or(QString()); }
    QStringList connectedProviderNames() const;
    QUrl webhookURLValue() const { return webhookURL().value_or(QUrl()); }
    QString currentSourceIDText() const;
    QString trackedAppIDText() const { return m_app ? uuidText(m_app->id) : QString(); }

    QPointer<AppModel> m_model;
    IdentityHosts m_hosts;
    std::optional<QUuid> m_pendingAppID; // QML: the app to load at componentComplete
    bool m_isSetUp = false;

    Step m_step = Step::identity;
    bool m_forward = true;
    QString m_input;
    QString m_name;
    std::optional<QByteArray> m_iconData;
    std::optional<QUrl> m_iconSourceURL;
    AppPlatform m_platform = AppPlatform::web;
    std::optional<QUrl> m_url;
    bool m_isResolving = false;
    std::optional<QString> m_resolveMessage;
    QList<ProviderKind> m_selectedProviders;
    std::optional<ProviderKind> m_provider;
    QList<ProviderKind> m_pendingProviders;
    ConnectRound m_connectRound;
    SourceMode m_mode = SourceMode::webhookOnly;
    std::optional<RelayEndpoint> m_endpoint;
    std::optional<QString> m_endpointError;
    bool m_isCreatingEndpoint = false;
    QString m_signingSecret;
    QString m_forwardProduction;
    QString m_forwardSandbox;
    QString m_apiKey;
    QMap<QString, QString> m_extras;
    std::optional<KeyAudit> m_audit;
    bool m_isAuditing = false;
    std::optional<QString> m_connectError;
    QString m_colorHex;
    std::optional<QString> m_suggestedHex;
    std::optional<TrackedApp> m_app;
    std::optional<Source> m_currentSource;
    QList<ProviderKind> m_connectedProviders;
    bool m_addingToExistingApp = false;

    // Moves on with every new lookup, so that an older one writes nothing.
    quint64 m_lookupGeneration = 0;
    std::shared_ptr<LookupCancellation> m_lookup;
    // Moves on whenever a round's draft goes or another starts, so that late answers change nothing.
    quint64 m_roundGeneration = 0;
    // Moves on with every check and every change of what is checked.
    quint64 m_auditGeneration = 0;
    // Moves on with every imported icon, so that only the latest one lands.
    quint64 m_iconGeneration = 0;
    // Moves on with Back, Cancel and adding another provider, so that a Next under way stops.
    quint64 m_stepGeneration = 0;
    bool m_nextRunning = false;
    QTimer m_secretTimer;
};

// Stores the value and notifies, unless it is what is stored already.
template <typename T> void AddAppFlowModel::assign(T& field, T value, void (AddAppFlowModel::*changed)()) {
    if (field == value)
        return;
    field = std::move(value);
    emit(this->*changed)();
    emit derivedChanged();
}
