/*
 * Turns an island item into a desktop notification and routes the user's answer back. post()
 * defers to send(), a coroutine that asks the server what it supports, builds the words, renders
 * the card if images are accepted and then notifies. Answers arrive through the actionInvoked
 * signal in handleResponse(), which calls the callbacks held in m_actions.
 */
#include "alerts/notifications/notificationservice.h"

#include "alerts/islandcard.h"
#include "alerts/notifications/notificationcontent.h"
#include "alerts/salecardpainter.h"
#include "core/fanout/islanditem.h"
#include "design/colorhex.h"
#include "platform/desktopnotifications.h"
#include "platform/log.h"
#include "platform/userdefaults.h"

#include <QPointer>
#include <QRadialGradient>
#include <QTimer>

namespace {

const QString privacyKey = QStringLiteral("privacyMode");
constexpr qreal cardScale = 2;

// The byte array copies the pixels, so the result does not depend on the local image. The row
// length is passed along because it belongs to this layout.
NotificationImage imagePixels(const QImage& image) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    return {rgba.width(), rgba.height(), int(rgba.bytesPerLine()),
            QByteArray(reinterpret_cast<const char*>(rgba.constBits()), rgba.sizeInBytes())};
}

} // namespace

NotificationService::NotificationService(DesktopNotifications& notifications, UserDefaults& defaults,
                                         QObject* parent)
    : QObject(parent)
    , m_notifications(notifications)
    , m_defaults(defaults) {
    connect(&m_notifications, &DesktopNotifications::actionInvoked, this,
            &NotificationService::handleResponse);
}

void NotificationService::post(const IslandItem& item) {
    // On the next turn of the loop, so that the sale's sound, started right after, goes first.
    QTimer::singleShot(0, this, [this, item] { send(item); });
}

// Takes the item by value: the coroutine can outlive the caller's object while it waits.
QCoro::Task<> NotificationService::send(IslandItem item) {
    if (item.sales.isEmpty())
        co_return;
    // The service may be destroyed during the wait for the server, so its members are touched only
    // after this pointer has been checked.
    QPointer self(this);
    try {
        const std::optional<NotificationServer> server = co_await m_notifications.server();
        if (!self)
            co_return;
        const bool privacy = m_defaults.boolean(privacyKey).value_or(false);
        const NotificationContent content =
            notificationContent(item, privacy, server && server->supports(QStringLiteral("body-markup")));
        // Actions alternate between key and label. The tag is the first sale's id, for a merged
        // item too.
        NotificationRequest request{.tag = item.sales.first().id,
                                    .summary = content.title,
                                    .body = content.body,
                                    .actions = {QStringLiteral("default"), QStringLiteral("Open"), openAction,
                                                QStringLiteral("Open"), shareAction, QStringLiteral("Share")},
                                    .image = std::nullopt};
        // The card is rendered only for servers that take images, and a null image is left out.
        if (server && server->acceptsImages())
            if (const QImage card = renderIcon(item, privacy, cardScale); !card.isNull())
                request.image = imagePixels(card);
        // No member is used after this wait, so the pointer needs no second check.
        co_await m_notifications.notify(std::move(request));
    } catch (const std::exception& error) {
        qCCritical(Log::notifications).noquote()
            << QStringLiteral("Notification failed: %1").arg(error.what());
    }
}

QImage NotificationService::renderIcon(const IslandItem& item, bool privacy, qreal scale) {
    const IslandCard card(item);
    // In points: at scale 2 a milestone card becomes 800 × 256 pixels, any other 800 × 184.
    const QSizeF size(400, card.milestoneCard() ? 128 : 92);
    QColor glow = colorFromHex(item.sales.first().appColorHex);
    glow.setAlphaF(card.reversal() ? 0 : 0.35f);
    QRadialGradient gradient(QPointF(0, 0), 260);
    gradient.setColorAt(0, glow);
    gradient.setColorAt(1, Qt::transparent);
    const SaleCardPainter painter(card);
    // The brushes are painted in order, so the glow lies on the black.
    return painter.render(size, {.revealed = true, .privacy = privacy, .foreground = Qt::white},
                          {QBrush(Qt::black), QBrush(gradient)}, scale);
}

void NotificationService::handleResponse(const QString& saleID, const QString& actionKey) {
    // The "default" key is not shareAction and therefore ends up at onOpen. An unset callback
    // drops the answer.
    const auto& callback = actionKey == shareAction ? m_actions.onShare : m_actions.onOpen;
    if (callback)
        callback(saleID);
}
