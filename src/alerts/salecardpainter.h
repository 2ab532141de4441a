#pragma once

#include "alerts/islandcard.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>

class QPainter;

// Paints the content of a sale card: the milestone badge, the app icons, the headline and subtitle and the
// buyer's flag. The island draws it live; notifications render the same card into an image. Names come
// from outside and are drawn as plain text.
class SaleCardPainter {
public:
    struct State {
        bool revealed = true;
        bool privacy = false;
        QColor foreground = Qt::white;
        // How far the digits have rolled from zero to the total, 0 to 1.
        double rollProgress = 1;
    };

    explicit SaleCardPainter(IslandCard card);

    const IslandCard& card() const { return m_card; }

    // The headline as shown at this point of the roll.
    QString headline(const State& state) const;

    // The headline's font and text as drawn in content `contentWidth` wide: shrunk down to 60 % to fit,
    // then elided.
    struct FittedHeadline {
        QFont font;
        QString text;
    };
    FittedHeadline fitHeadline(double contentWidth, const State& state, qreal ratio) const;

    void paint(QPainter* painter, const QRectF& rect, const State& state, qreal ratio) const;

    // The card on its background (each brush filled in turn over the card's rounded shape), for a
    // notification image.
    QImage render(const QSizeF& size, const State& state, const QList<QBrush>& background, qreal ratio) const;

private:
    double iconAreaWidth() const;
    const QImage* flagPicture(qreal ratio) const;
    static double flagWidth(const QImage* flagPicture);
    void paintIcons(QPainter* painter, const QRectF& area, qreal ratio) const;

    IslandCard m_card;
    QList<IslandCardIcon> m_icons;
    QList<QImage> m_iconImages;
};
