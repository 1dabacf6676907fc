// Draws all of Kelvarion's bitmaps with QPainter and writes them as PNG files.
//
//   QT_QPA_PLATFORM=offscreen ./make_artwork <output dir>      (normally src/resources)
//
// The PNGs are committed; rerun this after changing a picture so the two never drift apart.

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <QtMath>

#include <functional>

namespace {

// One palette for every picture, so icons, logo and About page read as one family.
namespace pal {
    // Hi and Lo are the light and dark ends of a gradient, with the plain name between them. The
    // Lo shades also serve as outlines around shapes filled from the same group.
    const QColor ink(0x2B, 0x36, 0x45);
    const QColor steelHi(0xF6, 0xF8, 0xFB);
    const QColor steel(0xC9, 0xD3, 0xDD);
    const QColor steelLo(0x84, 0x94, 0xA6);
    const QColor steelEdge(0x4E, 0x5D, 0x6E);
    const QColor gapDark(0x2E, 0x3A, 0x48);
    const QColor blueHi(0x5E, 0x9E, 0xE3);
    const QColor blue(0x2F, 0x6F, 0xB5);
    const QColor blueLo(0x1C, 0x48, 0x7D);
    const QColor greenHi(0x5C, 0xC2, 0x6C);
    const QColor green(0x2F, 0x9E, 0x44);
    const QColor greenLo(0x1E, 0x6E, 0x2E);
    const QColor redHi(0xF0, 0x6A, 0x6A);
    const QColor red(0xD6, 0x33, 0x33);
    const QColor redLo(0x9E, 0x1F, 0x1F);
    const QColor amberHi(0xFF, 0xD7, 0x7A);
    const QColor amber(0xF2, 0xAE, 0x37);
    const QColor amberLo(0xB8, 0x78, 0x10);
    const QColor paper(0xFF, 0xFF, 0xFF);
    const QColor paperEdge(0x7A, 0x88, 0x98);
} // namespace pal

// Both fonts should be installed where the tool runs. Qt substitutes another family for a missing
// one, and since text is measured before it is placed, the lettering would change in shape and
// size.
const QString latinFamily = QStringLiteral("DejaVu Sans");
const QString cjkFamily = QStringLiteral("Noto Sans CJK SC");

// A new QImage holds undefined pixels, so the fill is what makes the untouched parts transparent.
QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Render hints belong to one painter, so each picture calls this right after creating its own.
// With antialiasing on, a one-pixel line is crisp only when centred on a half coordinate, which is
// why so many positions end in .5.
void prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Sizes are whole pixels after rounding, so the badge's 9.5 becomes 10. Pixel sizes keep the
// result independent of the screen's DPI, and without hinting the glyph shapes survive rotation.
QFont font(qreal pixelSize, int weight = QFont::Normal, bool cjkFirst = false)
{
    QFont f;
    // Latin glyphs from DejaVu look tidier than the CJK font's; the CJK font fills in the rest.
    f.setFamilies(cjkFirst ? QStringList { cjkFamily, latinFamily } : QStringList { latinFamily, cjkFamily });
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The ends are painter coordinates, not fractions of the shape being filled. Shapes sharing one
// gradient therefore shade as a single surface, and anything beyond top or bottom takes the nearer
// end colour.
QLinearGradient vertical(qreal top, qreal bottom, const QColor& a, const QColor& b)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// Runs between opposite corners of the square around c. A disc of the same radius meets the line
// at about 0.15 and 0.85, so it never quite shows the pure end colours.
QLinearGradient diagonal(QPointF c, qreal r, const QColor& a, const QColor& m, const QColor& b)
{
    QLinearGradient g(c + QPointF(-r, -r), c + QPointF(r, r));
    g.setColorAt(0, a);
    g.setColorAt(0.5, m);
    g.setColorAt(1, b);
    return g;
}

// Both ellipses run in the same direction, so the odd-even rule is what turns the inner one into a
// hole; a winding fill would cover it. The inner radius must stay below the outer.
QPainterPath annulus(QPointF c, qreal outer, qreal inner)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(c, outer, outer);
    path.addEllipse(c, inner, inner);
    return path;
}

// ---- shared motifs ----

struct BearingLook
{
    // The fractions must keep the order bore < innerOut < outerIn < 1, or the rings turn inside
    // out.
    qreal outerIn = 0.78; // fractions of the outer radius
    qreal innerOut = 0.50;
    qreal bore = 0.31;
    int balls = 10;
    // Outline width in pixels, not scaled with the radius; 0 draws no outlines.
    qreal line = 1.0;
    bool cage = true;
};

// Front view of a deep-groove ball bearing; the bore stays transparent.
void drawBearingFront(QPainter& p, QPointF c, qreal r, const BearingLook& look = {})
{
    // Painting goes from back to front: gap, cage, balls, then the rings over the balls' edges.
    // With r = 14.5 and the default look, the gap runs from 7.25 to 11.31, the pitch is 9.28 and
    // ballR about 2.27, so a ball spans 7.01 to 11.55 and tucks under both rings by about 0.25.
    const qreal rOi = look.outerIn * r, rIo = look.innerOut * r, rBore = look.bore * r;
    const qreal pitch = (rOi + rIo) / 2;
    // Balls a bit wider than the gap so the shoulders overlap them, as on a real bearing.
    const qreal ballR = (rOi - rIo) / 2 * 1.12;

    p.save();
    QRadialGradient gap(c, rOi);
    // Gradient stops are fractions of rOi, so the inner ring's rim lies at 0.50 / 0.78, about
    // 0.64. Starting the dark colour there spends the whole ramp on the visible gap.
    gap.setColorAt(look.innerOut / look.outerIn, pal::gapDark);
    gap.setColorAt(1, QColor(0x4A, 0x59, 0x6A));
    p.setPen(Qt::NoPen);
    p.setBrush(gap);
    // Half a pixel extra on each side goes under the rings, so their antialiased edges leave no
    // transparent seam.
    p.drawPath(annulus(c, rOi + 0.5, rIo - 0.5));

    if (look.cage) {
        p.setBrush(QColor(0x9A, 0xA6, 0xB3));
        // A plain band around the pitch circle is enough, since the balls drawn next hide it
        // except between them.
        p.drawPath(annulus(c, pitch + ballR * 0.45, pitch - ballR * 0.45));
    }

    for (int i = 0; i < look.balls; ++i) {
        // Subtracting a quarter turn puts the first ball at the top; as y grows downwards, the
        // rest follow clockwise.
        const qreal a = 2 * M_PI * i / look.balls - M_PI / 2;
        const QPointF bc = c + QPointF(qCos(a), qSin(a)) * pitch;
        // The light spot sits up and left of the ball's centre. The far edge is about 1.53 ballR
        // away from it, so the radius of 1.5 lets the dark colour be reached just there.
        QRadialGradient g(bc + QPointF(-0.35, -0.4) * ballR, ballR * 1.5);
        g.setColorAt(0, Qt::white);
        g.setColorAt(0.35, QColor(0xD8, 0xE0, 0xE8));
        g.setColorAt(1, QColor(0x5E, 0x6E, 0x80));
        p.setBrush(g);
        p.setPen(look.line > 0 ? QPen(pal::steelEdge, look.line * 0.6) : Qt::NoPen);
        p.drawEllipse(bc, ballR, ballR);
    }

    p.setPen(look.line > 0 ? QPen(pal::steelEdge, look.line) : Qt::NoPen);
    p.setBrush(diagonal(c, r, pal::steelHi, pal::steel, pal::steelLo));
    // A stroke is centred on its path, so pulling the path in by half the line width puts the
    // outer edge exactly at r.
    p.drawPath(annulus(c, r - look.line / 2, rOi));
    p.drawPath(annulus(c, rIo, rBore));

    // A faint sheen along the upper left of each ring keeps the flat look from going dull.
    if (r > 12) {
        QPen sheen(QColor(255, 255, 255, 150), qMax(1.0, r * 0.035), Qt::SolidLine, Qt::RoundCap);
        p.setPen(sheen);
        p.setBrush(Qt::NoBrush);
        const qreal ro = (r + rOi) / 2, ri = (rIo + rBore) / 2;
        // drawArc counts in sixteenths of a degree, counter-clockwise from 3 o'clock. This covers
        // 100 to 170 degrees, the upper left, along the middle of the outer ring; the next call
        // does the same for the inner one.
        p.drawArc(QRectF(c.x() - ro, c.y() - ro, 2 * ro, 2 * ro), 100 * 16, 70 * 16);
        p.drawArc(QRectF(c.x() - ri, c.y() - ri, 2 * ri, 2 * ri), 100 * 16, 70 * 16);
    }
    p.restore();
}

// Lens centred at c with inner radius r; the handle leaves towards the lower right.
void drawMagnifier(QPainter& p, QPointF c, qreal r, qreal rim, qreal handleLen, qreal handleW, int glassAlpha = 90)
{
    p.save();
    const QPointF dir(M_SQRT1_2, M_SQRT1_2);
    // h0 lies in the middle of the rim and h1 at the end of the grip. In appIcon() h1 is 12.2 +
    // 10.5 = 22.7 from the centre, about 58 on each axis, and the round cap adds 3.5, which stays
    // within the 64-pixel canvas.
    const QPointF h0 = c + dir * (r + rim * 0.5);
    const QPointF h1 = h0 + dir * handleLen;

    // Short neck in rim colour, then the grip.
    p.setPen(QPen(pal::blueLo, handleW * 0.75, Qt::SolidLine, Qt::FlatCap));
    // The neck starts at the lens edge, beneath the rim, which is drawn later and covers the
    // joint.
    p.drawLine(c + dir * r, h0 + dir * handleLen * 0.3);
    // This gradient runs across the handle rather than along it, dark to light to dark, so the
    // flat stroke looks round.
    QLinearGradient grip(h0 + QPointF(-handleW, handleW) * 0.5, h0 + QPointF(handleW, -handleW) * 0.5);
    grip.setColorAt(0, pal::amberLo);
    grip.setColorAt(0.5, pal::amber);
    grip.setColorAt(1, pal::amberLo);
    grip.setSpread(QGradient::ReflectSpread);
    QPen gripPen(QBrush(grip), handleW, Qt::SolidLine, Qt::RoundCap);
    p.setPen(gripPen);
    p.drawLine(h0 + dir * handleLen * 0.3, h1);

    // A glassAlpha of 0 leaves the lens unfilled. The centre gets 5/3 of the value, so the default
    // 90 gives 150, and 153 is the largest value that stays within 255.
    if (glassAlpha > 0) {
        QRadialGradient g(c + QPointF(-0.3, -0.35) * r, r * 1.4);
        g.setColorAt(0, QColor(255, 255, 255, glassAlpha * 5 / 3));
        g.setColorAt(1, QColor(0xBF, 0xDD, 0xF7, glassAlpha));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    p.setBrush(Qt::NoBrush);
    QLinearGradient rimG(c + QPointF(-r, -r), c + QPointF(r, r));
    rimG.setColorAt(0, pal::blueHi);
    rimG.setColorAt(1, pal::blueLo);
    p.setPen(QPen(QBrush(rimG), rim));
    // Centred half a rim outside r, the stroke covers r to r + rim and leaves the full lens radius
    // free.
    p.drawEllipse(c, r + rim / 2, r + rim / 2);
    p.restore();
}

// Builds the outline tooth by tooth, starting at the top, with the shaft hole cut out by the
// odd-even rule. The gear can then be filled and stroked in one call, and the hole stays
// transparent.
QPainterPath gearPath(QPointF c, qreal rOut, qreal rRoot, int teeth, qreal hole)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const qreal step = 2 * M_PI / teeth;
    QPolygonF poly;
    auto at = [&](qreal a, qreal rad) { return c + QPointF(qCos(a), qSin(a)) * rad; };
    for (int i = 0; i < teeth; ++i) {
        const qreal a = i * step - M_PI / 2;
        // Offsets are fractions of one tooth's step. The tooth rises from -0.30 to -0.17, is flat
        // to 0.17 and falls until 0.30. The samples below lie at 0.40, 0.50 and 0.60, and the next
        // tooth starts at 0.70. With 8 teeth a step is 45 degrees, so a tip is 15.3 degrees wide
        // and its base 27.
        poly << at(a - 0.30 * step, rRoot) << at(a - 0.17 * step, rOut) << at(a + 0.17 * step, rOut)
             << at(a + 0.30 * step, rRoot);
        // Root between teeth as a short arc, sampled.
        for (int k = 1; k < 4; ++k)
            poly << at(a + (0.30 + 0.4 * k / 4) * step, rRoot);
    }
    path.addPolygon(poly);
    // addPolygon leaves the outline open; without closing it, the stroke would miss the edge
    // between the last point and the first.
    path.closeSubpath();
    path.addEllipse(c, hole, hole);
    return path;
}

void drawFolder(QPainter& p, const QRectF& r, const QColor& hi, const QColor& mid, const QColor& lo, qreal line)
{
    p.save();
    // The minimum keeps the tab visible on low folders: at height 8.5 the share would be 1.87, so
    // 2 is used, while 10.5 gives 2.31.
    const qreal tabW = r.width() * 0.42, tabH = qMax(2.0, r.height() * 0.22);
    QPainterPath back;
    back.moveTo(r.left(), r.top() + tabH);
    back.lineTo(r.left(), r.top() + 1);
    back.quadTo(r.left(), r.top(), r.left() + 1, r.top());
    back.lineTo(r.left() + tabW - 1.5, r.top());
    back.lineTo(r.left() + tabW + 1, r.top() + tabH);
    back.lineTo(r.right(), r.top() + tabH);
    back.lineTo(r.right(), r.bottom());
    back.lineTo(r.left(), r.bottom());
    back.closeSubpath();
    p.setPen(QPen(lo, line));
    // A factor of 112 darkens slightly, setting the back panel apart from the front.
    p.setBrush(mid.darker(112));
    p.drawPath(back);

    // The front starts one line width below the tab, so a strip of the back shows above it, and
    // its height shrinks by the same amount to keep the bottoms level. The pen set for the back
    // outlines it too.
    const QRectF front(r.left(), r.top() + tabH + line, r.width(), r.height() - tabH - line);
    p.setBrush(vertical(front.top(), front.bottom(), hi, mid));
    p.drawRoundedRect(front, 1, 1);
    p.restore();
}

// Arc with an arrowhead at its end; angles in degrees, counter-clockwise from 3 o'clock as QPainter uses.
void drawArrowArc(
    QPainter& p, QPointF c, qreal r, qreal startDeg, qreal spanDeg, qreal width, const QColor& col, qreal head)
{
    p.save();
    // A negative span runs clockwise, and the sign turns the arrowhead the same way.
    const qreal sign = spanDeg > 0 ? 1 : -1;
    const qreal endA = qDegreesToRadians(startDeg + spanDeg);
    // The sine is negated because the angles run counter-clockwise while y grows downwards. dir is
    // the tangent in the direction of travel. For a start of 200 and a span of -150 the end is at
    // 50 degrees, the upper right, and dir points down and to the right.
    const QPointF end = c + QPointF(qCos(endA), -qSin(endA)) * r;
    const QPointF dir = QPointF(-qSin(endA), -qCos(endA)) * sign;
    const QPointF nrm(-dir.y(), dir.x());

    // Stop the stroke short of the tip so the round cap cannot poke through the head.
    const qreal trim = qRadiansToDegrees(head * 0.2 / r) * sign;
    QPainterPath arc;
    // Without this move, arcTo would first draw a straight line from the origin to the start of
    // the arc.
    arc.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), startDeg);
    // trim has the sign of the span, so it shortens either direction: with head 5.2 and r 10.5 it
    // is about 5.7 degrees, and -150 becomes roughly -144.3.
    arc.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), startDeg, spanDeg - trim);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(col, width, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arc);

    QPolygonF tri;
    // The tip lies a full head length beyond the nominal end, so callers must leave room for it
    // after the span.
    tri << end + dir * head << end + nrm * head * 0.95 - dir * head * 0.1 << end - nrm * head * 0.95 - dir * head * 0.1;
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawPolygon(tri);
    p.restore();
}

// ---- 16 x 16 list icons ----

void drawSheet(QPainter& p, const QRectF& r, qreal fold)
{
    // There is no save and restore in here, so the painter keeps this pen and the fold's brush;
    // callers set their own before drawing on.
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(QPen(pal::paperEdge, 1));
    p.setBrush(vertical(r.top(), r.bottom(), pal::paper, QColor(0xE9, 0xEE, 0xF3)));
    p.drawPath(sheet);

    QPainterPath dog;
    // Left open on purpose: the fill closes the triangle by itself, while the stroke adds just the
    // two inner edges, the slanted one being part of the sheet's outline.
    dog.moveTo(r.right() - fold, r.top());
    dog.lineTo(r.right() - fold, r.top() + fold);
    dog.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(0xD6, 0xDE, 0xE6));
    p.drawPath(dog);
}

QImage iconNewRecord()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    prepare(p);
    // At half coordinates the one-pixel outline fills whole pixels and stays sharp.
    drawSheet(p, QRectF(2.5, 0.5, 10, 13), 3);
    p.setPen(QPen(QColor(0xA9, 0xB6, 0xC4), 1));
    for (qreal y : { 4.5, 6.5, 8.5 })
        p.drawLine(QPointF(4.5, y), QPointF(y < 5 ? 8.5 : 10.5, y));

    // Plus in the corner, ringed in white so it separates from the sheet.
    // Whole-pixel bars and no outline keep the plus crisp at 1x; a white halo lifts it off the sheet.
    const QRect bars[] = { QRect(9, 10, 7, 3), QRect(11, 8, 3, 7) };
    // Both halos go down before either bar. In a single loop the second bar's halo would wipe out
    // part of the first bar's green.
    for (const QRect& r : bars)
        p.fillRect(r.adjusted(-1, -1, 1, 1), Qt::white);
    // Both bars use the same gradient from 8 to 15, so the shading runs unbroken through the
    // crossing.
    for (const QRect& r : bars)
        p.fillRect(r, vertical(8, 15, pal::green, pal::greenLo));
    return img;
}

QImage iconEdit()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    prepare(p);
    // Moving the origin to the middle first makes the rotation turn about the icon's centre. The
    // pencil can then be drawn lying flat; its tip at x = -8.3 ends up at the lower left, near
    // (2.1, 13.9).
    p.translate(8, 8);
    p.rotate(-45);
    // Along x: graphite tip (-8) .. wood cone .. body .. ferrule .. eraser (+8).
    const qreal h = 2.3;
    QPainterPath cone;
    cone.moveTo(-8.3, 0);
    cone.lineTo(-4.2, -h);
    cone.lineTo(-4.2, h);
    cone.closeSubpath();
    p.setPen(QPen(QColor(0x6B, 0x4A, 0x1E), 0.7));
    p.setBrush(QColor(0xF3, 0xD3, 0x9E));
    p.drawPath(cone);
    QPainterPath lead;
    lead.moveTo(-8.3, 0);
    // The lead narrows at nearly the same slope as the wood, 0.95 over 1.7 against 2.3 over 4.1,
    // so its sides follow the cone.
    lead.lineTo(-6.6, -0.95);
    lead.lineTo(-6.6, 0.95);
    lead.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(pal::ink);
    p.drawPath(lead);

    p.setPen(QPen(pal::amberLo, 0.7));
    QLinearGradient body(0, -h, 0, h);
    body.setColorAt(0, pal::amberHi);
    body.setColorAt(0.5, pal::amber);
    body.setColorAt(1, QColor(0xD9, 0x8E, 0x1A));
    p.setBrush(body);
    // Each section begins where the one before ends: body to 4.2, ferrule to 6.0, eraser to 8.4.
    // Changing one length means moving the sections after it.
    p.drawRect(QRectF(-4.2, -h, 8.4, 2 * h));
    p.setPen(QPen(pal::steelEdge, 0.7));
    p.setBrush(vertical(-h, h, pal::steelHi, pal::steelLo));
    p.drawRect(QRectF(4.2, -h, 1.8, 2 * h));
    p.setPen(QPen(QColor(0xA8, 0x3F, 0x5A), 0.7));
    p.setBrush(vertical(-h, h, QColor(0xF7, 0xA1, 0xB5), QColor(0xE0, 0x6C, 0x8A)));
    p.drawRoundedRect(QRectF(6.0, -h, 2.4, 2 * h), 0.8, 0.8);
    return img;
}

QImage iconDelete()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    prepare(p);
    QPainterPath cross;
    cross.moveTo(3.5, 3.5);
    cross.lineTo(12.5, 12.5);
    cross.moveTo(12.5, 3.5);
    cross.lineTo(3.5, 12.5);
    // The same path is stroked twice, 4.6 wide and then 2.8, which leaves a dark rim of 0.9 around
    // the lighter cross.
    p.setPen(QPen(pal::redLo, 4.6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(cross);
    p.setPen(QPen(QBrush(vertical(2, 14, pal::redHi, pal::red)), 2.8, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(cross);
    return img;
}

// The wire of a gem clip, upright, centred on the origin.
QPainterPath paperclipPath(qreal s)
{
    // Three legs: outer left (free end), outer right, inner middle (free end).
    const qreal xl = -3 * s, xr = 3 * s, xm = 0;
    // One unbroken line from free end to free end. Each arc starts where the straight leg before
    // it stops: the bottom U's box has its centre at 4.0 s and the top U's at -4.5 s, so arcTo
    // adds no stray joining segment.
    QPainterPath wire;
    wire.moveTo(xl, -3.0 * s);
    wire.lineTo(xl, 4.0 * s);
    wire.arcTo(QRectF(xl, 1.0 * s, xr - xl, 6 * s), 180, 180); // bottom U
    wire.lineTo(xr, -4.5 * s);
    wire.arcTo(QRectF(xm, -6.0 * s, xr - xm, 3 * s), 0, 180); // top U
    wire.lineTo(xm, 2.5 * s);
    return wire;
}

QImage iconAttachment()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    prepare(p);
    p.translate(8, 8.2);
    p.rotate(40);
    const QPainterPath wire = paperclipPath(1.0);
    // Dark core with a lighter top edge: reads as wire even on a selected (blue) list row.
    p.setBrush(Qt::NoBrush);
    // The pale stroke is 1.3 wider than the ink one, so 0.65 shows on either side.
    p.setPen(QPen(QColor(255, 255, 255, 200), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(wire);
    p.setPen(QPen(pal::ink, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(wire);
    return img;
}

QImage iconPicture()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    prepare(p);
    const QRectF frame(1.5, 2.5, 13, 11);
    p.setPen(QPen(pal::steelEdge, 1));
    p.setBrush(pal::paper);
    p.drawRoundedRect(frame, 1, 1);
    const QRectF inside = frame.adjusted(1.5, 1.5, -1.5, -1.5);
    p.save();
    // The clip keeps the sky, sun and hills off the white border; here it is x 3 to 13 and y 4 to
    // 12. The restore at the end lifts it.
    p.setClipRect(inside);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(inside.top(), inside.bottom(), QColor(0x8F, 0xC8, 0xF5), QColor(0xD5, 0xEC, 0xFC)));
    p.drawRect(inside);
    p.setBrush(pal::amber);
    p.drawEllipse(QPointF(10.6, 6.0), 1.5, 1.5);
    QPainterPath hills;
    hills.moveTo(inside.left(), inside.bottom());
    hills.lineTo(inside.left(), 10.5);
    hills.lineTo(6.0, 6.8);
    hills.lineTo(9.0, 9.6);
    hills.lineTo(10.5, 8.6);
    hills.lineTo(inside.right(), 10.8);
    hills.lineTo(inside.right(), inside.bottom());
    hills.closeSubpath();
    p.setBrush(vertical(6.8, inside.bottom(), pal::greenHi, pal::greenLo));
    p.drawPath(hills);
    p.restore();
    return img;
}

QImage iconClipboard()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    prepare(p);
    p.setPen(QPen(QColor(0x7A, 0x4E, 0x1E), 1));
    p.setBrush(vertical(2, 15, QColor(0xD9, 0x9E, 0x5C), QColor(0xB0, 0x72, 0x33)));
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 13), 1.3, 1.3);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::paper);
    p.drawRect(QRectF(4, 4.5, 8, 9.5));
    p.setPen(QPen(QColor(0x8A, 0x98, 0xA8), 1));
    // The last line stops short, as the end of a paragraph does.
    for (qreal y : { 7.5, 9.5, 11.5 })
        p.drawLine(QPointF(5, y), QPointF(y > 11 ? 9 : 11, y));
    p.setPen(QPen(pal::steelEdge, 1));
    p.setBrush(vertical(0.5, 5, pal::steelHi, pal::steelLo));
    // The clip comes last because it overlaps both the board's top edge and the paper.
    p.drawRoundedRect(QRectF(5.5, 1.5, 5, 3.5), 1, 1);
    return img;
}

// ---- 32 x 32 toolbar icons ----

QImage toolSearch()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    prepare(p);
    const QPointF c(12.5, 12.5);
    const qreal lens = 10.2;
    // Fewer balls, no cage and thinner rings keep the bearing readable at this size. Its radius of
    // 9.4 leaves a gap of 0.8 inside the lens, and is also too small for the sheen.
    BearingLook look;
    look.balls = 8;
    look.outerIn = 0.74;
    look.innerOut = 0.44;
    look.bore = 0.25;
    look.cage = false;
    look.line = 0.9;
    drawBearingFront(p, c, 9.4, look);
    // The low glass alpha of 25 barely tints the bearing, which has to be drawn first to lie
    // behind the glass.
    drawMagnifier(p, c, lens, 2.6, 7.2, 5.0, 25);
    return img;
}

QImage toolClassify()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    prepare(p);
    // Tree connectors first so the folders sit on top of them.
    p.setPen(QPen(pal::steelLo, 1.4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(7, 12), QPointF(7, 26.5));
    p.drawLine(QPointF(7, 17), QPointF(13, 17));
    // Starting 0.7 left of the trunk, half its pen width, squares off the corner that two flat
    // caps would leave notched.
    p.drawLine(QPointF(6.3, 26.5), QPointF(13, 26.5));
    drawFolder(p, QRectF(1.5, 1.5, 15, 10.5), pal::amberHi, pal::amber, pal::amberLo, 1);
    drawFolder(p, QRectF(13.5, 12.5, 17, 8.5), QColor(0x9C, 0xC8, 0xF2), pal::blueHi, pal::blue, 1);
    drawFolder(p, QRectF(13.5, 22, 17, 8.5), QColor(0x9E, 0xDE, 0xA8), pal::greenHi, pal::green, 1);
    return img;
}

QImage toolSettings()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    prepare(p);
    const QPointF c(16, 16);
    // Half the 1.1 pen lies outside the tooth tips, so they reach 15.35 of the 16 pixels
    // available.
    const QPainterPath gear = gearPath(c, 14.8, 11.3, 8, 4.6);
    p.setPen(QPen(QColor(0x3C, 0x4A, 0x5A), 1.1));
    p.setBrush(diagonal(c, 15, QColor(0xB7, 0xC4, 0xD2), QColor(0x8C, 0x9C, 0xAE), QColor(0x56, 0x66, 0x78)));
    p.drawPath(gear);
    // Raised hub ring.
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 7.6, 7.6);
    return img;
}

QImage toolAbout()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    prepare(p);
    const QPointF c(16, 16);
    p.setPen(QPen(pal::blueLo, 1));
    p.setBrush(vertical(1, 31, pal::blueHi, pal::blue));
    p.drawEllipse(c, 14.5, 14.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9), 2.5, 2.5);
    p.drawRoundedRect(QRectF(14, 13, 4, 12), 1.2, 1.2);
    return img;
}

QImage toolRefresh()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    prepare(p);
    const QPointF c(16, 16);
    // The arcs start at 200 and 20 degrees, so one arrow is the other after half a turn. Each ends
    // 30 degrees before the other begins, and the head takes up about 26 of those.
    drawArrowArc(p, c, 10.5, 200, -150, 3.6, pal::green, 5.2);
    drawArrowArc(p, c, 10.5, 20, -150, 3.6, pal::blue, 5.2);
    return img;
}

QImage toolBook()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    prepare(p);
    // Page block peeking out below and to the right of the cover.
    p.setPen(QPen(pal::paperEdge, 1));
    p.setBrush(QColor(0xF4, 0xF1, 0xE8));
    p.drawRoundedRect(QRectF(7.5, 4.5, 20, 25), 1.5, 1.5);
    p.setPen(QPen(QColor(0xC9, 0xC2, 0xAE), 0.8));
    for (qreal x : { 25.0, 26.2 })
        p.drawLine(QPointF(x, 6.5), QPointF(x, 27.5));

    p.setPen(QPen(pal::blueLo, 1));
    p.setBrush(diagonal(QPointF(15, 15), 14, pal::blueHi, pal::blue, pal::blueLo));
    // The cover ends 4 pixels left of the page block and 2.5 above its bottom; those margins are
    // the visible page edges.
    p.drawRoundedRect(QRectF(4.5, 2.5, 19, 24.5), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawRect(QRectF(5, 3, 3, 23.5)); // spine shading

    // Small bearing emblem on the cover, white on blue.
    p.setPen(QPen(QColor(255, 255, 255, 230), 1.6));
    p.setBrush(Qt::NoBrush);
    const QPointF e(15.5, 12.5);
    p.drawEllipse(e, 5.2, 5.2);
    p.drawEllipse(e, 2.2, 2.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    for (int i = 0; i < 6; ++i) {
        const qreal a = M_PI / 3 * i;
        // A radius of 3.7 is midway between the two rings at 2.2 and 5.2.
        p.drawEllipse(e + QPointF(qCos(a), qSin(a)) * 3.7, 0.75, 0.75);
    }
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawRoundedRect(QRectF(10.5, 21, 10, 1.6), 0.8, 0.8);

    // Ribbon marker.
    QPainterPath ribbon;
    // Beginning half a pixel above the cover's lower edge, the ribbon joins it without a gap; the
    // middle point at 29.6 cuts the notch.
    ribbon.moveTo(19.5, 26.5);
    ribbon.lineTo(19.5, 31);
    ribbon.lineTo(21, 29.6);
    ribbon.lineTo(22.5, 31);
    ribbon.lineTo(22.5, 26.5);
    ribbon.closeSubpath();
    p.setBrush(pal::red);
    p.drawPath(ribbon);
    return img;
}

QImage searchButton()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    prepare(p);
    const QPointF c(6.5, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD7, 0xEA, 0xFB, 160));
    // The tint ends under the rim, whose inner edge is at 4.4 - 0.9 = 3.5, so no bare ring appears
    // between glass and frame.
    p.drawEllipse(c, 4.2, 4.2);
    p.setPen(QPen(pal::blueLo, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 4.4, 4.4);
    p.setPen(QPen(pal::blueLo, 2.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.3, 10.3), QPointF(13.9, 13.9));
    return img;
}

// ---- 32 x 32 settings tab pictures ----

// A checklist: three boxes, the upper two ticked, for the behaviour flags.
QImage settingsGeneral()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    prepare(p);
    drawSheet(p, QRectF(4.5, 1.5, 23, 29), 6);
    for (int row = 0; row < 3; ++row) {
        // Row tops fall at 7.5, 15 and 22.5; the last box ends at 27.5, inside the sheet's lower
        // edge at 30.5.
        const qreal top = 7.5 + row * 7.5;
        p.setPen(QPen(pal::steelEdge, 1));
        p.setBrush(pal::paper);
        p.drawRoundedRect(QRectF(8.5, top, 5, 5), 1, 1);
        p.setPen(QPen(QColor(0x8A, 0x98, 0xA8), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, top + 2.5), QPointF(row == 1 ? 21.5 : 24, top + 2.5));
        if (row == 2)
            continue;
        QPainterPath tick;
        tick.moveTo(9.2, top + 2.2);
        tick.lineTo(11.2, top + 4.6);
        tick.lineTo(15.2, top - 1.4);
        p.setPen(QPen(pal::green, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    return img;
}

// A name tag on a string, for the brands.
QImage settingsBrands()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    prepare(p);
    QPainterPath tag;
    tag.moveTo(3, 13);
    tag.lineTo(11, 5);
    tag.lineTo(28.5, 5);
    tag.quadTo(30.5, 5, 30.5, 7);
    tag.lineTo(30.5, 19);
    tag.quadTo(30.5, 21, 28.5, 21);
    tag.lineTo(11, 21);
    tag.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(10, 13), 2, 2);
    p.setPen(QPen(pal::amberLo, 1));
    p.setBrush(vertical(5, 21, pal::amberHi, pal::amber));
    // Subtracting the hole, rather than painting over it, keeps it transparent and gives it an
    // outline of its own.
    p.drawPath(tag.subtracted(hole));
    // Lettering stand-ins on the tag.
    p.setPen(QPen(QColor(0x7A, 0x4E, 0x1E), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15.5, 10.5), QPointF(26.5, 10.5));
    p.drawLine(QPointF(15.5, 15.5), QPointF(23, 15.5));
    // The string, hanging from the hole.
    QPainterPath string;
    // The string starts at the hole's centre and is drawn after the tag, so it passes over the
    // tag's edge.
    string.moveTo(10, 13);
    string.cubicTo(6, 19, 2, 22, 5, 29.5);
    p.setPen(QPen(pal::steelEdge, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(string);
    return img;
}

// A ball bearing seen from the front, for the bearing types.
QImage settingsProductTypes()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    prepare(p);
    BearingLook look;
    look.balls = 9;
    look.line = 1.0;
    drawBearingFront(p, QPointF(16, 16), 14.5, look);
    return img;
}

// Four coloured tiles, two by two, for the code categories.
QImage settingsSuffixTypes()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    prepare(p);
    const struct
    {
        QRectF place;
        QColor hi, lo;
    } tiles[] = {
        { QRectF(2.5, 2.5, 12, 12), pal::blueHi, pal::blueLo },
        { QRectF(17.5, 2.5, 12, 12), pal::greenHi, pal::greenLo },
        { QRectF(2.5, 17.5, 12, 12), pal::amberHi, pal::amberLo },
        { QRectF(17.5, 17.5, 12, 12), pal::redHi, pal::redLo },
    };
    for (const auto& tile : tiles) {
        p.setPen(QPen(tile.lo, 1));
        // The gradient is built anew for each tile because its ends are absolute; one shared
        // gradient would shade the upper and lower rows differently.
        p.setBrush(vertical(tile.place.top(), tile.place.bottom(), tile.hi, tile.lo));
        p.drawRoundedRect(tile.place, 2.2, 2.2);
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.6, Qt::SolidLine, Qt::RoundCap));
        const qreal y = tile.place.center().y();
        p.drawLine(QPointF(tile.place.left() + 3.5, y), QPointF(tile.place.right() - 3.5, y));
    }
    return img;
}

// An open catalogue, for the sources the codes were taken from.
QImage settingsOrigins()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    prepare(p);
    // Cover under the pages.
    p.setPen(QPen(pal::blueLo, 1));
    p.setBrush(pal::blue);
    QPainterPath cover;
    cover.moveTo(1.5, 8);
    cover.lineTo(1.5, 27.5);
    cover.lineTo(16, 29.5);
    cover.lineTo(30.5, 27.5);
    cover.lineTo(30.5, 8);
    cover.closeSubpath();
    p.drawPath(cover);
    // Two pages bowing away from the spine.
    for (const int side : { -1, 1 }) {
        // side mirrors each x offset about the spine at 16, so one set of numbers draws both
        // pages.
        QPainterPath page;
        page.moveTo(16, 27);
        page.cubicTo(16 + side * 5, 24.5, 16 + side * 10, 24.5, 16 + side * 13.5, 26);
        page.lineTo(16 + side * 13.5, 6);
        page.cubicTo(16 + side * 10, 4.5, 16 + side * 5, 4.5, 16, 7);
        page.closeSubpath();
        p.setPen(QPen(pal::paperEdge, 1));
        p.setBrush(vertical(4, 27, pal::paper, QColor(0xE9, 0xEE, 0xF3)));
        p.drawPath(page);
        p.setPen(QPen(QColor(0x8A, 0x98, 0xA8), 1));
        for (int line = 0; line < 4; ++line) {
            const qreal y = 10.5 + line * 4;
            // The text lines rise by 0.6 away from the spine, and the fourth is shorter to look
            // like the end of a paragraph.
            p.drawLine(QPointF(16 + side * 3, y), QPointF(16 + side * (line == 3 ? 8 : 11), y - 0.6));
        }
    }
    return img;
}

// ---- logo and About page ----

// Draws text so that its ink spans exactly `width`, spreading letters evenly.
void drawSpread(QPainter& p, const QString& text, const QFont& f, qreal x, qreal baseline, qreal width)
{
    QFontMetricsF fm(f);
    qreal natural = 0;
    for (const QChar ch : text)
        natural += fm.horizontalAdvance(ch);
    // The spare width is shared among the gaps between letters: six letters of 13 in a width of
    // 108 leave 30 for five gaps, so 6 each. If the text is wider than the space, the gap turns
    // negative and the letters close up. A single letter keeps its place at x, and the check
    // avoids dividing by zero.
    const qreal gap = text.size() > 1 ? (width - natural) / (text.size() - 1) : 0;
    p.setFont(f);
    // Works on one UTF-16 unit at a time, so the text must not hold characters that need a
    // surrogate pair.
    for (const QChar ch : text) {
        p.drawText(QPointF(x, baseline), QString(ch));
        x += fm.horizontalAdvance(ch) + gap;
    }
}

QImage logo()
{
    QImage img = canvas(186, 75);
    QPainter p(&img);
    prepare(p);
    BearingLook look;
    look.balls = 10;
    look.line = 1.0;
    drawBearingFront(p, QPointF(33.5, 37.5), 29, look);

    const qreal x = 70;
    const QString name = QStringLiteral("Tarnwick");
    // Largest size that still fits the space right of the bearing.
    QFont word;
    qreal w = 0;
    // The limit is 186 - 70 - 3 = 113 pixels. Sizes from 30 down to 13 are tried, and 13 is kept
    // even if it is still too wide. w stays set afterwards, because the second line and the
    // hairline take their length from it.
    for (int px = 30; px > 12; --px) {
        word = font(px, QFont::Bold);
        word.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
        w = QFontMetricsF(word).horizontalAdvance(name);
        if (w <= 186 - x - 3)
            break;
    }
    QPainterPath text;
    // Turning the word into outlines lets the brush's gradient fill it.
    text.addText(QPointF(x, 41), word, name);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(18, 42, pal::blue, pal::blueLo));
    p.drawPath(text);

    p.setPen(pal::steelEdge);
    drawSpread(p, QStringLiteral("轴承技术资料"), font(13, QFont::Medium, true), x + 1, 60, w - 2);

    // Hairline between the two lines, the one touch of accent colour.
    p.setPen(QPen(pal::amber, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x + 1, 46.5), QPointF(x + w - 1, 46.5));
    return img;
}

QImage aboutBackground()
{
    const int w = 1181, h = 529;
    // No transparent fill is needed here, since the base gradient below covers the whole image.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    prepare(p);

    QLinearGradient base(0, 0, 300, h);
    base.setColorAt(0, QColor(0xFB, 0xFC, 0xFE));
    base.setColorAt(1, QColor(0xEC, 0xF2, 0xF8));
    p.fillRect(img.rect(), base);

    // Drafting-paper grid, barely there.
    p.setPen(QPen(QColor(0x2F, 0x6F, 0xB5, 11), 1));
    for (int x = 0; x < w; x += 24)
        p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, h));
    for (int y = 0; y < h; y += 24)
        p.drawLine(QPointF(0, y + 0.5), QPointF(w, y + 0.5));

    // Bearing drawing in the open space right of the text, kept faint so labels over it stay legible.
    const QPointF c(470, 340);
    // These radii are in pixels, unlike the fractions in BearingLook. The pitch is 82, so balls of
    // radius 16 span 66 to 98 and clear both rings by 2; a line drawing looks better with no
    // overlaps to hide.
    const qreal ro = 128, roi = 100, rio = 64, rb = 40, pitch = (roi + rio) / 2, ball = 16;
    QRadialGradient glow(c, ro * 1.3);
    glow.setColorAt(0, QColor(255, 255, 255, 150));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, ro * 1.3, ro * 1.3);

    p.setBrush(QColor(0x2F, 0x6F, 0xB5, 9));
    p.drawPath(annulus(c, ro, roi));
    p.drawPath(annulus(c, rio, rb));

    const QColor lineCol(0x2F, 0x6F, 0xB5, 48);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(lineCol, 1.2));
    for (qreal r : { ro, roi, rio, rb })
        p.drawEllipse(c, r, r);
    p.setPen(QPen(lineCol, 1));
    for (int i = 0; i < 12; ++i) {
        const qreal a = 2 * M_PI * i / 12;
        p.drawEllipse(c + QPointF(qCos(a), qSin(a)) * pitch, ball, ball);
    }
    QPen centre(QColor(0x2F, 0x6F, 0xB5, 40), 1);
    // Dash lengths are multiples of the pen width, here 1: a long dash, a gap, a short dash and a
    // gap, the usual centre line of technical drawings.
    centre.setDashPattern({ 18, 4, 2, 4 });
    p.setPen(centre);
    p.drawLine(QPointF(c.x() - ro - 30, c.y()), QPointF(c.x() + ro + 30, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - ro - 30), QPointF(c.x(), c.y() + ro + 30));
    p.drawEllipse(c, pitch, pitch);

    // A diameter dimension above the drawing.
    const qreal dy = c.y() - ro - 14;
    p.setPen(QPen(QColor(0x2F, 0x6F, 0xB5, 38), 1));
    p.drawLine(QPointF(c.x() - ro, dy - 6), QPointF(c.x() - ro, c.y() - 20));
    p.drawLine(QPointF(c.x() + ro, dy - 6), QPointF(c.x() + ro, c.y() - 20));
    p.drawLine(QPointF(c.x() - ro, dy), QPointF(c.x() + ro, dy));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2F, 0x6F, 0xB5, 45));
    for (int s : { -1, 1 }) {
        const QPointF tip(c.x() + s * ro, dy);
        // The tips sit at x 342 and 598; multiplying by -s puts both bases 9 pixels inwards, so
        // the arrows point outwards.
        p.drawPolygon(QPolygonF { tip, tip + QPointF(-s * 9, -2.5), tip + QPointF(-s * 9, 2.5) });
    }

    // Thin accent strips top and bottom frame the page without boxing it in.
    QLinearGradient strip(0, 0, 608, 0);
    strip.setColorAt(0, pal::blue);
    strip.setColorAt(0.7, pal::blueHi);
    strip.setColorAt(1, QColor(0x5E, 0x9E, 0xE3, 0));
    p.fillRect(QRectF(0, h - 4, w, 4), strip);
    QLinearGradient top(0, 0, 608, 0);
    top.setColorAt(0, QColor(0xF2, 0xAE, 0x37, 200));
    top.setColorAt(0.5, QColor(0xF2, 0xAE, 0x37, 0));
    p.fillRect(QRectF(0, 0, w, 3), top);
    return img;
}

QImage aboutBearing()
{
    QImage img = canvas(80, 80);
    QPainter p(&img);
    prepare(p);
    // Soft drop shadow under the bearing.
    QRadialGradient shadow(QPointF(41, 43), 38);
    // The shadow keeps its strength out to 0.85 of the radius, about 32, and fades over the last
    // stretch. Its centre lies 1.5 right of and 3.5 below the bearing's, so it shows at the lower
    // right, and it also tints the open bore.
    shadow.setColorAt(0.85, QColor(0, 0, 0, 40));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(41, 43), 38, 38);
    BearingLook look;
    look.balls = 11;
    look.line = 1.1;
    drawBearingFront(p, QPointF(39.5, 39.5), 36.5, look);
    return img;
}

void drawTextOnCircle(
    QPainter& p, QPointF c, qreal radius, const QString& text, const QFont& f, qreal centreDeg, qreal spacing)
{
    QFontMetricsF fm(f);
    qreal total = 0;
    for (const QChar ch : text)
        total += fm.horizontalAdvance(ch) + spacing;
    // The loop added a spacing after each letter, including the last; removing that one keeps the
    // word centred.
    total -= spacing;
    // Walk the arc clockwise from the start so the text reads left to right across the top.
    qreal a = qDegreesToRadians(centreDeg) - total / radius / 2;
    p.setFont(f);
    for (const QChar ch : text) {
        const qreal adv = fm.horizontalAdvance(ch);
        // Each letter is turned by the angle of its own middle, so it leans equally to both sides.
        const qreal mid = a + adv / 2 / radius;
        // Saving per letter keeps the moves and turns from adding up.
        p.save();
        p.translate(c);
        p.rotate(qRadiansToDegrees(mid));
        p.drawText(QPointF(-adv / 2, -radius), QString(ch));
        p.restore();
        a += (adv + spacing) / radius;
    }
}

QImage aboutBadge()
{
    QImage img = canvas(105, 105);
    QPainter p(&img);
    prepare(p);
    const QPointF c(52.5, 52.5);

    // Scalloped seal edge.
    QPolygonF edge;
    const int points = 96;
    for (int i = 0; i < points; ++i) {
        const qreal a = 2 * M_PI * i / points;
        // The cosine makes 24 waves, and 96 points give each wave four: 49.9, 50.7, 51.5 and 50.7.
        // Fewer points would lose the scallops.
        const qreal r = 51.5 - 1.6 * (0.5 + 0.5 * qCos(a * 24));
        edge << c + QPointF(qCos(a), qSin(a)) * r;
    }
    p.setPen(QPen(pal::blueLo, 1));
    p.setBrush(diagonal(c, 50, pal::blueHi, pal::blue, pal::blueLo));
    p.drawPolygon(edge);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
    p.drawEllipse(c, 45, 45);
    p.drawEllipse(c, 31, 31);

    p.setPen(Qt::white);
    drawTextOnCircle(p, c, 36.5, QStringLiteral("KELVARION"), font(9.5, QFont::Bold), 0, 1.6);
    // Lower text runs on the inside of the ring so it stays upright.
    {
        const QString text = QStringLiteral("TARNWICK");
        const QFont f = font(9.5, QFont::Bold);
        QFontMetricsF fm(f);
        const qreal spacing = 1.6;
        // Starting at minus one spacing balances the one the loop adds too many.
        qreal total = -spacing;
        for (const QChar ch : text)
            total += fm.horizontalAdvance(ch) + spacing;
        // The feet of these letters point outwards, so the baseline moves out by most of a
        // capital's height, which brings the word into the same band as the upper one.
        const qreal radius = 36.5 + fm.ascent() * 0.72;
        qreal a = M_PI / 2 + total / radius / 2; // start on the left of bottom, walk anticlockwise
        p.setFont(f);
        for (const QChar ch : text) {
            const qreal adv = fm.horizontalAdvance(ch);
            const qreal mid = a - adv / 2 / radius;
            p.save();
            p.translate(c);
            // Here angles run clockwise from 3 o'clock, so the bottom is at 90 degrees;
            // subtracting that leaves a letter there upright, and the positive y below places it
            // under the centre.
            p.rotate(qRadiansToDegrees(mid) - 90);
            p.drawText(QPointF(-adv / 2, radius), QString(ch));
            p.restore();
            a -= (adv + spacing) / radius;
        }
    }
    // Stars between the two words.
    p.setPen(Qt::NoPen);
    p.setBrush(pal::amberHi);
    for (int s : { -1, 1 }) {
        const QPointF sc = c + QPointF(s * 38.5, 0);
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const qreal a = M_PI / 5 * i - M_PI / 2;
            // Even points lie on the outer radius and odd ones on the inner, starting at the top,
            // which gives five spikes.
            star << sc + QPointF(qCos(a), qSin(a)) * (i % 2 ? 1.4 : 3.3);
        }
        p.drawPolygon(star);
    }

    // Centre disc with a big K.
    p.setPen(QPen(QColor(255, 255, 255, 220), 1));
    p.setBrush(vertical(22, 83, QColor(0xFF, 0xFF, 0xFF), QColor(0xE3, 0xEE, 0xF9)));
    p.drawEllipse(c, 28, 28);
    QFont k = font(38, QFont::Bold);
    QPainterPath kp;
    kp.addText(0, 0, k, QStringLiteral("K"));
    const QRectF kb = kp.boundingRect();
    // Centring the outline's bounding box puts the visible letter in the middle; centring by
    // advance width would include the blank margins beside it.
    kp.translate(c - kb.center());
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(c.y() - 15, c.y() + 15, pal::blue, pal::blueLo));
    p.drawPath(kp);
    p.setPen(QPen(pal::amber, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - 12, c.y() + 19.5), QPointF(c.x() + 12, c.y() + 19.5));
    return img;
}

QImage aboutWordmark()
{
    QImage img = canvas(159, 51);
    QPainter p(&img);
    prepare(p);
    const QRectF band(0.5, 0.5, 158, 50);
    p.setPen(QPen(pal::blueLo, 1));
    p.setBrush(vertical(0, 51, pal::blueHi, pal::blue));
    p.drawRoundedRect(band, 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 30));
    // A faint light layer over the upper half gives the band its gloss; it goes under the glyph
    // and lettering so that they stay pure white.
    p.drawRoundedRect(QRectF(2, 2, 155, 22), 7, 7);

    // White-line bearing glyph.
    const QPointF c(26, 25.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 2.4));
    p.drawEllipse(c, 15, 15);
    p.drawEllipse(c, 6.5, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 8; ++i) {
        const qreal a = M_PI / 4 * i;
        // The balls span 8.5 to 12.7, between the strokes' inner edges at 7.7 and 13.8, so the
        // shapes stay separate.
        p.drawEllipse(c + QPointF(qCos(a), qSin(a)) * 10.6, 2.1, 2.1);
    }

    QFont word = font(22, QFont::Bold);
    word.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    QPainterPath text;
    text.addText(0, 0, word, QStringLiteral("Tarnwick"));
    const QRectF tb = text.boundingRect();
    // Centres the ink between x 48 and 154, with tb.left() taking out the first letter's side
    // margin. The size is fixed, unlike in logo(), so a longer word would run past the band.
    text.translate(48 + (106 - tb.width()) / 2 - tb.left(), 33.5);
    p.setBrush(Qt::white);
    p.drawPath(text);
    return img;
}

QImage updateLight()
{
    QImage img = canvas(52, 48);
    QPainter p(&img);
    prepare(p);
    const QPointF c(26, 18.5);
    const qreal r = 12.5;
    // The top ray ends at y 0.5 and its cap reaches 1 further, to -0.5; the shift brings that to
    // 0.1. The base then ends at 47.7 of 48, so there is no room for a larger shift.
    p.translate(0, 0.6); // room for the top ray's round cap

    // Rays.
    p.setPen(QPen(pal::amber, 2.0, Qt::SolidLine, Qt::RoundCap));
    // Angles run clockwise from 3 o'clock, as y grows downwards. No ray points straight down,
    // where the neck is, and the lower two are at 30 and 150 rather than 45 and 135 to keep clear
    // of the glass.
    for (int deg : { -90, -135, -45, -180, 0, 150, 30 }) {
        const qreal a = qDegreesToRadians(qreal(deg));
        const QPointF d(qCos(a), qSin(a));
        // Rays along the axes are a little longer than the slanted ones; the remainder is also 0
        // for -90 and -180.
        p.drawLine(c + d * (r + 2.5), c + d * (r + (deg % 90 == 0 ? 5.5 : 4.8)));
    }

    // Glass: a circle that narrows into the neck.
    QPainterPath glass;
    glass.moveTo(21, 33);
    // The curves' ends at x 13.5 and 38.5 are c.x() minus and plus r, where the arc begins and
    // ends. Changing c or r means changing these numbers as well.
    glass.cubicTo(21, 28.5, 13.5, 25.5, 13.5, 18.5);
    glass.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 180, -180);
    glass.cubicTo(38.5, 25.5, 31, 28.5, 31, 33);
    glass.closeSubpath();
    QRadialGradient g(c + QPointF(-3, -3), r * 1.6);
    g.setColorAt(0, QColor(0xFF, 0xFC, 0xE6));
    g.setColorAt(0.45, QColor(0xFF, 0xE2, 0x7A));
    g.setColorAt(1, QColor(0xF2, 0xAE, 0x37));
    p.setPen(QPen(pal::amberLo, 1.2));
    p.setBrush(g);
    p.drawPath(glass);

    // Filament.
    QPainterPath fil;
    fil.moveTo(23.5, 32);
    fil.lineTo(23.5, 24);
    fil.cubicTo(22, 20, 25, 20, 26, 23);
    fil.cubicTo(27, 20, 30, 20, 28.5, 24);
    fil.lineTo(28.5, 32);
    p.setPen(QPen(QColor(0xB0, 0x5E, 0x00), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(fil);

    // Highlight on the glass.
    p.setPen(QPen(QColor(255, 255, 255, 210), 2.0, Qt::SolidLine, Qt::RoundCap));
    // This runs from 110 to 165 degrees at radius 9, just inside the upper left of the glass.
    p.drawArc(QRectF(c.x() - r + 3.5, c.y() - r + 3.5, 2 * r - 7, 2 * r - 7), 110 * 16, 55 * 16);

    // Screw base.
    p.setPen(QPen(pal::steelEdge, 1));
    QLinearGradient metal(20, 0, 32, 0);
    metal.setColorAt(0, pal::steelLo);
    metal.setColorAt(0.4, pal::steelHi);
    metal.setColorAt(1, pal::steelLo);
    p.setBrush(metal);
    // The threads stack at 33, 36.6 and 40.2 and end at 43.8, exactly where the contact below
    // begins.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(20.5, 33 + i * 3.6, 11, 3.6), 1.4, 1.4);
    p.setBrush(pal::steelEdge);
    p.drawRoundedRect(QRectF(23, 43.8, 6, 2.8), 1.3, 1.3);
    return img;
}

QImage appIcon()
{
    QImage img = canvas(64, 64);
    QPainter p(&img);
    prepare(p);
    BearingLook look;
    look.balls = 10;
    look.line = 1.2;
    drawBearingFront(p, QPointF(27, 27), 25.5, look);
    // Drawn second so that the lens lies over the bearing, which shows through the default glass
    // tint.
    drawMagnifier(p, QPointF(42, 42), 10.5, 3.4, 10.5, 7.0);
    return img;
}

struct Picture
{
    // Relative to the output directory; the subdirectories are created when the file is written.
    const char* path;
    std::function<QImage()> make;
    // Stated separately from the canvas size in the drawing function, so that a change on one side
    // alone is reported by main().
    QSize size;
};

} // namespace

int main(int argc, char** argv)
{
    // Fonts and their metrics need a running QGuiApplication. It also removes Qt's own options
    // from argv, so the argument check has to come after it.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: make_artwork <output dir>\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));

    const QList<Picture> pictures {
        { "listicons/0.png", iconNewRecord, { 16, 16 } },
        { "listicons/1.png", iconEdit, { 16, 16 } },
        { "listicons/2.png", iconDelete, { 16, 16 } },
        { "listicons/3.png", iconAttachment, { 16, 16 } },
        { "listicons/4.png", iconPicture, { 16, 16 } },
        { "listicons/5.png", iconClipboard, { 16, 16 } },
        { "toolbar/0.png", toolSearch, { 32, 32 } },
        { "toolbar/1.png", toolClassify, { 32, 32 } },
        { "toolbar/2.png", toolSettings, { 32, 32 } },
        { "toolbar/3.png", toolAbout, { 32, 32 } },
        { "toolbar/4.png", toolRefresh, { 32, 32 } },
        { "toolbar/5.png", toolBook, { 32, 32 } },
        { "logo.png", logo, { 186, 75 } },
        { "search_button.png", searchButton, { 16, 16 } },
        { "about/background.png", aboutBackground, { 1181, 529 } },
        { "about/image2.png", aboutBearing, { 80, 80 } },
        { "about/image3.png", aboutBadge, { 105, 105 } },
        { "about/image4.png", aboutWordmark, { 159, 51 } },
        { "update/light.png", updateLight, { 52, 48 } },
        { "app.png", appIcon, { 64, 64 } },
        { "settings/general.png", settingsGeneral, { 32, 32 } },
        { "settings/brands.png", settingsBrands, { 32, 32 } },
        { "settings/product_types.png", settingsProductTypes, { 32, 32 } },
        { "settings/suffix_types.png", settingsSuffixTypes, { 32, 32 } },
        { "settings/origins.png", settingsOrigins, { 32, 32 } },
    };

    int failures = 0;
    for (const Picture& pic : pictures) {
        const QString rel = QString::fromLatin1(pic.path);
        const QString file = out.filePath(rel);
        const QImage img = pic.make();
        // A picture of the wrong size is not written, so a file already at that path stays as it
        // was.
        if (img.size() != pic.size) {
            err << rel << ": drawn at the wrong size\n";
            ++failures;
            continue;
        }
        // mkpath also succeeds when the directory exists. A failure is counted and the loop goes
        // on, so one run reports each picture that went wrong.
        if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !img.save(file, "PNG")) {
            err << rel << ": cannot write " << file << "\n";
            ++failures;
        }
    }
    // Scripts can tell a failed picture, 1, from a missing argument, 2.
    return failures ? 1 : 0;
}
