/*
 * Combines the stored alert style with the desktop's notification permission to decide what the
 * page shows. The style is not cached: it is read from the model's defaults each time, and a
 * change there comes back as signals. The permission arrives asynchronously through readStatus()
 * and is kept in m_status. Both feed the static layout(), which the area and permission getters
 * call afresh, so whatever changes either input must emit layoutChanged.
 */
#include "onboarding/notificationsstepmodel.h"

#include "core/appmodel.h"
#include "platform/userdefaults.h"
#include "settings/alertstyletext.h"

#include <QVariantMap>

namespace {

const QString styleKey = QStringLiteral("alertStyle");

} // namespace

NotificationsStepModel::NotificationsStepModel(QObject* parent)
    : QObject(parent)
    , m_permission(NotificationPermission::processInstance()) {}

NotificationsStepModel::Layout NotificationsStepModel::layout(AlertStyle style,
                                                              std::optional<Status> status) {
    // Tested before the status, since the island alone needs no permission whatever the desktop
    // answered.
    if (style == AlertStyle::island)
        return {StatusArea::islandNeedsNoPermission, false};
    // Before the first answer the page shows neither a status nor the permission buttons.
    if (!status)
        return {};
    switch (*status) {
    case Status::notDetermined:
        return {StatusArea::empty, true};
    case Status::authorized:
    case Status::provisional:
        return {StatusArea::notificationsOn, false};
    case Status::denied:
        return {StatusArea::notificationsOff, false};
    case Status::ephemeral:
        break;
    }
    return {};
}

QString NotificationsStepModel::statusText(Status status) {
    switch (status) {
    case Status::notDetermined:
        return QStringLiteral("notDetermined");
    case Status::denied:
        return QStringLiteral("denied");
    case Status::authorized:
        return QStringLiteral("authorized");
    case Status::provisional:
        return QStringLiteral("provisional");
    case Status::ephemeral:
        break;
    }
    return QStringLiteral("ephemeral");
}

QString NotificationsStepModel::areaText(StatusArea area) {
    switch (area) {
    case StatusArea::islandNeedsNoPermission:
        return QStringLiteral("islandNeedsNoPermission");
    case StatusArea::notificationsOn:
        return QStringLiteral("notificationsOn");
    case StatusArea::notificationsOff:
        return QStringLiteral("notificationsOff");
    case StatusArea::empty:
        break;
    }
    return QStringLiteral("empty");
}

QVariantList NotificationsStepModel::cards() {
    const auto card = [](AlertStyle style, const char* title) {
        const AlertStyleText text = alertStyleText(style);
        return QVariantMap{{QStringLiteral("style"), storedText(style)},
                           {QStringLiteral("title"), QString::fromUtf8(title)},
                           {QStringLiteral("accessibleName"), QString::fromUtf8(text.label)},
                           {QStringLiteral("description"), QString::fromUtf8(text.description)}};
    };
    // The titles are given here; the other texts come from alertStyleText().
    return {card(AlertStyle::island, "Island"), card(AlertStyle::notification, "Notification"),
            card(AlertStyle::both, "Both")};
}

bool NotificationsStepModel::canOpenSettings() const {
    return m_permission && m_permission->canOpenNotificationSettings();
}

void NotificationsStepModel::openNotificationSettings() {
    if (m_permission)
        m_permission->openNotificationSettings();
}

void NotificationsStepModel::setModel(AppModel* model) {
    if (m_model == model)
        return;
    // Without this, changes in the former model's defaults would go on signalling here. m_model is
    // a QPointer and is null if that model has been destroyed.
    if (m_model)
        disconnect(&m_model->defaults(), nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(&m_model->defaults(), &UserDefaults::changed, this, [this](const QString& key) {
            if (key == styleKey) {
                emit alertStyleChanged();
                emit layoutChanged();
            }
        });
    }
    // The style and the layout both derive from the model, so a new model may change all three.
    emit modelChanged();
    emit alertStyleChanged();
    emit layoutChanged();
}

AlertStyle NotificationsStepModel::alertStyle() const {
    // Without a model the style counts as `both`, the same fallback as for the stored preference.
    return m_model ? storedPreference(m_model->defaults(), styleKey, AlertStyle::both) : AlertStyle::both;
}

void NotificationsStepModel::setAlertStyleName(const QString& name) {
    const std::optional<AlertStyle> chosen = fromStoredText<AlertStyle>(name);
    // An unknown name is dropped, so the stored style stays as it was.
    if (!m_model || !chosen)
        return;
    // A click on the card already chosen still stores it: the choice was made here.
    m_model->defaults().set(styleKey, storedText(*chosen));
}

void NotificationsStepModel::refreshStatus() {
    readStatus();
}

void NotificationsStepModel::requestPermission() {
    // The task returned is dropped: a QCoro task starts at once and runs on without being awaited.
    askThenRead();
}

QCoro::Task<> NotificationsStepModel::readStatus() {
    // The page may be deleted while the coroutine is suspended, so `self` must be checked after
    // each co_await before any member is touched.
    QPointer self(this);
    const QPointer permission = m_permission;
    if (!permission)
        co_return;
    // Numbers this read so that only the newest may store its answer: if read 2 starts while read
    // 1 is waiting, read 1 no longer matches and its answer is dropped, even when it arrives last.
    const int generation = ++m_readGeneration;
    const Status status = co_await permission->readNotificationAuthorization();
    // `self` comes first because m_readGeneration is itself a member.
    if (self && generation == m_readGeneration)
        setStatus(status);
}

QCoro::Task<> NotificationsStepModel::askThenRead() {
    QPointer self(this);
    const QPointer permission = m_permission;
    if (!permission)
        co_return;
    try {
        co_await permission->requestNotificationAuthorization();
    } catch (...) {
        // A refused or failed request shows in the status read next.
    }
    // Reading goes through readStatus() so that this read takes a number as well and outranks any
    // read begun before it.
    if (self)
        co_await readStatus();
}

void NotificationsStepModel::setStatus(Status status) {
    if (m_status == status)
        return;
    // Stored before the signals, as their handlers read the status and the layout back through the
    // getters.
    m_status = status;
    emit statusChanged();
    emit layoutChanged();
}
