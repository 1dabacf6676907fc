#include "attachment_art.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const int kWidth = 420;
const int kHeight = 300;

// Half section of one bearing: the shaft axis runs left to right near the bottom, the radial direction points up.
const qreal kLeft = 135;
const qreal kRight = 285;
const qreal kCx = (kLeft + kRight) / 2;
const qreal kOd = 42; // outer ring outside diameter
const qreal kOuterShoulder = 100; // outer ring bore / raceway side
const qreal kInnerShoulder = 150; // inner ring outside / raceway side
const qreal kBore = 204;
const qreal kAxis = 242;
const qreal kCy = (kOuterShoulder + kInnerShoulder) / 2; // rolling element centre
const qreal kBall = 31;
const qreal kChamfer = 3;

const QColor kInk(0x22, 0x2B, 0x36);
const QColor kSectionFill(0xEE, 0xF1, 0xF5);
const QColor kHatch(0x6A, 0x78, 0x88);
const QColor kCentre(0x8A, 0x97, 0xA6);
const QColor kMetalFeature(0x1C, 0x7E, 0xD6);
const QColor kRubberFeature(0xE8, 0x59, 0x0C);
const QColor kGrooveFeature(0xC2, 0x25, 0x5C);

QFont cjkFont(int pixelSize, int weight = QFont::Normal)
{
    QFont f;
    // Qt falls back to the default family on its own when this one is missing.
    f.setFamilies({ QStringLiteral("Noto Sans CJK SC") });
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

QPolygonF chamferedRect(const QRectF& r, qreal c)
{
    return QPolygonF { QPointF(r.left() + c, r.top()), QPointF(r.right() - c, r.top()), QPointF(r.right(), r.top() + c),
        QPointF(r.right(), r.bottom() - c), QPointF(r.right() - c, r.bottom()), QPointF(r.left() + c, r.bottom()),
        QPointF(r.left(), r.bottom() - c), QPointF(r.left(), r.top() + c) };
}

QPainterPath closedPolygon(const QPolygonF& poly)
{
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

// Mirror about the bearing's centre plane, for the parts that come in pairs.
QPolygonF mirrored(const QPolygonF& poly)
{
    QPolygonF out;
    for (const QPointF& pt : poly)
        out << QPointF(kLeft + kRight - pt.x(), pt.y());
    return out;
}

QPen centrePen()
{
    QPen pen(kCentre, 1);
    pen.setDashPattern({ 14, 3, 2, 3 });
    return pen;
}

// Hatched section; the hatch is anchored to the canvas so neighbouring parts line up like on a drawing.
void drawSection(QPainter& p, const QPainterPath& part, bool rising)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(kSectionFill);
    p.drawPath(part);
    p.setClipPath(part);
    p.setPen(QPen(kHatch, 1));
    for (qreal t = -kHeight; t < kWidth + kHeight; t += 7) {
        if (rising)
            p.drawLine(QPointF(t, kHeight), QPointF(t + kHeight, 0));
        else
            p.drawLine(QPointF(t, 0), QPointF(t + kHeight, kHeight));
    }
    p.restore();
    p.save();
    p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(part);
    p.restore();
}

// A coloured feature part: solid tint so it stands out from the grey hatching.
void drawFeature(QPainter& p, const QPainterPath& part, const QColor& colour)
{
    p.save();
    QColor fill = colour;
    fill.setAlpha(200);
    p.setPen(QPen(colour.darker(140), 1.3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
    p.drawPath(part);
    p.restore();
}

void drawCentreLines(QPainter& p)
{
    p.save();
    p.setPen(centrePen());
    p.drawLine(QPointF(kLeft - 45, kAxis), QPointF(kRight + 45, kAxis));
    p.drawLine(QPointF(kCx, kOd - 14), QPointF(kCx, kAxis + 10));
    p.restore();
}

struct BallGrooves
{
    bool sideNotches = false; // recesses that seat shields or seals
    bool snapGroove = false;
};

QRectF snapGrooveRect()
{
    return QRectF(kRight - 22, kOd - 1, 10, 11);
}

QPainterPath ballOuterRing(const BallGrooves& g)
{
    const QPainterPath ring
        = closedPolygon(chamferedRect(QRectF(kLeft, kOd, kRight - kLeft, kOuterShoulder - kOd), kChamfer));
    QPainterPath cut;
    cut.setFillRule(Qt::WindingFill);
    cut.addEllipse(QPointF(kCx, kCy), kBall + 1.5, kBall + 1.5);
    if (g.sideNotches) {
        cut.addRect(QRectF(kLeft - 1, kOuterShoulder - 7, 9, 8));
        cut.addRect(QRectF(kRight - 8, kOuterShoulder - 7, 9, 8));
    }
    if (g.snapGroove)
        cut.addRect(snapGrooveRect());
    return ring.subtracted(cut);
}

QPainterPath ballInnerRing()
{
    const QPainterPath ring
        = closedPolygon(chamferedRect(QRectF(kLeft, kInnerShoulder, kRight - kLeft, kBore - kInnerShoulder), kChamfer));
    QPainterPath cut;
    cut.addEllipse(QPointF(kCx, kCy), kBall + 1.5, kBall + 1.5);
    return ring.subtracted(cut);
}

void drawBallAndCage(QPainter& p)
{
    p.save();
    // Pressed cage, cut through a pocket: a shell hugging each side of the ball with a flat web beyond it.
    const qreal shell = kBall + 4;
    const QRectF shellBox(kCx - shell, kCy - shell, 2 * shell, 2 * shell);
    QPainterPath cage;
    for (int side : { -1, 1 }) {
        const qreal mid = side < 0 ? 180 : 0;
        cage.arcMoveTo(shellBox, mid - 42);
        cage.arcTo(shellBox, mid - 42, 84);
        cage.moveTo(kCx + side * shell, kCy);
        cage.lineTo(kCx + side * (shell + 14), kCy);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 5.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(cage);
    p.setPen(QPen(QColor(0xB4, 0xBE, 0xC9), 2.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(cage);

    QRadialGradient g(QPointF(kCx - 11, kCy - 12), kBall * 1.7);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(0xB3, 0xBF, 0xCC));
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(g);
    p.drawEllipse(QPointF(kCx, kCy), kBall, kBall);

    p.setPen(centrePen());
    p.drawLine(QPointF(kCx - kBall - 6, kCy), QPointF(kCx + kBall + 6, kCy));
    p.restore();
}

void drawCaption(QPainter& p, const QString& text)
{
    p.save();
    p.setPen(QPen(QColor(0xD5, 0xDB, 0xE2), 1));
    p.drawLine(QPointF(24, 259.5), QPointF(kWidth - 24, 259.5));
    p.setFont(cjkFont(16, QFont::Medium));
    p.setPen(kInk);
    p.drawText(QRectF(0, 262, kWidth, 34), Qt::AlignCenter, text);
    p.restore();
}

// Label text with a leader ending in a dot on the part it names. Left labels are right-aligned against the leader.
void drawLabel(QPainter& p, const QString& text, qreal y, QPointF target, const QColor& colour, bool onRight)
{
    p.save();
    const QFont f = cjkFont(14, onRight ? QFont::Medium : QFont::Normal);
    p.setFont(f);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const qreal lineH = QFontMetricsF(f).height();
    const qreal top = y - lineH / 2;
    const qreal leaderX = onRight ? kRight + 26 : kLeft - 32;

    p.setPen(colour);
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF box = onRight ? QRectF(leaderX + 4, top + i * lineH, kWidth - leaderX - 6, lineH)
                                   : QRectF(6, top + i * lineH, leaderX - 10, lineH);
        p.drawText(box, (onRight ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, lines.at(i));
    }
    p.setPen(QPen(colour, 1));
    p.drawLine(QPointF(leaderX, y), target);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(target, 2.2, 2.2);
    p.restore();
}

void drawBallBearingLabels(QPainter& p)
{
    drawLabel(p, QStringLiteral("外圈"), 64, QPointF(kLeft + 20, 64), kInk, false);
    drawLabel(p, QStringLiteral("钢球"), kCy + 14, QPointF(kCx - 16, kCy + 14), kInk, false);
    drawLabel(p, QStringLiteral("内圈"), 186, QPointF(kLeft + 20, 186), kInk, false);
}

// Shield: a thin pressed disc seated in the outer ring recess, with a small running gap at the inner ring.
QPolygonF leftShield()
{
    const qreal l = kLeft;
    return QPolygonF { QPointF(l + 2.5, kOuterShoulder - 6), QPointF(l + 6.5, kOuterShoulder - 6),
        QPointF(l + 6.5, kInnerShoulder - 12), QPointF(l + 11, kInnerShoulder - 7.5),
        QPointF(l + 8.5, kInnerShoulder - 5), QPointF(l + 2.5, kInnerShoulder - 11) };
}

// Contact seal: rubber body seated in the recess, its lip pressing on the inner ring shoulder.
QPolygonF leftSealRubber()
{
    const qreal l = kLeft;
    return QPolygonF { QPointF(l + 1.5, kOuterShoulder - 6), QPointF(l + 10, kOuterShoulder - 6),
        QPointF(l + 10, kInnerShoulder - 15), QPointF(l + 19, kInnerShoulder - 1.5),
        QPointF(l + 16.5, kInnerShoulder + 0.3), QPointF(l + 8, kInnerShoulder - 8),
        QPointF(l + 1.5, kInnerShoulder - 8) };
}

QPolygonF leftSealInsert()
{
    const qreal l = kLeft;
    return QPolygonF { QPointF(l + 4, kOuterShoulder - 3), QPointF(l + 7, kOuterShoulder - 3),
        QPointF(l + 7, kInnerShoulder - 17), QPointF(l + 4, kInnerShoulder - 17) };
}

void drawSeal(QPainter& p, const QPolygonF& rubber, const QPolygonF& insert)
{
    drawFeature(p, closedPolygon(rubber), kRubberFeature);
    p.save();
    p.setPen(QPen(QColor(0x4E, 0x5D, 0x6E), 1));
    p.setBrush(QColor(0xC9, 0xD2, 0xDC));
    p.drawPolygon(insert);
    p.restore();
}

void drawBallBearing(QPainter& p, const BallGrooves& grooves)
{
    drawCentreLines(p);
    drawSection(p, ballOuterRing(grooves), true);
    drawSection(p, ballInnerRing(), false);
    drawBallAndCage(p);
}

void paintShields(QPainter& p)
{
    drawBallBearing(p, { true, false });
    drawFeature(p, closedPolygon(leftShield()), kMetalFeature);
    drawFeature(p, closedPolygon(mirrored(leftShield())), kMetalFeature);
    drawBallBearingLabels(p);
    drawLabel(p, QStringLiteral("金属防尘盖\n（两侧）"), kCy - 4, QPointF(kRight - 4.5, kCy - 4), kMetalFeature, true);
    drawCaption(p, QStringLiteral("两侧金属防尘盖（2Z）示意"));
}

void paintSeals(QPainter& p, bool bothSides)
{
    drawBallBearing(p, { true, false });
    if (bothSides)
        drawSeal(p, leftSealRubber(), leftSealInsert());
    drawSeal(p, mirrored(leftSealRubber()), mirrored(leftSealInsert()));
    drawBallBearingLabels(p);
    drawLabel(p, bothSides ? QStringLiteral("接触式密封圈\n（两侧）") : QStringLiteral("接触式密封圈\n（仅此一侧）"),
        kCy - 14, QPointF(kRight - 4, kCy - 14), kRubberFeature, true);
    // Say so on the open side too; otherwise it reads as an unfinished drawing.
    if (!bothSides)
        drawLabel(p, QStringLiteral("开放侧"), 108, QPointF(kLeft + 5, 108), kCentre, false);
    drawCaption(
        p, bothSides ? QStringLiteral("两侧橡胶接触密封（2RS）示意") : QStringLiteral("单侧橡胶接触密封（RS）示意"));
}

void paintSnapRing(QPainter& p, bool fitted)
{
    drawBallBearing(p, { false, true });
    const QRectF groove = snapGrooveRect().adjusted(0, 1, 0, 0); // the part below the outside diameter
    if (fitted) {
        // Snap ring section, standing proud of the outside diameter so it can locate the bearing axially.
        QPainterPath ring;
        ring.addRoundedRect(
            QRectF(groove.left() + 0.5, kOd - 12, groove.width() - 1, groove.bottom() - kOd + 12), 1.5, 1.5);
        drawFeature(p, ring, kGrooveFeature);
        drawLabel(p, QStringLiteral("止动环\n（嵌于槽内）"), 22, QPointF(groove.center().x() + 2, kOd - 8),
            kGrooveFeature, true);
    } else {
        p.save();
        QColor tint = kGrooveFeature;
        tint.setAlpha(45);
        p.fillRect(groove, tint);
        QPainterPath outline;
        outline.moveTo(groove.topLeft());
        outline.lineTo(groove.bottomLeft());
        outline.lineTo(groove.bottomRight());
        outline.lineTo(groove.topRight());
        p.setPen(QPen(kGrooveFeature, 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
        p.restore();
        drawLabel(
            p, QStringLiteral("止动槽"), 26, QPointF(groove.center().x(), groove.center().y()), kGrooveFeature, true);
    }
    drawBallBearingLabels(p);
    drawCaption(p, fitted ? QStringLiteral("外圈止动槽带止动环（NR）示意") : QStringLiteral("外圈止动槽（N）示意"));
}

void paintTaperBore(QPainter& p)
{
    // Cylindrical roller bearing, ribs on the outer ring. The taper is drawn twice as steep as 1:12 so it shows.
    const qreal rib = 30, ribBottom = 116;
    const qreal boreSmall = kBore + 8, boreLarge = kBore - 6; // left end small, right end large
    const qreal c = kChamfer;

    drawCentreLines(p);

    const QPolygonF outer { QPointF(kLeft + c, kOd), QPointF(kRight - c, kOd), QPointF(kRight, kOd + c),
        QPointF(kRight, ribBottom - c), QPointF(kRight - c, ribBottom), QPointF(kRight - rib, ribBottom),
        QPointF(kRight - rib, kOuterShoulder), QPointF(kLeft + rib, kOuterShoulder), QPointF(kLeft + rib, ribBottom),
        QPointF(kLeft + c, ribBottom), QPointF(kLeft, ribBottom - c), QPointF(kLeft, kOd + c) };
    drawSection(p, closedPolygon(outer), true);

    const QPolygonF inner { QPointF(kLeft + c, kInnerShoulder), QPointF(kRight - c, kInnerShoulder),
        QPointF(kRight, kInnerShoulder + c), QPointF(kRight, boreLarge - c), QPointF(kRight - c, boreLarge),
        QPointF(kLeft + c, boreSmall), QPointF(kLeft, boreSmall - c), QPointF(kLeft, kInnerShoulder + c) };
    drawSection(p, closedPolygon(inner), false);

    // Roller, shaded as a cylinder.
    p.save();
    const QRectF roller(kLeft + rib + 2, kOuterShoulder, kRight - kLeft - 2 * rib - 4, kInnerShoulder - kOuterShoulder);
    QLinearGradient g(0, roller.top(), 0, roller.bottom());
    g.setColorAt(0, QColor(0xC4, 0xCE, 0xD8));
    g.setColorAt(0.3, Qt::white);
    g.setColorAt(1, QColor(0xA9, 0xB6, 0xC4));
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(g);
    p.drawRoundedRect(roller, 4, 4);
    p.setPen(centrePen());
    p.drawLine(QPointF(roller.left() - 6, kCy), QPointF(roller.right() + 6, kCy));
    p.restore();

    // The tapered bore itself, then the extension of the small-end diameter to make the slope visible.
    p.save();
    QPen thin(kGrooveFeature, 1, Qt::DashLine);
    p.setPen(thin);
    p.drawLine(QPointF(kLeft - 10, boreSmall), QPointF(kRight + 12, boreSmall));
    p.setPen(QPen(kGrooveFeature, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(kLeft + c, boreSmall), QPointF(kRight - c, boreLarge));
    p.restore();

    drawLabel(p, QStringLiteral("外圈"), 64, QPointF(kLeft + 20, 64), kInk, false);
    drawLabel(p, QStringLiteral("滚子"), kCy + 8, QPointF(kLeft + rib + 16, kCy + 8), kInk, false);
    drawLabel(p, QStringLiteral("内圈"), 178, QPointF(kLeft + 20, 178), kInk, false);

    // Taper callout: leader to the bore, reference line with the taper symbol and ratio on it.
    p.save();
    const qreal t = 0.72;
    const QPointF onBore(kLeft + c + t * (kRight - kLeft - 2 * c), boreSmall + t * (boreLarge - boreSmall));
    const QPointF knee(kRight + 30, 226);
    const qreal refEnd = kWidth - 14;
    p.setPen(QPen(kGrooveFeature, 1));
    p.drawLine(onBore, knee);
    p.drawLine(knee, QPointF(refEnd, knee.y()));
    p.setPen(Qt::NoPen);
    p.setBrush(kGrooveFeature);
    p.drawEllipse(onBore, 2.2, 2.2);

    // Taper symbol: an isosceles triangle pointing towards the small end, as it slopes.
    const qreal sx = knee.x() + 8, sy = knee.y() - 9;
    p.setPen(QPen(kGrooveFeature, 1.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF { QPointF(sx, sy), QPointF(sx + 14, sy - 4.5), QPointF(sx + 14, sy + 4.5) });
    p.setFont(cjkFont(15, QFont::Bold));
    p.setPen(kGrooveFeature);
    p.drawText(
        QRectF(sx + 18, knee.y() - 19, refEnd - sx - 18, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("1:12"));
    p.setFont(cjkFont(14, QFont::Medium));
    p.drawText(QRectF(knee.x(), knee.y() + 2, refEnd - knee.x(), 18), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("锥孔"));

    // Which end is which, in small grey type along the bore.
    p.setFont(cjkFont(12));
    p.setPen(kCentre);
    p.drawText(QRectF(kLeft - 70, boreSmall - 9, 60, 18), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("小端"));
    p.drawText(QRectF(kRight + 5, boreLarge - 12, 40, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("大端"));
    p.restore();

    drawCaption(p, QStringLiteral("1:12 锥孔（K）示意"));
}

} // namespace

QStringList attachmentPictureKinds()
{
    return { QStringLiteral("shield-2z"), QStringLiteral("seal-2rs"), QStringLiteral("seal-rs"),
        QStringLiteral("snapring-n"), QStringLiteral("snapring-nr"), QStringLiteral("taperbore-k") };
}

QImage drawAttachmentPicture(const QString& kind)
{
    if (!attachmentPictureKinds().contains(kind))
        return {};

    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    if (kind == QLatin1String("shield-2z"))
        paintShields(p);
    else if (kind == QLatin1String("seal-2rs"))
        paintSeals(p, true);
    else if (kind == QLatin1String("seal-rs"))
        paintSeals(p, false);
    else if (kind == QLatin1String("snapring-n"))
        paintSnapRing(p, false);
    else if (kind == QLatin1String("snapring-nr"))
        paintSnapRing(p, true);
    else
        paintTaperBore(p);
    return img;
}
