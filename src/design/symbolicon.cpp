/*
 * Paints a symbol chosen by name in a given brush, either with vector drawing code or from a
 * bundled SVG file. paintSymbol looks in the table of drawing functions first and falls back to
 * the table of resources; a name found in neither paints nothing. The drawing functions share one
 * signature and may leave the painter's pen and brush changed, which is why paintSymbol saves and
 * restores the painter around them. The item itself holds only a name and a colour: a change to
 * either emits changed, which schedules a repaint that ends in paintSymbol with the item's bounds.
 */
#include "design/symbolicon.h"

#include "design/typography.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <functional>

namespace {

// Built on the first call and only read afterwards. Several names may lead to one file, so a
// resource path doesn't identify a symbol. A name that is missing here yields an empty path
// through iconResource, and paintSymbol takes that as nothing to paint.
const QHash<QString, QString>& bundledIcons() {
    static const QHash<QString, QString> icons = {
        {"plus", ":/symbols/list-add-symbolic.svg"},
        {"chevron.right", ":/symbols/go-next-symbolic.svg"},
        {"arrow.uturn.backward", ":/symbols/edit-undo-symbolic.svg"},
        {"clock", ":/symbols/preferences-system-time-symbolic.svg"},
        {"sunrise.fill", ":/symbols/daytime-sunrise-symbolic.svg"},
        {"tree", ":/symbols/tree.svg"},
        {"chart.xyaxis.line", ":/symbols/chart.xyaxis.line.svg"},
        {"flag.checkered", ":/symbols/flag.checkered.svg"},
        {"dot.radiowaves.left.and.right", ":/symbols/dot.radiowaves.left.and.right.svg"},
        {"square.stack.3d.up", ":/symbols/square.stack.3d.up.svg"},
        {"gearshape", ":/symbols/gearshape.svg"},
        {"exclamationmark.triangle.fill", ":/symbols/exclamationmark.triangle.fill.svg"},
        {"chevron.down", ":/symbols/chevron.down.svg"},
        {"square.and.arrow.up", ":/symbols/square.and.arrow.up.svg"},
        {"doc.on.doc", ":/symbols/doc.on.doc.svg"},
        // Reconnect and Refresh share the icon set's one refresh arrow.
        {"arrow.clockwise", ":/symbols/arrow.triangle.2.circlepath.svg"},
        {"creditcard", ":/symbols/creditcard.svg"},
        {"tag", ":/symbols/tag.svg"},
        {"rectangle.grid.1x2", ":/symbols/rectangle.grid.1x2.svg"},
        {"list.bullet", ":/symbols/list.bullet.svg"},
        {"line.3.horizontal.decrease.circle", ":/symbols/line.3.horizontal.decrease.circle.svg"},
        // The apps filter shares the apps screen's symbol.
        {"square.stack", ":/symbols/square.stack.3d.up.svg"},
        {"link", ":/symbols/link.svg"},
        {"xmark.circle.fill", ":/symbols/xmark.circle.fill.svg"},
        {"photo", ":/symbols/photo.svg"},
        {"globe", ":/symbols/globe.svg"},
        {"iphone", ":/symbols/iphone.svg"},
        {"macbook", ":/symbols/macbook.svg"},
        {"smartphone", ":/symbols/smartphone.svg"},
        // One grid icon serves both grid symbols.
        {"square.grid.2x2", ":/symbols/rectangle.grid.1x2.svg"},
        {"checkmark", ":/symbols/checkmark.svg"},
        {"xmark", ":/symbols/xmark.svg"},
        {"chevron.left", ":/symbols/chevron.left.svg"},
        {"checkmark.circle.fill", ":/symbols/checkmark.circle.fill.svg"},
        // The icon set draws its bells one way only: filled, and filled with a slash.
        {"bell.fill", ":/symbols/bell.fill.svg"},
        {"bell", ":/symbols/bell.fill.svg"},
        {"bell.slash.fill", ":/symbols/bell.slash.fill.svg"},
        {"bell.slash", ":/symbols/bell.slash.fill.svg"},
        {"moon", ":/symbols/moon.svg"},
        {"power", ":/symbols/power.svg"},
        {"checkmark.seal.fill", ":/symbols/checkmark.circle.fill.svg"},
        {"square.stack.3d.up.fill", ":/symbols/square.stack.3d.up.svg"},
        {"sun.max", ":/symbols/sun.max.svg"},
        {"calendar", ":/symbols/calendar.svg"},
        {"calendar.day.timeline.left", ":/symbols/calendar.day.timeline.left.svg"},
        {"calendar.circle", ":/symbols/calendar.circle.svg"},
        {"pencil", ":/symbols/pencil.svg"},
        {"trash", ":/symbols/trash.svg"},
        // The outlined and filled forms share one icon.
        {"checkmark.shield", ":/symbols/checkmark.shield.fill.svg"},
        {"checkmark.shield.fill", ":/symbols/checkmark.shield.fill.svg"},
        {"exclamationmark.shield.fill", ":/symbols/exclamationmark.shield.fill.svg"},
        {"xmark.shield.fill", ":/symbols/xmark.shield.fill.svg"},
        {"lock.shield", ":/symbols/lock.shield.svg"},
        {"lock.shield.fill", ":/symbols/lock.shield.svg"},
        {"key.fill", ":/symbols/key.fill.svg"},
        {"eye.fill", ":/symbols/eye.fill.svg"},
        {"antenna.radiowaves.left.and.right", ":/symbols/dot.radiowaves.left.and.right.svg"},
        {"circle", ":/symbols/circle.svg"},
        {"arrow.right", ":/symbols/go-next-symbolic.svg"},
        {"doc.badge.plus", ":/symbols/doc.badge.plus.svg"},
        {"person.badge.key", ":/symbols/person.badge.key.svg"},
        {"arrow.up.right.square", ":/symbols/arrow.up.right.square.svg"},
        {"exclamationmark.triangle", ":/symbols/exclamationmark.triangle.fill.svg"},
        {"arrow.triangle.branch", ":/symbols/arrow.triangle.branch.svg"},
        {"pencil.circle.fill", ":/symbols/pencil.svg"},
        {"arrow.triangle.2.circlepath", ":/symbols/arrow.triangle.2.circlepath.svg"},
        {"square.and.arrow.down", ":/symbols/square.and.arrow.down.svg"},
        {"paintpalette", ":/symbols/paintpalette.svg"},
        {"paintbrush", ":/symbols/paintbrush.svg"},
        {"textformat.size", ":/symbols/textformat.size.svg"},
        {"text.below.photo", ":/symbols/text.below.photo.svg"},
        {"scroll", ":/symbols/scroll.svg"},
        {"aspectratio", ":/symbols/aspectratio.svg"},
        {"moon.fill", ":/symbols/moon.svg"},
        {"sun.max.fill", ":/symbols/sun.max.svg"},
        {"bell.badge", ":/symbols/bell.fill.svg"},
        {"externaldrive", ":/symbols/externaldrive.svg"},
        {"stethoscope", ":/symbols/stethoscope.svg"},
        {"play.fill", ":/symbols/play.fill.svg"},
        {"arrow.clockwise", ":/symbols/arrow.clockwise.svg"},
    };
    return icons;
}

using Drawing = std::function<void(QPainter*, const QRectF&, const QBrush&)>;

// The arrow fills the middle 70 % of the box's shorter side. In a box of 100 by 100 the upward one
// runs from (15, 85) to (85, 15), the downward one from (15, 15) to (85, 85).
void drawArrow(QPainter* painter, const QRectF& box, const QBrush& color, bool up) {
    const double s = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - s * 0.35, box.center().y() - s * 0.35, s * 0.7, s * 0.7);
    const QPointF tail = up ? r.bottomLeft() : r.topLeft();
    const QPointF head = up ? r.topRight() : r.bottomRight();
    // The barb's second arm must run back towards the tail: down from the head of a rising arrow,
    // up from that of a falling one. With the head at (85, 15) the arm ends at (85, 58.4); with
    // the head at (85, 85) it ends at (85, 41.6).
    const double dy = up ? 1 : -1;
    // Below a size of 10 the 12 % line would get thinner than 1.2, so the minimum takes over and
    // small arrows stay visible.
    painter->setPen(QPen(color, std::max(1.2, s * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this, drawPath would also fill the triangle between the barb's two arms with
    // whatever brush the painter holds.
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(tail, head);
    QPainterPath barb;
    barb.moveTo(head.x() - r.width() * 0.62, head.y());
    barb.lineTo(head);
    barb.lineTo(head.x(), head.y() + dy * r.height() * 0.62);
    painter->drawPath(barb);
}

// A four-pointed star with concave sides.
QPainterPath sparkle(const QPointF& center, double radius) {
    QPainterPath path;
    // The waist decides how far the sides bend inwards, as it places each curve's control point on
    // the diagonal between two tips. With a radius of 100 the control point lies 18 out on both
    // axes and the middle of the side 34 out; a straight side would pass at 50.
    const double waist = radius * 0.18;
    path.moveTo(center.x(), center.y() - radius);
    path.quadTo(center.x() + waist, center.y() - waist, center.x() + radius, center.y());
    path.quadTo(center.x() + waist, center.y() + waist, center.x(), center.y() + radius);
    path.quadTo(center.x() - waist, center.y() + waist, center.x() - radius, center.y());
    path.quadTo(center.x() - waist, center.y() - waist, center.x(), center.y() - radius);
    return path;
}

// A ring with a dot and a stem, the letter i.
void drawInfoCircle(QPainter* painter, const QRectF& box, const QBrush& color) {
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    // The line is 9 % of the size but at least 1. The ring's radius is cut by half of it because a
    // pen paints to both sides of its path: at size 100 the radius is 45.5 and the outer edge
    // lands exactly on 50.
    const double line = std::max(1.0, s * 0.09);
    painter->setPen(QPen(color, line));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(c, s / 2 - line / 2, s / 2 - line / 2);
    painter->setPen(QPen(color, line * 1.2, Qt::SolidLine, Qt::RoundCap));
    // The round caps lengthen the stem by half its width at both ends. At size 100 it therefore
    // starts 7.4 above the centre, while the dot ends 12.8 above it, which leaves the gap that
    // makes the letter readable.
    painter->drawLine(QPointF(c.x(), c.y() - s * 0.02), QPointF(c.x(), c.y() + s * 0.24));
    // The dot is a filled shape; a pen left on would enlarge it by half a line and close part of
    // that gap.
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawEllipse(QPointF(c.x(), c.y() - s * 0.2), line * 0.8, line * 0.8);
}

// The largest square that shares the box's centre, so that symbols keep their proportions in a box
// that is not square: a box 40 wide and 20 high gives a square of 20 that starts 10 from the left.
QRectF centredSquare(const QRectF& box) {
    const double s = std::min(box.width(), box.height());
    return QRectF(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
}

// A cup on a stem and foot, with two handles.
void drawTrophy(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    // Maps fractions of the square to painter coordinates, with (0, 0) at the top left and (1, 1)
    // at the bottom right, so the shape below scales as a whole with the box.
    const auto at = [&](double x, double y) { return QPointF(r.left() + x * s, r.top() + y * s); };
    QPainterPath cup;
    cup.moveTo(at(0.24, 0.08));
    cup.lineTo(at(0.76, 0.08));
    cup.cubicTo(at(0.76, 0.42), at(0.66, 0.6), at(0.5, 0.6));
    cup.cubicTo(at(0.34, 0.6), at(0.24, 0.42), at(0.24, 0.08));
    cup.addRect(QRectF(at(0.45, 0.58), at(0.55, 0.76)));
    cup.addRoundedRect(QRectF(at(0.3, 0.76), at(0.7, 0.9)), s * 0.03, s * 0.03);
    painter->fillPath(cup, brush);
    // The handles are open curves and have to be stroked; filling them would close each into a
    // solid ear. Their ends lie just inside the cup's edge, so no gap shows where they meet it.
    // The right one mirrors the left, each x becoming 1 - x.
    QPainterPath handles;
    handles.moveTo(at(0.25, 0.16));
    handles.cubicTo(at(0.06, 0.16), at(0.08, 0.42), at(0.3, 0.42));
    handles.moveTo(at(0.75, 0.16));
    handles.cubicTo(at(0.94, 0.16), at(0.92, 0.42), at(0.7, 0.42));
    painter->strokePath(handles, QPen(brush, s * 0.07, Qt::SolidLine, Qt::RoundCap));
}

// Two axes and a line rising to the right.
void drawUptrend(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    const auto at = [&](double x, double y) { return QPointF(r.left() + x * s, r.top() + y * s); };
    // Passed to strokePath directly, so the painter's own pen and brush stay as they were. Axes
    // and trend share it and therefore always have the same weight.
    const QPen pen(brush, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPainterPath axes;
    axes.moveTo(at(0.1, 0.08));
    axes.lineTo(at(0.1, 0.9));
    axes.lineTo(at(0.92, 0.9));
    painter->strokePath(axes, pen);
    QPainterPath trend;
    trend.moveTo(at(0.26, 0.7));
    trend.lineTo(at(0.46, 0.48));
    trend.lineTo(at(0.6, 0.6));
    trend.lineTo(at(0.86, 0.24));
    painter->strokePath(trend, pen);
}

// A basket with a handle on two wheels.
void drawCart(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    const auto at = [&](double x, double y) { return QPointF(r.left() + x * s, r.top() + y * s); };
    // One stroke makes the grip, the slanted back and the rail under the basket. The rail's centre
    // is at 66 % of the height, which leaves a gap to the basket's bottom at 56 % and to the
    // wheels, whose tops are at 74 %.
    QPainterPath handle;
    handle.moveTo(at(0.04, 0.14));
    handle.lineTo(at(0.18, 0.14));
    handle.lineTo(at(0.3, 0.66));
    handle.lineTo(at(0.82, 0.66));
    painter->strokePath(handle, QPen(brush, s * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath basket;
    // The left edge leans from 22 % to 29 %, close along the slanted part of the handle, so that
    // the two read as one piece. The wheels join the same path because they don't overlap the
    // basket and can be filled with it.
    basket.moveTo(at(0.22, 0.24));
    basket.lineTo(at(0.94, 0.24));
    basket.lineTo(at(0.84, 0.56));
    basket.lineTo(at(0.29, 0.56));
    basket.closeSubpath();
    basket.addEllipse(at(0.36, 0.82), s * 0.08, s * 0.08);
    basket.addEllipse(at(0.76, 0.82), s * 0.08, s * 0.08);
    painter->fillPath(basket, brush);
}

// A dollar sign in the bundled type.
void drawDollar(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QFont font = Typography::font(std::min(box.width(), box.height()) * 1.15, QFont::Bold);
    // The sign is turned into an outline so that it can be filled with the given brush and placed
    // by its real shape.
    QPainterPath glyph;
    glyph.addText(0, 0, font, QStringLiteral("$"));
    // Centring on the outline's bounds, rather than on the font's line height, keeps the space
    // around the sign even, whatever the font's ascent and side bearings are.
    const QRectF bounds = glyph.boundingRect();
    painter->fillPath(glyph.translated(box.center() - bounds.center()), brush);
}

// Two chequered flags whose poles cross: each stands on one side and leans over to the other.
void drawCrossedFlags(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    const double cell = s * 0.09;
    for (const double side : {-1.0, 1.0}) {
        // Saved for each flag, since the second one's translation and rotation would otherwise
        // build on the first one's.
        painter->save();
        // Moves the origin to the pole's foot, so the turn happens about the foot and the pole
        // extends upwards to negative y. For side 1 the foot is 26 % left of the centre and the
        // pole leans right. At size 100 its tip ends about 13 right of the centre, so the two
        // poles cross.
        painter->translate(r.center().x() - side * s * 0.26, r.bottom() - s * 0.04);
        painter->rotate(side * 26);
        const double pole = s * 0.9;
        painter->fillRect(QRectF(-s * 0.03, -pole, s * 0.06, pole), brush);
        // The cloth hangs on the outer side of each pole, starting at the pole's edge. At size 100
        // it spans 3 to 39 for side 1 and -39 to -3 for side -1, which is four cells of 9 each
        // time.
        const double x0 = side > 0 ? s * 0.03 : -s * 0.03 - 4 * cell;
        QPainterPath checks;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                if ((row + column) % 2 == 0)
                    checks.addRect(QRectF(x0 + column * cell, -pole + row * cell, cell, cell));
        painter->fillPath(checks, brush);
        // Half of the twelve cells stay empty, some of them at the corners; the thin frame closes
        // the flag's outline there.
        QPainterPath frame;
        frame.addRect(QRectF(x0, -pole, 4 * cell, 3 * cell));
        painter->strokePath(frame, QPen(brush, s * 0.025));
        painter->restore();
    }
}

// A window outline with a filled title bar.
void drawWindow(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    const QRectF frame(r.left() + s * 0.06, r.top() + s * 0.16, s * 0.88, s * 0.68);
    // At size 100 the frame spans 6 to 94 across and 16 to 84 down. The line of 8 adds 4 on each
    // side and so still stays within the square.
    QPainterPath outline;
    outline.addRoundedRect(frame, s * 0.1, s * 0.1);
    painter->strokePath(outline, QPen(brush, s * 0.08));
    QPainterPath bar;
    bar.addRoundedRect(frame, s * 0.1, s * 0.1);
    QPainterPath top;
    top.addRect(QRectF(frame.left(), frame.top(), frame.width(), frame.height() * 0.28));
    // Cutting the top 28 % out of the same rounded rectangle gives the bar the window's rounded
    // upper corners and a straight lower edge. A plain filled strip would stick out at the
    // corners.
    painter->fillPath(bar.intersected(top), brush);
}

// A filled disc with an arrow cut out of it: up and to the right, or turning back to the left.
void drawArrowDisc(QPainter* painter, const QRectF& box, const QBrush& brush, bool back) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    const auto at = [&](double x, double y) { return QPointF(r.left() + x * s, r.top() + y * s); };
    QPainterPath arrow;
    // Both arrows are built from open lines, shaft first and then the head as a separate piece
    // that passes through the shaft's end. They have no area of their own until the stroker below
    // gives them one.
    if (back) {
        arrow.moveTo(at(0.7, 0.7));
        arrow.lineTo(at(0.7, 0.5));
        arrow.cubicTo(at(0.7, 0.4), at(0.64, 0.36), at(0.54, 0.36));
        arrow.lineTo(at(0.3, 0.36));
        arrow.moveTo(at(0.42, 0.24));
        arrow.lineTo(at(0.3, 0.36));
        arrow.lineTo(at(0.42, 0.48));
    } else {
        arrow.moveTo(at(0.33, 0.67));
        arrow.lineTo(at(0.67, 0.33));
        arrow.moveTo(at(0.42, 0.33));
        arrow.lineTo(at(0.67, 0.33));
        arrow.lineTo(at(0.67, 0.58));
    }
    // Turns the lines into the area a pen of 9 % width would cover, because only an area can be
    // subtracted from the disc. The arrow is then a real hole that shows the background, with no
    // need to know its colour.
    QPainterPathStroker stroker;
    stroker.setWidth(s * 0.09);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath disc;
    disc.addEllipse(r.adjusted(s * 0.02, s * 0.02, -s * 0.02, -s * 0.02));
    painter->fillPath(disc.subtracted(stroker.createStroke(arrow)), brush);
}

// A rounded square open at its top-right corner, with an arrow leaving through the gap.
void drawOpenApp(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    const auto at = [&](double x, double y) { return QPointF(r.left() + x * s, r.top() + y * s); };
    painter->setPen(QPen(brush, std::max(1.2, s * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The frame is an open path, and a brush would fill it as if its two ends were joined.
    painter->setBrush(Qt::NoBrush);
    QPainterPath frame;
    // Drawn from the middle of the top edge around the left and bottom to the middle of the right
    // edge. The missing quarter at the top right is where the arrow passes through.
    frame.moveTo(at(0.5, 0.12));
    frame.lineTo(at(0.3, 0.12));
    frame.quadTo(at(0.12, 0.12), at(0.12, 0.3));
    frame.lineTo(at(0.12, 0.7));
    frame.quadTo(at(0.12, 0.88), at(0.3, 0.88));
    frame.lineTo(at(0.7, 0.88));
    frame.quadTo(at(0.88, 0.88), at(0.88, 0.7));
    frame.lineTo(at(0.88, 0.5));
    painter->drawPath(frame);
    painter->drawLine(at(0.42, 0.58), at(0.86, 0.14));
    QPainterPath barb;
    barb.moveTo(at(0.6, 0.14));
    barb.lineTo(at(0.86, 0.14));
    barb.lineTo(at(0.86, 0.4));
    painter->drawPath(barb);
}

// A disc with a quarter cut out and set apart.
void drawPie(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box).adjusted(1, 1, -1, -1);
    QPainterPath rest;
    rest.moveTo(r.center());
    // Qt measures these angles anticlockwise from three o'clock. Starting at 90 and sweeping 270
    // covers everything but the top right quarter, and starting from the centre makes the result a
    // wedge, not a segment.
    rest.arcTo(r, 90, 270);
    rest.closeSubpath();
    painter->fillPath(rest, brush);
    QPainterPath quarter;
    // The missing quarter is drawn in a copy of the circle moved 6 % right and up. Both wedges
    // keep the same radius, and the shift alone opens the gap between them.
    const QRectF apart = r.translated(r.width() * 0.06, -r.width() * 0.06);
    quarter.moveTo(apart.center());
    quarter.arcTo(apart, 0, 90);
    quarter.closeSubpath();
    painter->fillPath(quarter, brush);
}

// A filled disc with a plus cut out of it.
void drawPlusCircle(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    // Half the plus's length and, below, half its thickness: at size 100 the plus is 52 long and
    // 10 thick.
    const double arm = r.width() * 0.26;
    const double half = r.width() * 0.05;
    const QPointF c = r.center();
    QPainterPath path;
    // A point is filled when an odd number of outlines surround it: one on the disc, two on the
    // plus. Two crossed bars would put three around the middle of the plus and fill it again.
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(r);
    // The cross as one outline, so that the even-odd rule cuts it out whole.
    path.addPolygon(QPolygonF({{c.x() - half, c.y() - arm},
                               {c.x() + half, c.y() - arm},
                               {c.x() + half, c.y() - half},
                               {c.x() + arm, c.y() - half},
                               {c.x() + arm, c.y() + half},
                               {c.x() + half, c.y() + half},
                               {c.x() + half, c.y() + arm},
                               {c.x() - half, c.y() + arm},
                               {c.x() - half, c.y() + half},
                               {c.x() - arm, c.y() + half},
                               {c.x() - arm, c.y() - half},
                               {c.x() - half, c.y() - half},
                               {c.x() - half, c.y() - arm}}));
    painter->fillPath(path, brush);
}

// A ring around a short text in the bundled type: the day counts of the period switch.
void drawNumberCircle(QPainter* painter, const QRectF& box, const QBrush& brush, const QString& text) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    const double line = std::max(1.0, s * 0.08);
    painter->setPen(QPen(brush, line));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(r.center(), s / 2 - line / 2, s / 2 - line / 2);
    // Text of two or more characters gets a smaller font to fit the same ring: at size 20, "7" is
    // set at 11 and "30" at 8.4.
    const QFont font = Typography::font(s * (text.size() > 1 ? 0.42 : 0.55), QFont::Bold);
    QPainterPath glyphs;
    glyphs.addText(0, 0, font, text);
    // Centred by the glyphs' outline rather than by their advance width, so a narrow digit sits in
    // the middle of the ring too.
    painter->fillPath(glyphs.translated(r.center() - glyphs.boundingRect().center()), brush);
}

// A line between two dots.
void drawDivide(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    // The bar and dots are pure fills. Their sizes are the final ones: at size 100 the bar covers
    // 45 to 55 and the dots end at 31 and begin again at 69.
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawRoundedRect(QRectF(r.left() + s * 0.12, r.center().y() - s * 0.05, s * 0.76, s * 0.1),
                             s * 0.05, s * 0.05);
    painter->drawEllipse(QPointF(r.center().x(), r.top() + s * 0.22), s * 0.09, s * 0.09);
    painter->drawEllipse(QPointF(r.center().x(), r.bottom() - s * 0.22), s * 0.09, s * 0.09);
}

// The drawn symbols' outlines: a line of 8 % of the symbol's size, no fill.
void strokeOutline(QPainter* painter, const QBrush& brush, double size) {
    // Changes the painter for the calls that follow. A caller that fills a shape after its outline
    // must switch the pen off and set the brush again, as the eye, the badge and the briefcase do.
    painter->setPen(QPen(brush, std::max(1.0, size * 0.08)));
    painter->setBrush(Qt::NoBrush);
}

// A rounded outline of the given width-to-height ratio: the card formats.
void drawFrame(QPainter* painter, const QRectF& box, const QBrush& brush, double aspect) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    const double line = std::max(1.0, s * 0.09);
    // The longer side is always 86 % of the square and the shorter one follows from the ratio. At
    // size 100, 16:9 gives 86 by 48.4 and 9:16 gives 48.4 by 86. The ratio must be above zero, as
    // it divides or scales a side.
    const QSizeF size =
        aspect >= 1 ? QSizeF(s * 0.86, s * 0.86 / aspect) : QSizeF(s * 0.86 * aspect, s * 0.86);
    QRectF frame(QPointF(), size);
    frame.moveCenter(r.center());
    painter->setPen(QPen(brush, line));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(frame, s * 0.1, s * 0.1);
}

// Two overlapping outlines, the back one offset up and to the right: a template choice.
void drawStackedFrames(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    strokeOutline(painter, brush, s);
    const QRectF front(r.left() + s * 0.06, r.top() + s * 0.32, s * 0.66, s * 0.56);
    painter->drawRoundedRect(front, s * 0.08, s * 0.08);
    // Only the visible part of the back frame is drawn, because the front one is not filled and
    // would not hide the rest. At size 100 the line leaves the front's top edge at (28, 32), goes
    // round by (94, 12) and ends on its right edge at (72, 68).
    QPainterPath back;
    back.moveTo(r.left() + s * 0.28, front.top());
    back.lineTo(r.left() + s * 0.28, r.top() + s * 0.12);
    back.lineTo(r.right() - s * 0.06, r.top() + s * 0.12);
    back.lineTo(r.right() - s * 0.06, r.top() + s * 0.68);
    back.lineTo(front.right(), r.top() + s * 0.68);
    painter->drawPath(back);
}

// An almond outline around a pupil.
void drawEye(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    const QPointF c = r.center();
    QPainterPath outline;
    outline.moveTo(r.left() + s * 0.04, c.y());
    // A quadratic curve rises only half as far as its control point, so 62 % gives a lid 31 %
    // above the centre line, and the same below it for the lower lid.
    outline.quadTo(c.x(), c.y() - s * 0.62, r.right() - s * 0.04, c.y());
    outline.quadTo(c.x(), c.y() + s * 0.62, r.left() + s * 0.04, c.y());
    strokeOutline(painter, brush, s);
    painter->drawPath(outline);
    // strokeOutline left the brush off, so the pupil needs the reverse: no line, only fill.
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawEllipse(c, s * 0.15, s * 0.15);
}

// The lemniscate of "All time": two loops that cross at the centre, in one stroke.
void drawInfinity(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    const QPointF c = r.center();
    const double reach = s * 0.44;
    const double rise = s * 0.22;
    QPainterPath path;
    path.moveTo(c);
    // The first two curves make the right loop, the last two the left. At the centre each curve
    // leaves in the direction in which the one before arrived, so the stroke passes straight
    // through the crossing without a kink. Changing one of the control points beside the centre
    // needs the same change in its mirrored partners.
    path.cubicTo(c.x() + reach * 0.5, c.y() - rise * 1.6, c.x() + reach * 1.1, c.y() - rise, c.x() + reach,
                 c.y());
    path.cubicTo(c.x() + reach * 1.1, c.y() + rise, c.x() + reach * 0.5, c.y() + rise * 1.6, c.x(), c.y());
    path.cubicTo(c.x() - reach * 0.5, c.y() - rise * 1.6, c.x() - reach * 1.1, c.y() - rise, c.x() - reach,
                 c.y());
    path.cubicTo(c.x() - reach * 1.1, c.y() + rise, c.x() - reach * 0.5, c.y() + rise * 1.6, c.x(), c.y());
    painter->setPen(QPen(brush, std::max(1.0, s * 0.1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

// A rounded app tile with a badge on its top right corner.
void drawAppBadge(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    strokeOutline(painter, brush, s);
    painter->drawRoundedRect(QRectF(r.left() + s * 0.08, r.top() + s * 0.16, s * 0.76, s * 0.76), s * 0.2,
                             s * 0.2);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    // Centred on the tile's top right corner. At size 100 it reaches from 69 to 99 across and from
    // 1 to 31 down, so it just stays inside the square.
    painter->drawEllipse(QPointF(r.right() - s * 0.16, r.top() + s * 0.16), s * 0.15, s * 0.15);
}

// A case with a handle.
void drawBriefcase(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    strokeOutline(painter, brush, s);
    // Only the upper part of this outline shows. Its bottom edge, at 32 % of the height, falls
    // into the filled case that begins at 30 %, so handle and case join without a gap.
    painter->drawRoundedRect(QRectF(r.left() + s * 0.32, r.top() + s * 0.12, s * 0.36, s * 0.2), s * 0.05,
                             s * 0.05);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawRoundedRect(QRectF(r.left() + s * 0.06, r.top() + s * 0.3, s * 0.88, s * 0.58), s * 0.1,
                             s * 0.1);
}

// A ring around a dollar sign.
void drawDollarCircle(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    const double line = std::max(1.0, s * 0.08);
    painter->setPen(QPen(brush, line));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(r.center(), s / 2 - line / 2, s / 2 - line / 2);
    // The dollar sign gets half the square's width as its box, and drawDollar sets the font to
    // 1.15 times that, so 57.5 for a ring of 100. The ring's inner radius is 42 there.
    QRectF inner(QPointF(), QSizeF(s * 0.5, s * 0.5));
    inner.moveCenter(r.center());
    drawDollar(painter, inner, brush);
}

// A ring whose left half is filled: light or dark.
void drawHalfFilledCircle(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    const double line = std::max(1.0, s * 0.08);
    // The path the pen follows, half a line inside the square. The filled half below uses the same
    // rectangle, so its round edge ends under the line and leaves no gap.
    const QRectF ring = r.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter->setPen(QPen(brush, line));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(ring);
    QPainterPath half;
    half.moveTo(ring.center());
    // From twelve o'clock 180 degrees anticlockwise to six o'clock, which is the left half.
    half.arcTo(ring, 90, 180);
    half.closeSubpath();
    painter->fillPath(half, brush);
}

// A cone leaning from the bottom left, with a burst of sparks above it.
void drawPartyPopper(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    QPainterPath cone;
    // At size 100 the tip is at (6, 94) and the opening runs from (26, 40) to (60, 74). The star
    // and both dots lie beyond that opening, up and to the right.
    cone.moveTo(r.left() + s * 0.06, r.bottom() - s * 0.06);
    cone.lineTo(r.left() + s * 0.26, r.top() + s * 0.4);
    cone.lineTo(r.left() + s * 0.6, r.bottom() - s * 0.26);
    cone.closeSubpath();
    painter->fillPath(cone, brush);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawPath(sparkle({r.left() + s * 0.72, r.top() + s * 0.22}, s * 0.18));
    painter->drawEllipse(QPointF(r.left() + s * 0.46, r.top() + s * 0.12), s * 0.06, s * 0.06);
    painter->drawEllipse(QPointF(r.right() - s * 0.1, r.top() + s * 0.56), s * 0.06, s * 0.06);
}

// Two speech bubbles, the right one filled: a post.
void drawTwoBubbles(QPainter* painter, const QRectF& box, const QBrush& brush) {
    const QRectF r = centredSquare(box);
    const double s = r.width();
    const double line = std::max(1.0, s * 0.07);
    painter->setPen(QPen(brush, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(r.left() + s * 0.04, r.top() + s * 0.08, s * 0.5, s * 0.4), s * 0.12,
                             s * 0.12);
    const QRectF right(r.left() + s * 0.38, r.top() + s * 0.38, s * 0.58, s * 0.42);
    QPainterPath bubble;
    bubble.addRoundedRect(right, s * 0.12, s * 0.12);
    bubble.moveTo(right.right() - s * 0.16, right.bottom());
    bubble.lineTo(right.right() - s * 0.04, r.bottom() - s * 0.04);
    bubble.lineTo(right.right() - s * 0.04, right.bottom() - s * 0.08);
    // Switched on only now, so the left bubble stays an outline. The pen stays on as well, which
    // gives the filled bubble the same rounded line around it. The right one comes last and covers
    // the corner where the two overlap.
    painter->setBrush(brush);
    painter->drawPath(bubble);
}

// Maps names to drawing functions. Functions that take an extra argument, such as a direction, a
// ratio or a text, are wrapped in a lambda that fixes it. paintSymbol asks this table first, so a
// name added here takes the place of a bundled icon with the same name.
const QHash<QString, Drawing>& drawnSymbols() {
    static const QHash<QString, Drawing> symbols = {
        {"info.circle", &drawInfoCircle},
        {"arrow.up.right", [](QPainter* p, const QRectF& r, const QBrush& c) { drawArrow(p, r, c, true); }},
        {"arrow.down.right",
         [](QPainter* p, const QRectF& r, const QBrush& c) { drawArrow(p, r, c, false); }},
        {"trophy.fill", &drawTrophy},
        {"arrow.up.forward.app", &drawOpenApp},
        {"chart.line.uptrend.xyaxis", &drawUptrend},
        {"cart.fill", &drawCart},
        {"cart", &drawCart},
        {"divide", &drawDivide},
        {"7.circle", [](QPainter* p, const QRectF& r,
                        const QBrush& c) { drawNumberCircle(p, r, c, QStringLiteral("7")); }},
        {"30.circle", [](QPainter* p, const QRectF& r,
                         const QBrush& c) { drawNumberCircle(p, r, c, QStringLiteral("30")); }},
        {"circle.fill",
         [](QPainter* p, const QRectF& r, const QBrush& c) {
             p->setPen(Qt::NoPen);
             p->setBrush(c);
             p->drawEllipse(centredSquare(r));
         }},
        {"dollarsign", &drawDollar},
        {"flag.pattern.checkered.2.crossed", &drawCrossedFlags},
        {"macwindow", &drawWindow},
        {"arrow.up.forward.circle.fill",
         [](QPainter* p, const QRectF& r, const QBrush& c) { drawArrowDisc(p, r, c, false); }},
        {"arrow.uturn.backward.circle.fill",
         [](QPainter* p, const QRectF& r, const QBrush& c) { drawArrowDisc(p, r, c, true); }},
        {"chart.pie", &drawPie},
        {"plus.circle.fill", &drawPlusCircle},
        {"trophy", &drawTrophy},
        {"square", [](QPainter* p, const QRectF& r, const QBrush& c) { drawFrame(p, r, c, 1); }},
        {"rectangle", [](QPainter* p, const QRectF& r, const QBrush& c) { drawFrame(p, r, c, 16.0 / 9); }},
        {"rectangle.portrait",
         [](QPainter* p, const QRectF& r, const QBrush& c) { drawFrame(p, r, c, 9.0 / 16); }},
        {"rectangle.on.rectangle", &drawStackedFrames},
        {"eye", &drawEye},
        {"infinity", &drawInfinity},
        {"app.badge", &drawAppBadge},
        {"briefcase", &drawBriefcase},
        {"dollarsign.circle", &drawDollarCircle},
        {"circle.lefthalf.filled", &drawHalfFilledCircle},
        {"party.popper", &drawPartyPopper},
        {"bubble.left.and.text.bubble.right", &drawTwoBubbles},
        {"sparkles",
         [](QPainter* p, const QRectF& r, const QBrush& c) {
             // The three stars are placed so that their tips stay inside the square. At size 100
             // the big one, centred at (42, 58) with radius 40, spans 2 to 82 across and 18 to 98
             // down.
             const double s = std::min(r.width(), r.height());
             p->setPen(Qt::NoPen);
             p->setBrush(c);
             p->drawPath(sparkle({r.left() + s * 0.42, r.top() + s * 0.58}, s * 0.4));
             p->drawPath(sparkle({r.left() + s * 0.8, r.top() + s * 0.2}, s * 0.19));
             p->drawPath(sparkle({r.left() + s * 0.82, r.top() + s * 0.8}, s * 0.13));
         }},
    };
    return symbols;
}

} // namespace

SymbolIcon::SymbolIcon(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // A painted item is not repainted just because a property changed. This connection does it for
    // both setters, so they only have to emit the signal; several changes before the next frame
    // lead to one repaint.
    connect(this, &SymbolIcon::changed, this, [this] { update(); });
}

// Setting the same name again does nothing, which saves a repaint. An unknown name is stored like
// any other and paints nothing; known() tells the two cases apart.
void SymbolIcon::setName(const QString& name) {
    if (name == m_name)
        return;
    m_name = name;
    emit changed();
}

void SymbolIcon::setColor(const QColor& color) {
    // QColor also compares the colour model, so the same red given once as RGB and once as HSV
    // counts as a change. That costs a repaint and nothing else.
    if (color == m_color)
        return;
    m_color = color;
    emit changed();
}

// Asks both tables that paintSymbol draws from, so it is false exactly for the names that have no
// entry to paint.
bool SymbolIcon::known() const {
    return bundledIcons().contains(m_name) || drawnSymbols().contains(m_name);
}

// Empty for a name without a bundled file. This includes symbols that are drawn by code: "trophy"
// has no resource although known() is true for it.
QString SymbolIcon::iconResource(const QString& name) {
    return bundledIcons().value(name);
}

// Names from the resource table alone, without the drawn symbols. The order is that of a hash and
// may differ between runs, so sort the list where order matters.
QStringList SymbolIcon::bundledSymbols() {
    return bundledIcons().keys();
}

void SymbolIcon::paint(QPainter* painter) {
    paintSymbol(painter, m_name, boundingRect(), m_color);
}

// Works on any painter, not only the item's. The painter gets its state back on all three ways
// out, and a new early return must call restore() too.
void SymbolIcon::paintSymbol(QPainter* painter, const QString& name, const QRectF& box, const QBrush& brush) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Comparing the two iterators is valid because drawnSymbols() returns the same table on each
    // call.
    if (const auto drawn = drawnSymbols().find(name); drawn != drawnSymbols().end()) {
        (*drawn)(painter, box, brush);
        painter->restore();
        return;
    }
    const QString resource = iconResource(name);
    // Covers unknown names and boxes without area. Drawn symbols have already returned above and
    // don't pass this check.
    if (resource.isEmpty() || box.isEmpty()) {
        painter->restore();
        return;
    }
    // The icon set's symbols are single-colour shapes: render them at the device's resolution, then fill
    // their coverage with the brush in the painter's own coordinates.
    const QTransform device = painter->deviceTransform();
    // toAlignedRect rounds outwards to whole pixels, so no edge is cut off. A box of 16 at 0.5
    // under a scale of 1.5 covers 0.75 to 24.75 and gets 25 pixels, from 0 to 25.
    const QRect pixels = device.mapRect(box).toAlignedRect();
    // A transform can shrink a box to no pixels at all, and a painter can't open an image without
    // size, hence the minimum of 1 by 1. The pixels start out undefined, so they must be cleared
    // before the icon is rendered.
    QImage image(pixels.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter, and with it all drawing on the image, before the
        // image is used below.
        QPainter icon(&image);
        icon.setRenderHint(QPainter::Antialiasing);
        // The left factor applies first: a point goes to device pixels and is then shifted so that
        // the top left of the pixel area becomes (0, 0) in the image. In the other order the shift
        // would be scaled as well.
        icon.setTransform(device * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
        QSvgRenderer renderer(resource);
        // In a box that is not square the icon keeps its shape instead of being stretched to fill
        // it.
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&icon, box);
        // Source-in keeps the brush only where the icon has coverage and weighs it by that
        // coverage. The colours in the file therefore don't matter: a half-covered edge pixel
        // becomes half-transparent in the brush's colour, and empty pixels stay empty.
        icon.setCompositionMode(QPainter::CompositionMode_SourceIn);
        icon.fillRect(box, brush);
    }
    // The image already contains the painter's scaling and rotation, which must not be applied
    // twice: under a scale of 2, a box of 16 gives an image of 32 pixels that would otherwise be
    // drawn 64 wide. restore() brings the transform back.
    painter->resetTransform();
    painter->drawImage(pixels.topLeft(), image);
    painter->restore();
}
