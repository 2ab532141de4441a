/*
 * Paints what lies behind the content of a share card: a background in one of five styles, and
 * confetti or coins for some of them. Both entry points take size, colours and options from the
 * card and keep nothing between calls. Each background first fills the whole card, then adds
 * translucent layers and ends with the grain, so the decoration has to be painted after it. A
 * negative sale gets no decoration, and the celebrate, bold and orchard backgrounds are toned down
 * for it.
 */
#include "sharing/cardbackgrounds.h"

#include "design/colorhex.h"
#include "design/colormix.h"
#include "design/symbolicon.h"
#include "sharing/cardcanvases.h"
#include "sharing/cardeffects.h"
#include "sharing/sharecardview.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

// Holds the inner colour up to the distance `from`, then blends to the outer one at `to` and keeps
// that beyond. Stops are fractions of `to`: from 378 to 1536 puts the first stop at about 0.25. A
// zero `to` would otherwise divide by zero, and `from` must not exceed `to`.
QRadialGradient radial(const QPointF& centre, double from, double to, const QColor& inner,
                       const QColor& outer) {
    QRadialGradient gradient(centre, to);
    gradient.setColorAt(to > 0 ? from / to : 0, inner);
    gradient.setColorAt(1, outer);
    return gradient;
}

// The same colour at zero opacity, so that a fade changes the opacity and not the hue.
QColor clear(const QColor& color) {
    return withOpacity(color, 0);
}

// Layers from bottom to top: base colour, mesh, rays, glow, edge shading, grain. For a negative
// sale the three mesh colours are one, the mesh and glow are weaker and the rays are left out.
void celebrateBackground(QPainter& painter, const ShareCardView& card) {
    const QSizeF size = card.size();
    const QRectF rect(QPointF(0, 0), size);
    const bool dark = card.options().dark;
    const bool negative = card.showsNegativeSale();
    const QColor a = card.accent();
    const QColor b = negative ? a : shiftedHue(a, 0.035);
    const QColor c = negative ? a : shiftedHue(a, -0.06);
    const QColor base = dark ? CardColors::darkBase() : CardColors::lightBase();
    const double w = size.width(), h = size.height();
    const double longSide = std::max(w, h), shortSide = std::min(w, h);
    // The centre shared by the glow and the fade of the rays: (540, 806.4) on a story of 1080 by
    // 1920, (216, 288) on a recap of that size. raysCanvas is not given this point, so moving it
    // shifts the fade but not the wedges.
    const QPointF glow = card.options().shareTemplate == ShareTemplate::recap
                             ? QPointF(0.2 * w, 0.15 * h)
                             : QPointF(0.5 * w, (card.isStory() ? 0.42 : 0.4) * h);

    painter.fillRect(rect, base);
    const auto at = [dark](const QColor& color, double light, double darkOpacity) {
        return withOpacity(color, dark ? darkOpacity : light);
    };
    // Three rows of three points as fractions of the card, each row from left to right, with the
    // colours in the same order. Outer points stay on the edges, so the mesh reaches the whole
    // card.
    const MeshGradient mesh{{QPointF(0, 0), QPointF(0.55, 0), QPointF(1, 0), QPointF(0, 0.5),
                             QPointF(0.42, 0.58), QPointF(1, 0.45), QPointF(0, 1), QPointF(0.6, 1),
                             QPointF(1, 1)},
                            {at(a, 0.35, 0.75), at(b, 0.18, 0.35), base, at(c, 0.14, 0.25), base,
                             at(a, 0.1, 0.2), base, at(b, 0.16, 0.3), at(a, 0.3, 0.6)}};
    // Confines the lower opacity to the mesh; without the restore, the glow, edge and grain of a
    // negative sale would be weakened too.
    painter.save();
    painter.setOpacity(negative ? 0.35 : 1);
    paintMeshGradient(painter, rect, mesh);
    painter.restore();

    if (!negative) {
        // The rays fade out from the glow's centre; each wedge is one colour, so the fade is its fill.
        QList<CardPiece> rays =
            raysCanvas(size, card.options().shareTemplate == ShareTemplate::recap, card.isStory(), dark, a);
        for (CardPiece& ray : rays) {
            // Read before the fill is replaced, because the gradient takes over the wedge's colour
            // along with its opacity.
            const QColor color = ray.fill.color();
            ray.fill = radial(glow, 0, 0.7 * longSide, color, clear(color));
        }
        paintPieces(painter, rays);
    }
    const QColor glowColor = withOpacity(a, negative ? 0.12 : (dark ? 0.45 : 0.22));
    painter.fillRect(rect, radial(glow, 0, 0.55 * shortSide, glowColor, clear(glowColor)));
    // Darkens the rim in dark mode and lightens it in light mode. At 1080 by 1920 the shading
    // starts 378 from the centre and would be full at 1536; the corners, about 1101 away, get some
    // 62 percent of it.
    const QColor edge = dark ? withOpacity(Qt::black, 0.55) : withOpacity(Qt::white, 0.4);
    painter.fillRect(rect, radial(rect.center(), 0.35 * shortSide, 0.8 * longSide, clear(edge), edge));
    grainCanvas(painter, size, dark ? Qt::white : Qt::black);
}

// A plain base with one faint accent wash that spreads from the top right corner. A negative sale
// looks no different here.
void minimalBackground(QPainter& painter, const ShareCardView& card) {
    const QSizeF size = card.size();
    const QRectF rect(QPointF(0, 0), size);
    const bool dark = card.options().dark;
    painter.fillRect(rect, dark ? CardColors::darkBase() : CardColors::lightBase());
    const QColor accent = withOpacity(card.accent(), dark ? 0.16 : 0.1);
    painter.fillRect(
        rect, radial(rect.topRight(), 0, 0.6 * std::max(size.width(), size.height()), accent, clear(accent)));
    grainCanvas(painter, size, dark ? Qt::white : Qt::black);
}

// The level runs from 0 for black to 1 for white.
QColor grey(double level) {
    return QColor::fromRgbF(float(level), float(level), float(level));
}

// A diagonal gradient with a large faint symbol and three rings. A negative sale swaps the accent
// for greys. The overlays and the grain are white in both modes, so both gradient ends need to
// stay dark enough to show them.
void boldBackground(QPainter& painter, const ShareCardView& card) {
    const QSizeF size = card.size();
    const QRectF rect(QPointF(0, 0), size);
    const bool dark = card.options().dark;
    const bool negative = card.showsNegativeSale();
    const QColor accent = card.accent();
    const QColor first = negative ? grey(dark ? 0.2 : 0.42) : mixedColor(accent, Qt::black, dark ? 0.3 : 0);
    const QColor second = negative ? grey(dark ? 0.07 : 0.26)
                                   : mixedColor(shiftedHue(accent, -0.07), Qt::black, dark ? 0.62 : 0.3);
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, first);
    gradient.setColorAt(1, second);
    painter.fillRect(rect, gradient);

    // The chart stands for each template other than sale and milestone.
    QString symbol = QStringLiteral("chart.line.uptrend.xyaxis");
    if (card.options().shareTemplate == ShareTemplate::sale)
        symbol = negative ? QStringLiteral("arrow.uturn.backward") : QStringLiteral("plus");
    else if (card.options().shareTemplate == ShareTemplate::milestone)
        symbol = QStringLiteral("trophy.fill");
    // A symbol of font size F fills about 0.8 F.
    const double mark = 0.7 * std::max(size.width(), size.height()) * 0.8;
    // Off centre on purpose of the crop: at 1080 by 1920 the mark is 1075.2 wide around x = 907.2,
    // so it runs past the right edge.
    const QPointF centre = rect.center() + QPointF(0.34 * size.width(), 0.2 * size.height());
    SymbolIcon::paintSymbol(&painter, symbol,
                            QRectF(centre - QPointF(mark / 2, mark / 2), QSizeF(mark, mark)),
                            withOpacity(Qt::white, 0.07));

    const double u = card.u();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(Qt::white, 0.07), 2 * u));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        // The pen is 2u wide and straddles the path, so taking off u puts the outer edges at 210u,
        // 420u and 630u. The centre is the card's top left corner, which leaves a quarter of each
        // ring on the card.
        const double radius = (i + 1) * 210 * u - u;
        painter.drawEllipse(QPointF(0, 0), radius, radius);
    }
    painter.restore();
    grainCanvas(painter, size, Qt::white);
}

// A sky of three colours from top to bottom, a sun glow near the top left, then the orchard scene.
// The scene's last argument is false for a negative sale.
void orchardBackground(QPainter& painter, const ShareCardView& card) {
    const QSizeF size = card.size();
    const QRectF rect(QPointF(0, 0), size);
    const bool dark = card.options().dark;
    QLinearGradient sky(rect.topLeft(), rect.bottomLeft());
    const QStringList colors =
        dark ? QStringList{"#041C24", "#0A3A44", "#17605F"} : QStringList{"#18A3C2", "#62CCD9", "#CDEFE9"};
    // Dividing by 2.0 gives stops at 0, 0.5 and 1; whole-number division would put the first two
    // both at 0.
    for (int i = 0; i < 3; ++i)
        sky.setColorAt(i / 2.0, colorFromHex(colors[i]));
    painter.fillRect(rect, sky);
    const QColor sun = dark ? withOpacity(CardColors::gold(), 0.16) : withOpacity(Qt::white, 0.55);
    painter.fillRect(rect, radial(QPointF(0.14 * size.width(), 0.08 * size.height()), 0,
                                  0.55 * std::max(size.width(), size.height()), sun, clear(sun)));
    const OrchardColors scene{colorFromHex(dark ? u"#255E46" : u"#9CD47A"),
                              colorFromHex(dark ? u"#2F8A4C" : u"#3E9B47"),
                              colorFromHex(dark ? u"#1B4A2A" : u"#5FB043"), CardColors::gold()};
    paintPieces(painter, orchardSceneCanvas(size, scene, dark, card.isStory(), !card.showsNegativeSale()));
    grainCanvas(painter, size, dark ? Qt::white : Qt::black);
}

// A near-black or pale accent ground with an accent glow from the middle. Like the minimal style,
// it ignores a negative sale.
void receiptBackground(QPainter& painter, const ShareCardView& card) {
    const QSizeF size = card.size();
    const QRectF rect(QPointF(0, 0), size);
    const bool dark = card.options().dark;
    painter.fillRect(rect, dark ? QColor::fromRgbF(0.06f, 0.06f, 0.07f)
                                : mixedColor(card.accent(), Qt::white, 0.8));
    const QColor accent = withOpacity(card.accent(), dark ? 0.35 : 0.25);
    painter.fillRect(
        rect, radial(rect.center(), 0, 0.55 * std::max(size.width(), size.height()), accent, clear(accent)));
    grainCanvas(painter, size, dark ? Qt::white : Qt::black);
}

} // namespace

// Paints from (0, 0) in the painter's coordinates, so the caller has to place the origin at the
// card's top left corner. A new style needs a case here, or nothing is painted.
void paintCardBackground(QPainter& painter, const ShareCardView& card) {
    switch (card.options().style) {
    case ShareStyle::celebrate:
        celebrateBackground(painter, card);
        break;
    case ShareStyle::minimal:
        minimalBackground(painter, card);
        break;
    case ShareStyle::bold:
        boldBackground(painter, card);
        break;
    case ShareStyle::orchard:
        orchardBackground(painter, card);
        break;
    case ShareStyle::receipt:
        receiptBackground(painter, card);
        break;
    }
}

// Confetti belongs to the celebrate style except on a recap; coins belong to orchard with any
// template. The other styles get neither.
void paintCardDecoration(QPainter& painter, const ShareCardView& card) {
    if (card.showsNegativeSale())
        return;
    const ShareOptions& options = card.options();
    const bool milestone = options.shareTemplate == ShareTemplate::milestone;
    // Depends on the footer and on the milestone layout, and is handed to both canvases so that
    // they know where the content sits.
    const ContentZone zone = contentZone(card.size(), card.u(), options.showFooter, milestone);
    if (options.style == ShareStyle::celebrate && options.shareTemplate != ShareTemplate::recap)
        paintPieces(painter, confettiCanvas(card.size(), milestone, card.isStory(), options.dark, zone,
                                            card.accent(), card.u()));
    else if (options.style == ShareStyle::orchard)
        paintPieces(painter, coinsCanvas(card.size(), milestone, zone, card.u()));
}
