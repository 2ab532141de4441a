/*
 * Paints a progress ring: a full circle as the track and over it a gold arc for the share reached.
 * The setters ignore an unchanged value; otherwise they store it, emit the change signal and
 * schedule a repaint. The fraction is stored as given and limited to 0 to 1 only when painting.
 */
#include "milestones/progressring.h"

#include "design/palette.h"

#include <QConicalGradient>
#include <QPainter>

#include <algorithm>

ProgressRing::ProgressRing(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void ProgressRing::setFraction(double fraction) {
    if (qFuzzyCompare(fraction, m_fraction))
        return;
    m_fraction = fraction;
    emit changed();
    update();
}

void ProgressRing::setTrackColor(const QColor& color) {
    if (color == m_trackColor)
        return;
    m_trackColor = color;
    emit changed();
    update();
}

void ProgressRing::setLineWidth(double width) {
    if (qFuzzyCompare(width, m_lineWidth))
        return;
    m_lineWidth = width;
    emit changed();
    update();
}

void ProgressRing::paint(QPainter* painter) {
    // A pen is centred on its path, so half its width would fall outside the item: a width of 8 on
    // a 100 by 100 item gives a box from 4 to 96.
    const double inset = m_lineWidth / 2;
    const QRectF box = QRectF(0, 0, width(), height()).adjusted(inset, inset, -inset, -inset);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(m_trackColor, m_lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter->drawEllipse(box);
    const double share = std::clamp(m_fraction, 0.0, 1.0);
    // Even an arc of no length could leave a dot, because its caps are round.
    if (share <= 0)
        return;
    const QColor gold = Palette::gold();
    // Qt's angles run anticlockwise from three o'clock; the arc starts at the top and runs clockwise.
    QConicalGradient gradient(box.center(), 90);
    gradient.setColorAt(0, gold);
    gradient.setColorAt(1, gold.lighter(125));
    painter->setPen(QPen(QBrush(gradient), m_lineWidth, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree and a negative span runs clockwise: a share of 0.25
    // spans -1440, from the top to three o'clock.
    painter->drawArc(box, 90 * 16, -int(share * 360 * 16));
}
