/*
 * Puts the Notifications tab between the model's UserDefaults and the desktop's notification
 * permission. Preferences are read from the store on each call, and their setters leave signalling
 * to the store's changed signal, which setModel() routes to pauseChanged() or
 * preferencesChanged(). The permission is the one state cached here: it is read by coroutines,
 * which share a generation counter so that an overtaken answer is dropped. A read has to finish
 * before choosing a style can ask for permission, because an unknown state never leads to a
 * request.
 */
#include "settings/notificationsettingsmodel.h"

#include "alerts/sounds/soundplayer.h"
#include "core/appmodel.h"
#include "core/fanout/notificationpause.h"
#include "design/datetexts.h"
#include "platform/userdefaults.h"
#include "settings/alertstyletext.h"

#include <QVariantMap>

#include <algorithm>

namespace {

// pauseKey has to be the key NotificationPause stores under, since resume() ends a pause by
// removing it and setModel() recognises a pause change by it.
const QString styleKey = QStringLiteral("alertStyle");
const QString celebrationsKey = QStringLiteral("milestoneCelebrations");
const QString sandboxKey = QStringLiteral("sandboxAlerts");
const QString soundEnabledKey = QStringLiteral("soundEnabled");
const QString soundNameKey = QStringLiteral("soundName");
const QString quietKey = QStringLiteral("quietHoursEnabled");
const QString quietStartKey = QStringLiteral("quietStartMinutes");
const QString quietEndKey = QStringLiteral("quietEndMinutes");
const QString pauseKey = QStringLiteral("notificationsPausedUntil");

QString soundLabel(SaleSound sound) {
    switch (sound) {
    case SaleSound::chaching:
        return QStringLiteral("Cha-ching");
    case SaleSound::coin:
        return QStringLiteral("Coin");
    case SaleSound::glass:
        return QStringLiteral("Glass");
    case SaleSound::deep:
        return QStringLiteral("Deep");
    case SaleSound::marimba:
        return QStringLiteral("Marimba");
    case SaleSound::sparkle:
        return QStringLiteral("Sparkle");
    case SaleSound::registerSound:
        return QStringLiteral("Register");
    case SaleSound::pop:
        return QStringLiteral("Pop");
    case SaleSound::harp:
        return QStringLiteral("Harp");
    }
    return {};
}

QString authorizationName(NotificationAuthorization authorization) {
    switch (authorization) {
    case NotificationAuthorization::notDetermined:
        return QStringLiteral("notDetermined");
    case NotificationAuthorization::denied:
        return QStringLiteral("denied");
    case NotificationAuthorization::authorized:
        return QStringLiteral("authorized");
    case NotificationAuthorization::provisional:
        return QStringLiteral("provisional");
    case NotificationAuthorization::ephemeral:
        return QStringLiteral("ephemeral");
    }
    return {};
}

} // namespace

NotificationSettingsModel::NotificationSettingsModel(QObject* parent)
    : QObject(parent) {}

// Defaulted here and not in the header, where SaleSoundPlayer is only declared: the unique_ptr
// needs the complete type to delete its player.
NotificationSettingsModel::~NotificationSettingsModel() = default;

void NotificationSettingsModel::setModel(AppModel* model) {
    if (m_model == model)
        return;
    if (m_model)
        disconnect(&m_model->defaults(), nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        // Any key other than the pause raises the one shared preferencesChanged(), including keys
        // this tab does not show; that costs only another read of the properties.
        connect(&m_model->defaults(), &UserDefaults::changed, this, [this](const QString& key) {
            if (key == pauseKey)
                emit pauseChanged();
            else
                emit preferencesChanged();
        });
    }
    emit modelChanged();
    emit preferencesChanged();
    emit pauseChanged();
}

// The QPointer turns null when the permission that was set is destroyed, and the process's own
// takes over again. The result can still be null, so the callers here check it.
NotificationPermission* NotificationSettingsModel::permission() const {
    return m_permission ? m_permission.data() : NotificationPermission::processInstance();
}

void NotificationSettingsModel::setPermission(NotificationPermission* permission) {
    if (m_permission == permission)
        return;
    m_permission = permission;
    // canOpenNotificationSettings has modelChanged() as its notifier and depends on the
    // permission, hence this signal although the model stays the same.
    emit modelChanged();
}

void NotificationSettingsModel::setPlayer(std::unique_ptr<SaleSoundPlayer> player) {
    m_player = std::move(player);
}

QString NotificationSettingsModel::authorizationText() const {
    return m_authorization ? authorizationName(*m_authorization) : QString();
}

bool NotificationSettingsModel::canOpenNotificationSettings() const {
    const NotificationPermission* current = permission();
    return current && current->canOpenNotificationSettings();
}

void NotificationSettingsModel::readAuthorization() {
    // The returned task may be dropped: a QCoro task starts at once and runs on without its
    // handle.
    readAuthorizationTask();
}

QCoro::Task<> NotificationSettingsModel::readAuthorizationTask() {
    NotificationPermission* current = permission();
    if (!current)
        co_return;
    // The model may be destroyed while the read is awaited. This local lives in the coroutine's
    // frame, so it can still be tested afterwards, and it must be tested before any member is
    // touched.
    QPointer self(this);
    // If a first read takes number 1 and a second takes 2 before the first answers, the first
    // finds 2 in the member and its answer is discarded.
    const quint64 generation = ++m_authorizationGeneration;
    const NotificationAuthorization read = co_await current->readNotificationAuthorization();
    if (self && generation == m_authorizationGeneration)
        setAuthorization(read);
}

QCoro::Task<> NotificationSettingsModel::requestAuthorizationIfNeeded(AlertStyle style) {
    NotificationPermission* current = permission();
    // Before the first read nothing is known, and anything decided is not asked again.
    if (style == AlertStyle::island || !current ||
        m_authorization != NotificationAuthorization::notDetermined)
        co_return;
    QPointer self(this);
    // The permission object is used again after the first wait, so its lifetime is watched
    // separately from the model's.
    QPointer guard(current);
    // Counted before asking, so a read already running, whose answer may predate the user's
    // decision, can no longer overwrite the result. A read started during the request overtakes
    // this one in the same way.
    const quint64 generation = ++m_authorizationGeneration;
    try {
        co_await current->requestNotificationAuthorization();
    } catch (...) {
        // The answer comes from the read that follows.
    }
    if (!self || !guard)
        co_return;
    const NotificationAuthorization read = co_await current->readNotificationAuthorization();
    if (self && generation == m_authorizationGeneration)
        setAuthorization(read);
}

// The first answer always differs from the empty optional, so it is signalled even when it is
// notDetermined.
void NotificationSettingsModel::setAuthorization(NotificationAuthorization authorization) {
    if (m_authorization == authorization)
        return;
    m_authorization = authorization;
    emit authorizationChanged();
}

void NotificationSettingsModel::openNotificationSettings() {
    if (NotificationPermission* current = permission())
        current->openNotificationSettings();
}

QVariantList NotificationSettingsModel::alertStyles() const {
    QVariantList rows;
    for (AlertStyle style : allCases<AlertStyle>()) {
        const AlertStyleText text = alertStyleText(style);
        rows.append(QVariantMap{{QStringLiteral("value"), storedText(style)},
                                {QStringLiteral("label"), QString::fromUtf8(text.label)},
                                {QStringLiteral("description"), QString::fromUtf8(text.description)}});
    }
    return rows;
}

int NotificationSettingsModel::alertStyleIndex() const {
    if (!m_model)
        return int(AlertStyle::both);
    return int(storedPreference(m_model->defaults(), styleKey, AlertStyle::both));
}

// Casts the row straight back to a style, which holds only while rows and enumerators share the
// same numbers.
QString NotificationSettingsModel::alertStyleDescription() const {
    return QString::fromUtf8(alertStyleText(AlertStyle(alertStyleIndex())).description);
}

void NotificationSettingsModel::chooseAlertStyle(int index) {
    const auto styles = allCases<AlertStyle>();
    // Choosing the row already in effect returns here, so it does not ask for permission either.
    if (!m_model || index < 0 || size_t(index) >= styles.size() || index == alertStyleIndex())
        return;
    const AlertStyle style = styles[size_t(index)];
    m_model->defaults().set(styleKey, storedText(style));
    requestAuthorizationIfNeeded(style);
}

// The fallback covers both a missing model and a key never stored. The getters choose it:
// celebrations and sound start on, sandbox alerts and quiet hours start off.
bool NotificationSettingsModel::flag(const QString& key, bool fallback) const {
    return m_model ? m_model->defaults().boolean(key).value_or(fallback) : fallback;
}

void NotificationSettingsModel::setFlag(const QString& key, bool on) {
    if (m_model)
        m_model->defaults().set(key, on);
}

bool NotificationSettingsModel::celebrations() const {
    return flag(celebrationsKey, true);
}

void NotificationSettingsModel::setCelebrations(bool on) {
    setFlag(celebrationsKey, on);
}

bool NotificationSettingsModel::sandboxAlerts() const {
    return flag(sandboxKey, false);
}

void NotificationSettingsModel::setSandboxAlerts(bool on) {
    setFlag(sandboxKey, on);
}

bool NotificationSettingsModel::soundEnabled() const {
    return flag(soundEnabledKey, true);
}

void NotificationSettingsModel::setSoundEnabled(bool on) {
    setFlag(soundEnabledKey, on);
}

QVariantList NotificationSettingsModel::sounds() const {
    QVariantList rows;
    for (SaleSound sound : allCases<SaleSound>())
        rows.append(QVariantMap{{QStringLiteral("value"), storedText(sound)},
                                {QStringLiteral("label"), soundLabel(sound)}});
    return rows;
}

// With nothing stored the row is that of chaching; stored text that names no sound gives -1, so
// every valid row then counts as a change.
int NotificationSettingsModel::soundIndex() const {
    const std::optional<QString> stored = m_model ? m_model->defaults().string(soundNameKey) : std::nullopt;
    const auto sound = fromStoredText<SaleSound>(stored.value_or(storedText(SaleSound::chaching)));
    return sound ? int(*sound) : -1;
}

void NotificationSettingsModel::chooseSound(int index) {
    const auto sounds = allCases<SaleSound>();
    if (!m_model || index < 0 || size_t(index) >= sounds.size() || index == soundIndex())
        return;
    m_model->defaults().set(soundNameKey, storedText(sounds[size_t(index)]));
    // Has to follow the write, because previewSound() takes the sound from the store and not from
    // the index.
    previewSound();
}

void NotificationSettingsModel::previewSound() {
    if (!m_model)
        return;
    // Created at the first preview, unless setPlayer() has already supplied one. The soundEnabled
    // flag is not consulted in this method.
    if (!m_player)
        m_player = std::make_unique<SoundPlayer>();
    // Forced: the gap that keeps real sales apart must not swallow a preview.
    m_player->play(currentSaleSound(m_model->defaults()), true);
}

bool NotificationSettingsModel::quietEnabled() const {
    return flag(quietKey, false);
}

void NotificationSettingsModel::setQuietEnabled(bool on) {
    setFlag(quietKey, on);
}

// Clamps to 0 to 1439, that is 00:00 to 23:59, so a stored 1500 reads as 1439. The clamp works on
// 64 bits before narrowing, so a huge stored number cannot wrap into a plausible time. The
// defaults 1320 and 480 are 22:00 and 08:00.
int NotificationSettingsModel::minutes(const QString& key, int fallback) const {
    const std::optional<qint64> stored = m_model ? m_model->defaults().integer(key) : std::nullopt;
    return int(std::clamp<qint64>(stored.value_or(fallback), 0, 24 * 60 - 1));
}

// 22 and 30 become 22 * 60 + 30 = 1350. Each field is clamped by itself, without carrying over: 21
// and 75 give 21:59, not 22:15.
void NotificationSettingsModel::setMinutes(const QString& key, int hour, int minute) {
    // The time of day as it reads, never through a date: on a day the clock skips, 02:30 stays 02:30.
    if (m_model)
        m_model->defaults().set(key, qint64(std::clamp(hour, 0, 23) * 60 + std::clamp(minute, 0, 59)));
}

int NotificationSettingsModel::quietStart() const {
    return minutes(quietStartKey, defaultQuietStart);
}

int NotificationSettingsModel::quietEnd() const {
    return minutes(quietEndKey, defaultQuietEnd);
}

void NotificationSettingsModel::setQuietStart(int hour, int minute) {
    setMinutes(quietStartKey, hour, minute);
}

void NotificationSettingsModel::setQuietEnd(int hour, int minute) {
    setMinutes(quietEndKey, hour, minute);
}

// The time comes from the model's clock, as it does when a pause is set, so both sides compare
// against the same now. paused() and pausedLine() build on this one answer.
std::optional<QDateTime> NotificationSettingsModel::pausedUntil() const {
    if (!m_model)
        return std::nullopt;
    return NotificationPause::pausedUntil(m_model->defaults(), m_model->clock().now());
}

bool NotificationSettingsModel::paused() const {
    return pausedUntil().has_value();
}

QString NotificationSettingsModel::pausedLine() const {
    const std::optional<QDateTime> until = pausedUntil();
    if (!until)
        return {};
    return QStringLiteral("Paused until ") + mediumDateShortTimeText(*until, QTimeZone::systemTimeZone());
}

void NotificationSettingsModel::pauseFor(double seconds) {
    if (m_model)
        NotificationPause::pause(m_model->defaults(), seconds, m_model->clock().now());
}

// Passes the same system time zone in which pausedLine() shows the end.
void NotificationSettingsModel::pauseUntilMorning() {
    if (m_model)
        NotificationPause::pauseUntilTomorrow(m_model->defaults(), QTimeZone::systemTimeZone(),
                                              m_model->clock().now());
}

// Emits nothing itself; pauseChanged() follows from the store reporting a change of pauseKey.
void NotificationSettingsModel::resume() {
    if (m_model)
        m_model->defaults().remove(pauseKey);
}
