/*
 * Draws each named button symbol as strokes in a 12-by-12 square around the box's centre, with a
 * 2-pixel round-capped pen in the ink colour, and writes any other glyph as bold text instead. The
 * painter's state is saved first and restored last, so the caller's pen, brush and font come back
 * unchanged.
 */
#include "skins/qt/glyphs.h"

#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

namespace vq {

void drawGlyph(QPainter& p, const QString& glyph, const QRectF& box, const QColor& ink) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    // The drawing square is 12 by 12 around the centre, whatever the box's size: a 24-by-24 box at
    // the origin gives the square from (6,6) to (18,18).
    const QRectF r(c.x() - 6, c.y() - 6, 12, 12);
    if (glyph == QLatin1String("down") || glyph == QLatin1String("up")) {
        const bool down = glyph == QLatin1String("down");
        // A chevron from edge to edge, 6 pixels high: for "down" its ends sit 3 above the centre
        // and its point 3 below; "up" flips the signs.
        p.drawPolyline(QPolygonF{QPointF(r.left(), c.y() + (down ? -3 : 3)),
                                 QPointF(c.x(), c.y() + (down ? 3 : -3)),
                                 QPointF(r.right(), c.y() + (down ? -3 : 3))});
    } else if (glyph == QLatin1String("reduce")) {
        p.drawLine(QPointF(r.left(), r.bottom() - 1), QPointF(r.right(), r.bottom() - 1));
    } else if (glyph == QLatin1String("quit")) {
        p.drawLine(r.topLeft() + QPointF(1, 1), r.bottomRight() - QPointF(1, 1));
        p.drawLine(r.topRight() + QPointF(-1, 1), r.bottomLeft() + QPointF(1, -1));
    } else if (glyph == QLatin1String("power")) {
        // The power symbol: a ring open at the top, a stroke through the opening.
        p.drawArc(r.adjusted(0, 1, 0, 1), 60 * 16, -300 * 16);
        // Angles are in sixteenths of a degree, so the arc above starts at 60° and sweeps 300°
        // clockwise, leaving the top 60° open; this stroke runs from 1 above the square down to
        // the centre.
        p.drawLine(QPointF(c.x(), r.top() - 1), QPointF(c.x(), c.y()));
    } else if (glyph == QLatin1String("save")) {
        p.drawRoundedRect(r, 1.5, 1.5);
        // The shutter is three sides of a small rectangle hanging 4 pixels from the top edge, its
        // open side on that edge.
        p.drawPolyline(QPolygonF{QPointF(r.left() + 3, r.top()), QPointF(r.left() + 3, r.top() + 4),
                                 QPointF(r.right() - 3, r.top() + 4), QPointF(r.right() - 3, r.top())});
    } else if (glyph == QLatin1String("delete")) {
        // The lid runs 1 pixel past each side of the square, with a 4-pixel handle on the top
        // edge; the can below narrows by one pixel on each side toward its bottom.
        p.drawLine(QPointF(r.left() - 1, r.top() + 2), QPointF(r.right() + 1, r.top() + 2));
        p.drawLine(QPointF(c.x() - 2, r.top()), QPointF(c.x() + 2, r.top()));
        p.drawPolyline(QPolygonF{QPointF(r.left() + 1, r.top() + 3), QPointF(r.left() + 2, r.bottom()),
                                 QPointF(r.right() - 2, r.bottom()), QPointF(r.right() - 1, r.top() + 3)});
    } else if (glyph == QLatin1String("print")) {
        // The body spans the full 12 pixels from 2 above the centre; the tray rises from it to the
        // top, and a narrower sheet overlaps its lower edge.
        p.drawRect(QRectF(r.left(), c.y() - 2, 12, 6));
        p.drawPolyline(QPolygonF{QPointF(r.left() + 2, c.y() - 2), QPointF(r.left() + 2, r.top()),
                                 QPointF(r.right() - 2, r.top()), QPointF(r.right() - 2, c.y() - 2)});
        p.drawRect(QRectF(r.left() + 2, c.y() + 2, 8, 4));
    } else if (glyph == QLatin1String("records")) {
        for (int i = 0; i < 3; ++i) {
            // Three rows 4.5 pixels apart, at top+1, top+5.5 and top+10, each a dot with a line
            // starting 4 pixels to its right.
            const qreal y = r.top() + 1 + 4.5 * i;
            p.drawPoint(QPointF(r.left(), y));
            p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right(), y));
        }
    } else if (glyph == QLatin1String("skin")) {
        p.drawEllipse(r);
        // The brush is set only after the outline, so the ring stays hollow and only the three
        // dots are filled.
        p.setBrush(ink);
        p.drawEllipse(QPointF(c.x() - 2.5, c.y() - 1.5), 0.8, 0.8);
        p.drawEllipse(QPointF(c.x() + 2.5, c.y() - 1.5), 0.8, 0.8);
        p.drawEllipse(QPointF(c.x(), c.y() + 2.5), 0.8, 0.8);
    } else {
        QFont f(QStringLiteral("DejaVu Sans"));
        // Longer texts are written smaller: "abc" at 12 pixels, "A" or "Ok" at 15.
        f.setPixelSize(glyph.size() > 2 ? 12 : 15);
        f.setBold(true);
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter, glyph);
    }
    p.restore();
}

}  // namespace vq
