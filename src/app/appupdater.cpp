/*
 * Decides whether the build can update at all and, if so, connects the update checker to the
 * signals the windows listen to. A configuration without a usable key or feed leaves the checker
 * null, which turns checking off. Releases found by automatic and by requested checks both pass
 * through announce(), which remembers the entry that openReleasePage() later opens.
 */
#include "app/appupdater.h"

#include "platform/buildinfo.h"
#include "platform/crypto/ed25519.h"
#include "platform/updatechecker.h"

#include <QDesktopServices>
#include <QJSEngine>
#include <QPointer>
#include <QUrl>
#include <QVersionNumber>

namespace {

AppUpdater* processInstance = nullptr;

// Blanks and tabs only: a line break inside the key is not padding.
QString trimmedBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    // Blanks inside the text stay: " ab c\t" becomes "ab c".
    return text.mid(start, end - start);
}

} // namespace

UpdaterConfiguration UpdaterConfiguration::fromBuild() {
    return {BuildInfo::updateFeedURL, BuildInfo::updatePublicKey};
}

std::optional<QByteArray> UpdaterConfiguration::signingKey() const {
    // Decoding stops at the first bad character instead of skipping it, so a key with a blank or
    // line break inside is refused whole.
    const auto decoded = QByteArray::fromBase64Encoding(trimmedBlanks(publicKey).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !crypto::isEd25519PublicKey(*decoded))
        return std::nullopt;
    return *decoded;
}

bool AppUpdater::isUpdaterConfigured(const UpdaterConfiguration& configuration) {
    if (!configuration.signingKey())
        return false;
    const QUrl feed(configuration.feedURL, QUrl::StrictMode);
    return feed.isValid() && feed.scheme() == u"https" && !feed.host().isEmpty();
}

AppUpdater::AppUpdater(const UpdaterConfiguration& configuration, UserDefaults& defaults,
                       QNetworkAccessManager& network, QObject* parent)
    : QObject(parent) {
    if (!isUpdaterConfigured(configuration))
        return;
    // The key can be dereferenced because isUpdaterConfigured() has just found one.
    m_checker = std::make_unique<UpdateChecker>(
        QUrl(configuration.feedURL, QUrl::StrictMode), *configuration.signingKey(),
        QVersionNumber::fromString(BuildInfo::shortVersion), defaults, network);
    m_storedAutomaticallyChecks = m_checker->automaticallyChecks();
    // Connected before the checks start, so that no early find is missed.
    connect(m_checker.get(), &UpdateChecker::updateFound, this, &AppUpdater::announce);
    m_checker->startAutomaticChecks();
}

AppUpdater::~AppUpdater() {
    if (processInstance == this)
        processInstance = nullptr;
}

void AppUpdater::setAutomaticallyChecks(bool on) {
    if (m_storedAutomaticallyChecks == on)
        return;
    m_storedAutomaticallyChecks = on;
    emit automaticallyChecksChanged();
    if (m_checker)
        m_checker->setAutomaticallyChecks(on);
}

void AppUpdater::checkForUpdates() {
    if (!m_checker)
        return;
    // The lambda captures nothing: its object is gone after the first suspension, while the
    // parameter lives on in the coroutine. The QPointer then shows whether the updater was
    // destroyed during the check.
    [](QPointer<AppUpdater> self) -> QCoro::Task<> {
        const UpdateCheckResult result = co_await self->m_checker->checkNow();
        if (!self)
            co_return;
        if (const auto* found = std::get_if<UpdateEntry>(&result))
            self->announce(*found);
        else if (const auto* failure = std::get_if<UpdateCheckFailure>(&result))
            emit self->checkFailed(failure->reason);
        else
            emit self->upToDate();
    }(this);
}

void AppUpdater::announce(const UpdateEntry& entry) {
    // Stored before the signal, so that a slot calling openReleasePage() at once gets this
    // release.
    m_announced = entry;
    emit updateAvailable(entry.version.toString());
}

void AppUpdater::openReleasePage() const {
    // Does nothing before the first announcement or for a page that is not https.
    if (m_announced && m_announced->page.scheme() == u"https")
        QDesktopServices::openUrl(m_announced->page);
}

void AppUpdater::setProcessInstance(AppUpdater* updater) {
    processInstance = updater;
}

AppUpdater* AppUpdater::create(QQmlEngine*, QJSEngine*) {
    Q_ASSERT(processInstance);
    QJSEngine::setObjectOwnership(processInstance, QJSEngine::CppOwnership);
    return processInstance;
}
