#pragma once

#include "sharing/sharecardcontext.h"
#include "sharing/shareoptions.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The studio's live preview: the card renderer painted under the item's scale, so the preview is the
// exported card shrunk, centred in the item. Until a request is set it paints nothing.
class ShareCardItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The preview's rounding in item points, after scaling.
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    // The size of the card it paints, in the card's own pixels; empty until a card is set.
    Q_PROPERTY(QSizeF cardSize READ cardSize NOTIFY cardSizeChanged)
public:
    explicit ShareCardItem(QQuickItem* parent = nullptr);

    void setCard(const ShareRequest& request, const ShareOptions& options, const ShareCardContext& context);
    void paint(QPainter* painter) override;

    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    QSizeF cardSize() const;

signals:
    void cornerRadiusChanged();
    void cardSizeChanged();

private:
    std::optional<ShareRequest> m_request;
    ShareOptions m_options;
    std::optional<ShareCardContext> m_context;
    qreal m_cornerRadius = 0;
};
