// The wizard's steps, its identity and its app record; the connect rounds are in addappflowconnect.cpp.
#include "wizard/addappflowmodel.h"

#include "core/appmodel.h"
#include "design/swatch.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/uuidtext.h"
#include "providers/providercapabilities.h"
#include "providers/webhook/blanktrim.h"
#include "shared/widget/hexcolor.h"
#include "wizard/appidentityresolver.h"
#include "wizard/iconfile.h"
#include "wizard/iconimage.h"
#include "wizard/lookupcancellation.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTimer>

#include <exception>

namespace {

const QString unreachableMessage = QStringLiteral("Couldn't reach that page. Add a name and icon manually.");
const QString nothingFoundMessage = QStringLiteral("Couldn't find details. Add a name and icon manually.");
const QString unreadableImageMessage = QStringLiteral("That file isn't an image we can read.");

QStringList providerNames(const QList<ProviderKind>& providers) {
    QStringList names;
    for (ProviderKind provider : providers)
        names.append(storedText(provider));
    return names;
}

// An empty png means the bytes could not be decoded, and then there is no colour either. A picture
// may also decode without yielding a colour.
struct PNGAndColor {
    std::optional<QByteArray> png;
    std::optional<QString> color;
};

// A plain function, not a coroutine: g++ 12 destroys a coroutine's parameters twice when a lambda in its
// body copies them.
QFuture<PNGAndColor> decodeIcon(const QByteArray& bytes) {
    return QtConcurrent::run([bytes] {
        // The colour is taken from the reduced picture, so its cost does not grow with the size of
        // the original.
        PNGAndColor result{downscaledPNG(bytes, AddAppFlowModel::iconPixels), std::nullopt};
        if (result.png)
            result.color = dominantColorHex(*result.png);
        return result;
    });
}

QFuture<std::optional<QByteArray>> readIconFileAsync(const QString& path) {
    return QtConcurrent::run([path] { return readIconFile(path); });
}

} // namespace

// The constructor QML uses. The object stays without a model until its properties are assigned and
// componentComplete() runs.
AddAppFlowModel::AddAppFlowModel(QObject* parent)
    : QObject(parent) {
    m_secretTimer.setSingleShot(true);
    m_secretTimer.setInterval(secretSettleMSecs);
    connect(&m_secretTimer, &QTimer::timeout, this, &AddAppFlowModel::storeDraftSecret);
}

AddAppFlowModel::AddAppFlowModel(AppModel& model, std::optional<TrackedApp> app, IdentityHosts hosts,
                                 QObject* parent)
    : AddAppFlowModel(parent) {
    // The model has to be in place before setUp(), which reads the store through it.
    m_model = &model;
    m_hosts = std::move(hosts);
    setUp(std::move(app));
}

AddAppFlowModel::~AddAppFlowModel() {
    // The aborted request may resume its lookup right here; moving on first makes it write nothing.
    ++m_lookupGeneration;
    if (m_lookup)
        m_lookup->cancel();
}

// Called by QML once all properties are set, so the order in which the model and the app ID are
// assigned does not matter. An object built with a model is already set up and is left alone.
void AddAppFlowModel::componentComplete() {
    if (!m_model || m_isSetUp)
        return;
    std::optional<TrackedApp> app;
    if (m_pendingAppID) {
        try {
            app = m_model->store().mainContext().app(*m_pendingAppID);
        } catch (const std::exception&) {
            // An app that cannot be read is added as a new one.
        }
    }
    setUp(std::move(app));
}

// Chooses between the two ways through the wizard. A new app starts with the next colour no other
// app uses. An existing app brings its name, icon, colour and connected providers and starts at
// the provider step. After this, setAppModel() and setAppIDText() have no effect.
void AddAppFlowModel::setUp(std::optional<TrackedApp> app) {
    m_isSetUp = true;
    StoreContext& records = m_model->store().mainContext();
    QStringList taken;
    try {
        for (const TrackedApp& existing : records.apps())
            taken.append(existing.colorHex);
    } catch (const std::exception&) {
        // Counted as no apps.
    }
    if (!app) {
        m_colorHex = nextFreeSwatch(taken);
        emit colorHexChanged();
        return;
    }
    m_colorHex = app->colorHex;
    m_addingToExistingApp = true;
    m_name = app->name;
    m_iconData = app->iconData;
    m_platform = app->platform();
    try {
        for (const Source& source : records.sources(app->id))
            m_connectedProviders.append(source.provider());
    } catch (const std::exception&) {
        // Connected providers are only marks on the provider step.
    }
    m_app = std::move(app);
    m_step = Step::provider;
    // The signals come after all fields are set, so a handler that reads several of them sees no
    // mixture of old and new.
    emit appIDChanged();
    emit stepChanged();
    emit colorHexChanged();
    emit nameChanged();
    emit iconDataChanged();
    emit platformChanged();
    emit connectedProvidersChanged();
    emit derivedChanged();
}

// The order of the steps, which canGoBack() and goBack() use to find the previous one. An existing
// app already has its identity and colour, so those two steps are left out.
QList<AddAppFlowModel::Step> AddAppFlowModel::steps() const {
    if (m_addingToExistingApp)
        return {Step::provider, Step::connect, Step::done};
    return {Step::identity, Step::provider, Step::connect, Step::color, Step::done};
}

void AddAppFlowModel::setStep(Step step) {
    assign(m_step, step, &AddAppFlowModel::stepChanged);
}

void AddAppFlowModel::setForward(bool forward) {
    assign(m_forward, forward, &AddAppFlowModel::forwardChanged);
}

void AddAppFlowModel::setInput(const QString& input) {
    if (input == m_input)
        return;
    assign(m_input, input, &AddAppFlowModel::inputChanged);
    resolveIdentity();
}

void AddAppFlowModel::setName(const QString& name) {
    assign(m_name, name, &AddAppFlowModel::nameChanged);
}

void AddAppFlowModel::setPlatform(AppPlatform platform) {
    assign(m_platform, platform, &AddAppFlowModel::platformChanged);
}

void AddAppFlowModel::setResolving(bool resolving) {
    assign(m_isResolving, resolving, &AddAppFlowModel::isResolvingChanged);
}

void AddAppFlowModel::setResolveMessage(std::optional<QString> message) {
    assign(m_resolveMessage, std::move(message), &AddAppFlowModel::resolveMessageChanged);
}

void AddAppFlowModel::setColorHex(const QString& hex) {
    assign(m_colorHex, hex, &AddAppFlowModel::colorHexChanged);
}

// Trims the values and drops those that end up empty: " 123 " becomes "123", while a value of
// spaces disappears. A required field filled with blanks therefore counts as missing in
// canContinue().
QMap<QString, QString> AddAppFlowModel::cleanedExtras() const {
    QMap<QString, QString> cleaned;
    for (auto it = m_extras.cbegin(); it != m_extras.cend(); ++it) {
        const QString value = it.value().trimmed();
        if (!value.isEmpty())
            cleaned.insert(it.key(), value);
    }
    return cleaned;
}

// Decides whether Next is enabled. A running Next blocks it in every step, which keeps a second
// click from starting the same work again.
bool AddAppFlowModel::canContinue() const {
    if (m_nextRunning)
        return false;
    switch (m_step) {
    case Step::identity:
        return !trimmedOfBlanks(m_name).toString().isEmpty() && !m_isResolving;
    case Step::provider:
        return !m_selectedProviders.isEmpty() && !m_isCreatingEndpoint;
    case Step::connect: {
        if (!m_provider)
            return false;
        // Without an endpoint the provider has nowhere to send events, so only a source that is
        // polled with a key can go on.
        if (!m_endpoint && m_mode != SourceMode::apiOnly)
            return false;
        const ProviderCapabilities caps = capabilities(*m_provider);
        if (m_mode != SourceMode::apiOnly && caps.webhookNeedsSecret &&
            trimmedOfBlanks(m_signingSecret).isEmpty())
            return false;
        if (m_mode != SourceMode::webhookOnly) {
            // The key must have been checked, but any verdict other than a rejection is accepted.
            if (!m_audit || std::holds_alternative<KeyAudit::Rejected>(m_audit->verdict))
                return false;
            const QMap<QString, QString> cleaned = cleanedExtras();
            for (const ExtraField& field : caps.apiExtraFields) {
                if (!field.optional && !cleaned.contains(field.key))
                    return false;
            }
        }
        // A check still under way holds Next back in every mode, webhook-only included.
        return !m_isAuditing;
    }
    case Step::color:
    case Step::done:
        return true;
    }
    return false;
}

bool AddAppFlowModel::canGoBack() const {
    const QList<Step> list = steps();
    const qsizetype at = list.indexOf(m_step);
    // Covers both the first step and a step that is not in the list, for which indexOf() gives -1.
    if (at <= 0)
        return false;
    // The connect round before these steps is saved: its page could not save again, and Back once more
    // would make a second source of a connected provider.
    return list[at - 1] != Step::connect || m_currentSource.has_value();
}

void AddAppFlowModel::toggleProvider(ProviderKind provider) {
    QList<ProviderKind> selected = m_selectedProviders;
    // removeOne() tells whether the provider was selected. New ones go to the end, so the order of
    // selection is the order of the connect rounds.
    if (!selected.removeOne(provider))
        selected.append(provider);
    assign(m_selectedProviders, std::move(selected), &AddAppFlowModel::selectedProvidersChanged);
}

void AddAppFlowModel::toggleProvider(const QString& providerName) {
    if (const auto provider = fromStoredText<ProviderKind>(providerName))
        toggleProvider(*provider);
}

void AddAppFlowModel::cancelLookup() {
    // Raised before the cancel, as in the destructor: the aborted request may resume at once and
    // must already find itself outdated.
    ++m_lookupGeneration;
    if (m_lookup)
        m_lookup->cancel();
    m_lookup.reset();
    // The lookup that is given up cannot clear this itself: it writes nothing once superseded.
    setResolving(false);
}

// Runs on each change of the input and gives up the lookup for the previous text. Plain text
// becomes the name at once, an address is looked up after a pause, and input that is neither
// changes nothing further.
void AddAppFlowModel::resolveIdentity() {
    cancelLookup();
    const std::optional<IdentityInput> input = classifyIdentityInput(m_input, m_hosts);
    if (!input)
        return;
    if (const auto* plain = std::get_if<IdentityInput::Name>(&input->value)) {
        setName(plain->text);
        setResolveMessage(std::nullopt);
        return;
    }
    m_lookup = std::make_shared<LookupCancellation>();
    resolveAfterPause(*input, m_lookupGeneration);
}

// Waits until typing has stopped. Each further change raises the generation, so of several pending
// pauses only the last one goes on to the network.
QCoro::Task<> AddAppFlowModel::resolveAfterPause(IdentityInput input, quint64 generation) {
    QPointer<AddAppFlowModel> self(this);
    QTimer pause;
    pause.setSingleShot(true);
    pause.start(resolveDelayMSecs);
    co_await pause;
    if (!self || self->m_lookupGeneration != generation)
        co_return;
    co_await self->applyResolution(std::move(input));
}

QCoro::Task<> AddAppFlowModel::applyResolution(IdentityInput input) {
    QPointer<AddAppFlowModel> self(this);
    if (!m_model)
        co_return;
    // resolveIdentity() normally provides this; a direct call gets its own, so that cancelLookup()
    // can stop it as well.
    if (!m_lookup)
        m_lookup = std::make_shared<LookupCancellation>();
    const quint64 generation = m_lookupGeneration;
    const IdentitySession session{m_model->network(), m_hosts, std::chrono::seconds(10), m_lookup};
    setResolving(true);
    setResolveMessage(std::nullopt);

    // Stays empty both when the request throws and when it finds nothing, and both cases show the
    // same message.
    std::optional<ResolvedIdentity> found;
    try {
        if (const auto* store = std::get_if<IdentityInput::AppStore>(&input.value))
            found = co_await AppIdentityResolver::lookupAppStore(store->id, store->url, session);
        else if (const auto* play = std::get_if<IdentityInput::GooglePlay>(&input.value))
            found = co_await AppIdentityResolver::resolveGooglePlay(play->url, session);
        else if (const auto* site = std::get_if<IdentityInput::Website>(&input.value))
            found = co_await AppIdentityResolver::resolveWebsite(site->url, session);
    } catch (const std::exception&) {
        // Reported below, unless a newer lookup has taken over.
    }
    if (!self || self->m_lookupGeneration != generation)
        co_return;
    if (!found) {
        setResolveMessage(unreachableMessage);
    } else {
        if (found->name && !found->name->isEmpty())
            setName(*found->name);
        if (found->iconData) {
            // Waiting for the icon keeps the resolving flag on, and with it Next disabled, until
            // the picture is decoded. A newer lookup may start meanwhile, so the generation is
            // compared once more before the rest is applied.
            co_await importIconAsync(*found->iconData, found->iconSourceURL);
            if (!self || self->m_lookupGeneration != generation)
                co_return;
        }
        setPlatform(found->platform);
        assign(m_url, found->url, &AddAppFlowModel::urlChanged);
        // Shown only when neither a name nor an icon came back. If there was an icon that could
        // not be decoded, the message set by importIconAsync() stays.
        if (!found->name && !found->iconData)
            setResolveMessage(nothingFoundMessage);
    }
    setResolving(false);
}

void AddAppFlowModel::importIcon(const QByteArray& bytes, const QUrl& sourceURL) {
    importIconAsync(bytes, sourceURL.isEmpty() ? std::nullopt : std::optional<QUrl>(sourceURL));
}

// Decodes off the main thread and applies the result only if no later import has started. Bytes
// that cannot be read leave the previous icon, its source and the colour as they were.
QCoro::Task<> AddAppFlowModel::importIconAsync(QByteArray bytes, std::optional<QUrl> sourceURL) {
    QPointer<AddAppFlowModel> self(this);
    const quint64 generation = ++m_iconGeneration;
    const PNGAndColor decoded = co_await decodeIcon(bytes);
    if (!self || self->m_iconGeneration != generation)
        co_return;
    if (!decoded.png) {
        setResolveMessage(unreadableImageMessage);
        co_return;
    }
    assign(m_iconData, decoded.png, &AddAppFlowModel::iconDataChanged);
    assign(m_iconSourceURL, sourceURL, &AddAppFlowModel::iconSourceURLChanged);
    // A picture without a usable colour keeps the colour chosen so far.
    if (decoded.color) {
        assign(m_suggestedHex, decoded.color, &AddAppFlowModel::suggestedHexChanged);
        setColorHex(*decoded.color);
    }
}

void AddAppFlowModel::importIconFile(const QUrl& fileURL) {
    importIconFileAsync(fileURL);
}

// Picks the format a drop should be read in. A local file comes first, judged by the first URL
// alone; after that the formats are tried in the listed order. An empty result means the drop
// holds nothing usable.
QString AddAppFlowModel::iconDropFormat(const QList<QUrl>& urls, const QStringList& formats) const {
    if (!urls.isEmpty() && urls.first().isLocalFile())
        return QStringLiteral("text/uri-list");
    for (const char* format : {"image/png", "image/jpeg", "image/webp", "application/x-qt-image"}) {
        if (formats.contains(QLatin1String(format)))
            return QString::fromLatin1(format);
    }
    return {};
}

void AddAppFlowModel::refuseIconDrop() {
    setResolveMessage(unreadableImageMessage);
}

QCoro::Task<> AddAppFlowModel::importIconFileAsync(QUrl fileURL) {
    if (!fileURL.isLocalFile()) {
        // A web address is never fetched from a drop.
        refuseIconDrop();
        co_return;
    }
    QPointer<AddAppFlowModel> self(this);
    // Counted before the file is read, so a slow read is dropped when another icon is chosen
    // meanwhile. importIconAsync() counts again for the decoding.
    const quint64 generation = ++m_iconGeneration;
    const std::optional<QByteArray> bytes = co_await readIconFileAsync(fileURL.toLocalFile());
    if (!self || self->m_iconGeneration != generation)
        co_return;
    if (!bytes) {
        setResolveMessage(unreadableImageMessage);
        co_return;
    }
    // A local path means nothing elsewhere and names the user's files: the bytes are all that is kept.
    co_await importIconAsync(*bytes, std::nullopt);
}

// Only red, green and blue are kept; an alpha value is dropped.
void AddAppFlowModel::setCustomColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    setColorHex(HexColor{rgb.redF(), rgb.greenF(), rgb.blueF()}.hexString());
}

void AddAppFlowModel::next() {
    runNext();
}

// Moves one step forward, waiting for the relay or the save where the step needs it. After each
// wait the step generation is compared with the value from before. If it differs, abandonNext()
// has already cleared m_nextRunning, and a newer Next may have set it again, so this run leaves
// without touching it.
QCoro::Task<> AddAppFlowModel::runNext() {
    if (m_nextRunning)
        co_return;
    QPointer<AddAppFlowModel> self(this);
    setForward(true);
    switch (m_step) {
    case Step::identity:
        // Otherwise a late answer could overwrite the name the user has just confirmed.
        cancelLookup();
        setStep(Step::provider);
        co_return;
    case Step::provider: {
        if (m_selectedProviders.isEmpty())
            co_return;
        m_nextRunning = true;
        emit derivedChanged();
        // The first selected provider is connected now and the rest wait. With three selected this
        // is round 1 of 3 with two pending.
        assign(m_provider, std::optional<ProviderKind>(m_selectedProviders.first()),
               &AddAppFlowModel::providerChanged);
        assign(m_pendingProviders, m_selectedProviders.sliced(1), &AddAppFlowModel::pendingProvidersChanged);
        assign(m_connectRound, ConnectRound{1, static_cast<int>(m_selectedProviders.size())},
               &AddAppFlowModel::connectRoundChanged);
        const quint64 started = m_stepGeneration;
        co_await createEndpoint();
        // Back, Cancel or the sheet's end meanwhile: the round they gave up decides nothing.
        if (!self || self->m_stepGeneration != started)
            co_return;
        m_nextRunning = false;
        emit derivedChanged();
        // If no endpoint could be made, the provider step stays open with the error. API-only
        // sources need no endpoint and go on regardless.
        if (!m_endpointError || m_mode == SourceMode::apiOnly)
            setStep(Step::connect);
        co_return;
    }
    case Step::connect: {
        m_nextRunning = true;
        emit derivedChanged();
        const quint64 started = m_stepGeneration;
        const bool saved = co_await saveConnection();
        if (!self || self->m_stepGeneration != started)
            co_return;
        // The step and the draft stay, so Next can be pressed again after a correction.
        if (!saved) {
            m_nextRunning = false;
            emit derivedChanged();
            co_return;
        }
        if (m_pendingProviders.isEmpty()) {
            m_nextRunning = false;
            setStep(m_addingToExistingApp ? Step::done : Step::color);
            emit derivedChanged();
            co_return;
        }
        const ProviderKind taken = m_pendingProviders.first();
        assign(m_pendingProviders, m_pendingProviders.sliced(1), &AddAppFlowModel::pendingProvidersChanged);
        // Secret, key and forward URLs belong to the provider just saved and must not be carried
        // into the next round. The step remains connect; only its contents change.
        clearRoundFields();
        assign(m_provider, std::optional<ProviderKind>(taken), &AddAppFlowModel::providerChanged);
        // Round 1 of 3 becomes round 2 of 3.
        assign(m_connectRound, ConnectRound{m_connectRound.index + 1, m_connectRound.total},
               &AddAppFlowModel::connectRoundChanged);
        co_await createEndpoint();
        if (!self || self->m_stepGeneration != started)
            co_return;
        m_nextRunning = false;
        emit derivedChanged();
        co_return;
    }
    case Step::color:
        saveColor();
        setStep(Step::done);
        co_return;
    case Step::done:
        co_return;
    }
}

void AddAppFlowModel::saveColor() {
    if (!m_app)
        return;
    try {
        // Only the colour: the pipeline may have set the currency, Settings the alert switches.
        if (std::optional<TrackedApp> stored = m_model->store().mainContext().editApp(
                m_app->id, [&](TrackedApp& app) { app.colorHex = m_colorHex; }))
            m_app = std::move(stored);
    } catch (const std::exception&) {
        // The colour stays the suggested one; nothing else depends on it.
    }
}

// Makes a waiting runNext() stop when it resumes, and clears the running flag on its behalf so
// that the buttons work again at once.
void AddAppFlowModel::abandonNext() {
    ++m_stepGeneration;
    if (std::exchange(m_nextRunning, false))
        emit derivedChanged();
}

// Goes to the previous step and gives up what the current one has started. canGoBack() has to pass
// first: it ensures that a previous step exists, so the index at the end is valid.
void AddAppFlowModel::goBack() {
    setForward(false);
    if (!canGoBack())
        return;
    abandonNext();
    const QList<Step> list = steps();
    const qsizetype at = list.indexOf(m_step);
    // Back while the provider step's Next waits for the relay gives up that round too.
    if (m_step == Step::connect || m_isCreatingEndpoint) {
        discardDraftSource();
        // The current and pending providers become the selection again, without those already
        // saved. With A, B and C selected and A saved, Back from B's connect page leaves B and C
        // selected. On the provider step the selection is still intact and is not replaced.
        QList<ProviderKind> selected;
        if (m_provider)
            selected.append(*m_provider);
        selected.append(m_pendingProviders);
        if (m_step == Step::connect)
            assign(m_selectedProviders, std::move(selected), &AddAppFlowModel::selectedProvidersChanged);
        assign(m_pendingProviders, QList<ProviderKind>(), &AddAppFlowModel::pendingProvidersChanged);
    }
    setStep(list[at - 1]);
}

// Empties everything that belongs to one provider's round, but not the provider or the draft
// source. A key check still running is made outdated, so its verdict cannot appear in the next
// round.
void AddAppFlowModel::clearRoundFields() {
    m_secretTimer.stop();
    ++m_auditGeneration;
    setEndpoint(std::nullopt);
    assign(m_endpointError, std::optional<QString>(), &AddAppFlowModel::endpointErrorChanged);
    setAudit(std::nullopt);
    assign(m_isAuditing, false, &AddAppFlowModel::isAuditingChanged);
    setConnectError(std::nullopt);
    // Assigned directly, because setSigningSecret() would start the timer again while a draft
    // exists.
    assign(m_signingSecret, QString(), &AddAppFlowModel::signingSecretChanged);
    assign(m_forwardProduction, QString(), &AddAppFlowModel::forwardProductionChanged);
    assign(m_forwardSandbox, QString(), &AddAppFlowModel::forwardSandboxChanged);
    assign(m_apiKey, QString(), &AddAppFlowModel::apiKeyChanged);
    assign(m_extras, QMap<QString, QString>(), &AddAppFlowModel::extrasChanged);
}

// Returns to the provider step with an empty selection. The app and its list of connected
// providers are kept. A source that is already saved is no longer a draft, so the discard does not
// remove it.
void AddAppFlowModel::addAnotherProvider() {
    setForward(true);
    abandonNext();
    discardDraftSource();
    assign(m_provider, std::optional<ProviderKind>(), &AddAppFlowModel::providerChanged);
    assign(m_selectedProviders, QList<ProviderKind>(), &AddAppFlowModel::selectedProvidersChanged);
    assign(m_pendingProviders, QList<ProviderKind>(), &AddAppFlowModel::pendingProvidersChanged);
    clearRoundFields();
    setStep(Step::provider);
}

// Leaves the wizard without its unfinished parts. On the last step everything is saved and nothing
// is undone.
void AddAppFlowModel::cancel() {
    if (m_step == Step::done)
        return;
    cancelLookup();
    abandonNext();
    discardDraftSource();
    // An app that existed before the wizard is not removed.
    if (m_addingToExistingApp || !m_app)
        return;
    StoreContext& records = m_model->store().mainContext();
    try {
        // The draft is already gone here, so any source found was saved in an earlier round. The
        // app then stays with it; only an app without sources is removed.
        if (records.sources(m_app->id).empty()) {
            records.removeApp(m_app->id);
            m_app.reset();
            emit trackedAppChanged();
        }
    } catch (const std::exception&) {
        // The app stays; it can be deleted from its screen.
    }
}

// Creates the app record on first use and returns the same one afterwards, so several connect
// rounds share one app. A failing insert throws before m_app is set, and createEndpoint() reports
// it.
TrackedApp AddAppFlowModel::createTrackedApp() {
    if (m_app)
        return *m_app;
    StoreContext& records = m_model->store().mainContext();
    qint64 count = 0;
    try {
        count = static_cast<qint64>(records.apps().size());
    } catch (const std::exception&) {
        // Counted as 0.
    }
    TrackedApp app;
    app.id = QUuid::createUuid();
    app.name = trimmedOfBlanks(m_name).toString();
    app.iconData = m_iconData;
    app.iconSourceURL = m_iconSourceURL;
    app.colorHex = m_colorHex;
    app.url = m_url;
    app.platformRaw = storedText(m_platform);
    app.createdAt = m_model->clock().now();
    // Places the app last: with three apps present, indexed from 0, it gets 3.
    app.sortIndex = count;
    records.insert(app);
    m_app = app;
    emit trackedAppChanged();
    return app;
}

// QML adapters.

void AddAppFlowModel::setAppModel(AppModel* model) {
    if (m_isSetUp || m_model == model)
        return;
    m_model = model;
    emit appModelChanged();
}

// Gives the ID of an existing app, or the one requested before setup. An app created by this
// wizard is not reported here.
QString AddAppFlowModel::appIDText() const {
    if (m_app && m_addingToExistingApp)
        return uuidText(m_app->id);
    return m_pendingAppID ? uuidText(*m_pendingAppID) : QString();
}

void AddAppFlowModel::setAppIDText(const QString& id) {
    if (m_isSetUp)
        return;
    const QUuid parsed(id);
    // Text that is not a UUID parses to a null one and counts as no app, so the wizard adds a new
    // one.
    m_pendingAppID = parsed.isNull() ? std::nullopt : std::optional<QUuid>(parsed);
    emit appIDChanged();
}

QVariantList AddAppFlowModel::stepValues() const {
    QVariantList values;
    for (Step step : steps())
        values.append(QVariant::fromValue(step));
    return values;
}

QString AddAppFlowModel::platformText() const {
    return storedText(m_platform);
}

void AddAppFlowModel::setPlatformText(const QString& text) {
    // An unknown text leaves the platform unchanged.
    if (const auto platform = fromStoredText<AppPlatform>(text))
        setPlatform(*platform);
}

QStringList AddAppFlowModel::selectedProviderNames() const {
    return providerNames(m_selectedProviders);
}

QString AddAppFlowModel::providerName() const {
    return m_provider ? storedText(*m_provider) : QString();
}

QStringList AddAppFlowModel::pendingProviderNames() const {
    return providerNames(m_pendingProviders);
}

QStringList AddAppFlowModel::connectedProviderNames() const {
    return providerNames(m_connectedProviders);
}

QString AddAppFlowModel::modeText() const {
    return storedText(m_mode);
}

void AddAppFlowModel::setModeText(const QString& text) {
    if (const auto mode = fromStoredText<SourceMode>(text))
        setMode(*mode);
}

QVariantMap AddAppFlowModel::extrasMap() const {
    QVariantMap map;
    for (auto it = m_extras.cbegin(); it != m_extras.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void AddAppFlowModel::setExtrasMap(const QVariantMap& extras) {
    QMap<QString, QString> texts;
    for (auto it = extras.cbegin(); it != extras.cend(); ++it)
        texts.insert(it.key(), it.value().toString());
    setExtras(texts);
}

QString AddAppFlowModel::auditCase() const {
    // The name of the verdict is the first key of its JSON object; without a verdict the text is
    // empty.
    return m_audit ? QString::fromStdString(m_audit->toJson().begin().key()) : QString();
}

QString AddAppFlowModel::currentSourceIDText() const {
    return m_currentSource ? uuidText(m_currentSource->id) : QString();
}
