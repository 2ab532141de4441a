/*
 * Generates the decorative shapes of a card: grain, rays, a hill scene, confetti and coins. Apart
 * from the grain, which is painted directly, each canvas returns a list of pieces whose order is
 * the drawing order. The scattered canvases take their numbers in sequence from one generator, so
 * adding, dropping or moving a single draw changes everything placed after it. Confetti and coins
 * also test positions against a content zone that the caller supplies.
 */
#include "sharing/cardcanvases.h"

#include "design/colormix.h"
#include "sharing/cardgenerator.h"
#include "sharing/sharecardview.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace {

constexpr quint64 grainSeed = 0x2545F4914F6CDD1DULL;
constexpr quint64 milestoneConfettiSeed = 0x9E3779B97F4A7C15ULL;
constexpr quint64 saleConfettiSeed = 0xD1B54A32D192ED03ULL;
constexpr quint64 milestoneCoinsSeed = 0x51ED270B27A7C0D3ULL;
constexpr quint64 coinsSeed = 0xA0761D6478BD642FULL;
constexpr double turn = 2 * std::numbers::pi;

// Closes the area between a sine curve and the bottom edge. `base` is a y position but `amplitude`
// a share of the height: at height 1000, base 800 and 0.035 the line runs between 765 and 835. As
// y grows downwards, a positive sine lowers the hill.
QPainterPath hill(const QSizeF& size, double base, double amplitude, double waves, double phase) {
    const double w = size.width(), h = size.height();
    QPainterPath path;
    path.moveTo(0, h);
    for (int i = 0; i <= 80; ++i) {
        const double x = i * w / 80;
        path.lineTo(x, base + amplitude * h * std::sin(turn * waves * x / w + phase));
    }
    path.lineTo(w, h);
    path.closeSubpath();
    return path;
}

// Qt applies the operation added last first, so the shape turns about the origin and then moves.
// Shapes passed in must therefore be built around (0, 0).
QPainterPath placed(const QPainterPath& shape, double angle, const QPointF& at) {
    QTransform transform;
    transform.translate(at.x(), at.y());
    transform.rotateRadians(angle);
    return transform.map(shape);
}

QPainterPath ellipse(const QRectF& rect) {
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

} // namespace

// Points exactly on the border count as outside. Callers test a piece's centre alone, so its edge
// may still reach into the zone.
bool ContentZone::contains(const QPointF& point) const {
    return std::abs(point.x() - centre.x()) < halfWidth && std::abs(point.y() - centre.y()) < halfHeight;
}

// A footer lifts the zone by 20 * u. With u at 1, a width of 1080 gives a half width of 496.8, and
// a width of 1920 hits the cap of 560.
ContentZone contentZone(const QSizeF& size, double u, bool footer, bool milestone) {
    return {QPointF(0.5 * size.width(), 0.5 * size.height() - (footer ? 20 * u : 0)),
            std::min(560 * u, 0.46 * size.width()), (milestone ? 340.0 : 300.0) * u};
}

QPainterPath fourPointStar(const QPointF& centre, double size) {
    const double x = centre.x(), y = centre.y();
    QPainterPath path;
    path.moveTo(x, y - size);
    path.quadTo(centre, {x + size, y});
    path.quadTo(centre, {x, y + size});
    path.quadTo(centre, {x - size, y});
    path.quadTo(centre, {x, y - size});
    path.closeSubpath();
    return path;
}

QList<QPointF> grainPositions(const QSizeF& size) {
    // The fraction is cut off; a card of 1080 by 1080 gets 12960 grains.
    const auto count = qsizetype(size.width() * size.height() / 90);
    CardGenerator generator(grainSeed);
    QList<QPointF> positions;
    positions.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const double x = generator.unit() * size.width();
        positions.append({x, generator.unit() * size.height()});
    }
    return positions;
}

void grainCanvas(QPainter& painter, const QSizeF& size, const QColor& color) {
    const QList<QPointF> positions = grainPositions(size);
    QList<QRectF> squares;
    squares.reserve(positions.size());
    for (const QPointF& position : positions)
        squares.append(QRectF(position, QSizeF(1.2, 1.2)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(color, 0.035));
    painter.drawRects(squares.constData(), int(squares.size()));
    painter.restore();
}

QList<CardPiece> raysCanvas(const QSizeF& size, bool recap, bool story, bool dark, const QColor& accent) {
    const double w = size.width(), h = size.height();
    const QPointF centre = recap ? QPointF(0.2 * w, 0.15 * h) : QPointF(0.5 * w, story ? 0.42 * h : 0.4 * h);
    // Reaches past the farthest corner. On a square recap card that corner is about 1.17 sides
    // from the centre, and the straight outer edge of a wedge still lies about 1.19 away.
    const double radius = 1.2 * std::max(w, h);
    const QBrush fill = dark ? withOpacity(Qt::white, 0.045) : withOpacity(accent, 0.06);
    QList<CardPiece> wedges;
    // Steps of two fill every other slice, giving 14 wedges of about 12.9 degrees with equal gaps.
    for (int k = 0; k < 28; k += 2) {
        const double from = k / 28.0 * turn, to = (k + 1) / 28.0 * turn;
        QPainterPath wedge;
        wedge.moveTo(centre);
        wedge.lineTo(centre + radius * QPointF(std::cos(from), std::sin(from)));
        wedge.lineTo(centre + radius * QPointF(std::cos(to), std::sin(to)));
        wedge.closeSubpath();
        wedges.append({wedge, fill});
    }
    return wedges;
}

QList<CardPiece> orchardSceneCanvas(const QSizeF& size, const OrchardColors& colors, bool dark, bool story,
                                    bool fruit) {
    const double w = size.width(), h = size.height();
    const bool square = std::abs(w - h) < 1;
    // Sizes in the tree follow the shorter side, reduced by a fifth on square cards.
    const double s = std::min(w, h) * (square ? 0.8 : 1.0);
    const double e = 0.075 * s;
    QList<CardPiece> pieces;

    const double backBase = (story ? 0.83 : 0.8) * h;
    pieces.append({hill(size, backBase, 0.035, 0.8, 0.6), colors.backHill});

    const double xt = (story ? 0.8 : (square ? 0.9 : 0.86)) * w;
    // Repeats the back hill's curve at the trunk's x. The values 0.035, 0.8 and 0.6 must match the
    // hill call above, or the tree floats or sinks.
    const double ground = backBase + 0.035 * h * std::sin(turn * 0.8 * xt / w + 0.6);
    // The trunk stands from 0.14 * s above the hill line to 0.01 * s below it.
    const QRectF trunk(xt - 0.011 * s, ground + 0.01 * s - 0.15 * s, 0.022 * s, 0.15 * s);
    QPainterPath trunkPath;
    trunkPath.addRoundedRect(trunk, 0.011 * s, 0.011 * s);
    pieces.append({trunkPath, QColor::fromRgbF(0.97f, 0.97f, 0.97f)});

    const double d = trunk.top() - 0.2 * e;
    struct Blob {
        double dx, dy, r;
    };
    const QBrush highlight = withOpacity(Qt::white, dark ? 0.06 : 0.12);
    // Offsets and radii are in units of e. Each highlight directly follows its blob, so later
    // blobs cover parts of earlier highlights and the canopy looks layered.
    for (const Blob& blob : {Blob{-0.9, -0.3, 0.85}, Blob{0.9, -0.35, 0.85}, Blob{0, -0.85, 1},
                             Blob{-0.35, 0.15, 0.8}, Blob{0.45, 0.1, 0.8}}) {
        const double cx = xt + blob.dx * e, cy = d + blob.dy * e, r = blob.r * e;
        pieces.append({ellipse(QRectF(cx - r, cy - r, 2 * r, 2 * r)), colors.canopy});
        pieces.append({ellipse(QRectF(cx - 0.7 * r, cy - 0.85 * r, 1.1 * r, 0.9 * r)), highlight});
    }
    if (fruit) {
        const double r = 0.016 * s;
        for (const QPointF& at : {QPointF(xt - 0.7 * e, d - 0.2 * e), QPointF(xt + 0.6 * e, d - 0.6 * e),
                                  QPointF(xt + 0.15 * e, d + 0.25 * e)})
            pieces.append({ellipse(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r)), colors.fruit});
    }
    // Comes last so that it covers whatever reaches down behind it.
    pieces.append({hill(size, (story ? 0.9 : 0.89) * h, 0.025, 1.1, 2.2), colors.frontHill});
    return pieces;
}

// The stretch fits the circular burst to the card's proportions. For 1080 by 1920 the spread is
// 1190.4, stretchX about 0.65 and stretchY 1.15.
ConfettiBurst confettiBurst(const QSizeF& size, bool story) {
    const double w = size.width(), h = size.height(), longSide = std::max(w, h);
    return {QPointF(0.5 * w, (story ? 0.42 : 0.4) * h), 0.62 * longSide, 1.15 * w / longSide,
            1.15 * h / longSide};
}

QList<CardPiece> confettiCanvas(const QSizeF& size, bool milestone, bool story, bool dark,
                                const ContentZone& zone, const QColor& accent, double u) {
    // The desktop's pink, mint and cyan in each appearance.
    const QList<QColor> palette = {accent,
                                   accent,
                                   mixedColor(accent, Qt::white, 0.45),
                                   CardColors::gold(),
                                   Qt::white,
                                   dark ? QColor(0xFF, 0x37, 0x5F) : QColor(0xFF, 0x2D, 0x55),
                                   dark ? QColor(0x63, 0xE6, 0xE2) : QColor(0x00, 0xC7, 0xBE),
                                   dark ? QColor(0x64, 0xD2, 0xFF) : QColor(0x32, 0xAD, 0xE6)};
    const ConfettiBurst burst = confettiBurst(size, story);
    CardGenerator generator(milestone ? milestoneConfettiSeed : saleConfettiSeed);
    QList<CardPiece> pieces;
    const int count = milestone ? 150 : 95;
    for (int i = 0; i < count; ++i) {
        const double theta = generator.unit() * turn;
        // For draws from 0 to 1 this gives 0.32 to 1.07 of the spread, which leaves a hole around
        // the centre. The power favours the outside: 0.5 becomes about 0.57.
        const double rho = (std::pow(generator.unit(), 0.8) * 0.75 + 0.32) * burst.spread;
        const QPointF at(burst.centre.x() + std::cos(theta) * rho * burst.stretchX,
                         burst.centre.y() + std::sin(theta) * rho * burst.stretchY);
        const double kind = generator.unit();
        // A piece in the zone is dropped, not retried, so `count` is an upper limit. It has used
        // three draws by then, fewer than a kept piece, so changing the zone also changes the
        // pieces that follow.
        if (zone.contains(at))
            continue;
        const double q = generator.unit();
        // Kinds below 0.15 are thin streamers, those up to 0.8 are rounded slips, and the rest are
        // dots. Dots ignore `length`, though it is still drawn.
        double width = 5 * u, length = (34 + 20 * q) * u;
        if (kind >= 0.15) {
            width = (12 + 14 * q) * u;
            length = (7 + 8 * generator.unit()) * u;
        }
        QPainterPath shape;
        if (kind > 0.8) {
            shape.addEllipse(QRectF(-width / 2, -width / 2, 0.8 * width, 0.8 * width));
        } else {
            const double radius = std::min(width, length) / 2.5;
            shape.addRoundedRect(QRectF(-width / 2, -length / 2, width, length), radius, radius);
        }
        const double angle = generator.unit() * std::numbers::pi;
        const double opacity = generator.unit() * 0.45 + 0.55;
        // The index counts dropped pieces too, and the 8 must equal the palette's size. Accent is
        // listed twice and so gets two turns in eight.
        pieces.append({placed(shape, angle, at), withOpacity(palette[i % 8], opacity)});
    }
    const QBrush starFill = withOpacity(Qt::white, dark ? 0.8 : 0.9);
    for (int i = 0; i < 10; ++i) {
        const QPointF at(generator.unit() * size.width(), generator.unit() * size.height());
        const double starSize = (generator.unit() * 16 + 10) * u;
        if (!zone.contains(at))
            pieces.append({fourPointStar(at, starSize), starFill});
    }
    return pieces;
}

QList<CardPiece> coinsCanvas(const QSizeF& size, bool milestone, const ContentZone& zone, double u) {
    const int wanted = milestone ? 30 : 20;
    CardGenerator generator(milestone ? milestoneCoinsSeed : coinsSeed);
    QList<CardPiece> pieces;
    int drawn = 0;
    // Unlike confetti, a rejected coin is tried again, so the wanted number is normally reached.
    // The limit of 400 tries ends the loop even if the zone covers nearly everything.
    for (int tries = 0; drawn < wanted && tries < 400;) {
        const QPointF at(generator.unit() * size.width(), generator.unit() * size.height() * 0.78);
        ++tries;
        if (zone.contains(at))
            continue;
        const double r = (generator.unit() * 22 + 16) * u;
        const double squash = generator.unit() * 0.65 + 0.35;
        const double angle = generator.unit() * std::numbers::pi;
        const QRectF face(-r, -squash * r, 2 * r, 2 * squash * r);
        // The same ellipse, shifted before it is rotated and drawn beneath the face, shows as the
        // coin's thickness. The shift turns with the coin.
        pieces.append({placed(ellipse(face.translated(0, 0.12 * r)), angle, at), CardColors::darkGold()});
        // Set in card coordinates and not rotated, so all coins are lit from the top left whatever
        // their angle.
        QLinearGradient shine(at - QPointF(r, r), at + QPointF(r, r));
        shine.setColorAt(0, CardColors::lightGold());
        shine.setColorAt(0.5, CardColors::gold());
        shine.setColorAt(1, CardColors::darkGold());
        pieces.append({placed(ellipse(face), angle, at), shine});
        // The rim never gets thinner than 1: with u at 0.5 the computed 0.75 is raised.
        QPen rim(withOpacity(CardColors::darkGold(), 0.55), std::max(1.5 * u, 1.0));
        pieces.append(
            {placed(ellipse(face.adjusted(0.22 * r, 0.22 * squash * r, -0.22 * r, -0.22 * squash * r)), angle,
                    at),
             Qt::NoBrush, rim});
        ++drawn;
    }
    // Stars in the zone are skipped without a retry, so up to eight appear.
    for (int i = 0; i < 8; ++i) {
        const QPointF at(generator.unit() * size.width(), generator.unit() * size.height() * 0.7);
        if (zone.contains(at))
            continue;
        const double starSize = (generator.unit() * 12 + 8) * u;
        pieces.append({fourPointStar(at, starSize), withOpacity(Qt::white, 0.85)});
    }
    return pieces;
}
