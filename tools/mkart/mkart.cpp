// Draws the main window's pictures into a folder: the background tile, the
// picture buttons, the title banner, the name caption, the program icon and
// the pattern file icon.
//
//   mkart OUTPUT_DIR
//
// The same Qt, FreeType and Comfortaa give the same bytes, so a test can
// compare the output with the committed pictures.
//
// The small pictures are drawn at their exact size, with 1-pixel outlines on
// pixel centres and filled edges on pixel boundaries, so they stay crisp at 1:1.
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QColor kBeige(212, 209, 186);
const QColor kInk(40, 22, 10);       // outline of the lettering: a dark walnut
const QColor kStitch(150, 139, 108); // thread on the beige buttons
const QColor kCream(244, 235, 210);  // quilt background fabric
const QColor kRed(192, 62, 48);      // star points
const QColor kMustard(226, 172, 62);
const QColor kBlue(58, 102, 170);
const QColor kGreen(98, 148, 92);
const QColor kBinding(118, 52, 30);  // the quilt's edge strip, close to the wood
const QColor kThread(252, 246, 228); // quilting stitches on the fabric
const QColor kTan(184, 150, 100);    // the same on pale fabric

QString g_family; // the display face, Comfortaa Bold

bool loadDisplayFont() {
    const char* const paths[] = {
        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
        "/usr/share/fonts/TTF/Comfortaa-Bold.ttf",
        "/usr/share/fonts/comfortaa/Comfortaa-Bold.ttf",
        "/usr/share/fonts/google-comfortaa/Comfortaa-Bold.ttf",
    };
    for (const char* path : paths) {
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(path));
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty()) {
            g_family = QFontDatabase::applicationFontFamilies(id).first();
            return true;
        }
    }
    if (QFontDatabase::families().contains(QStringLiteral("Comfortaa"))) {
        g_family = QStringLiteral("Comfortaa");
        return true;
    }
    return false;
}

QFont displayFont(int pixelSize) {
    QFont font(g_family);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Text outlines at a size; placed later by their bounding box.
QPainterPath textPath(const QString& text, int pixelSize, qreal letterSpacing = 0) {
    QFont font = displayFont(pixelSize);
    if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

QImage blankImage(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void startPainter(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// ---------------------------------------------------------------------------
// The background tile: one plank, every column alike.

QImage makeTile() {
    QImage image(58, 58, QImage::Format_RGB32);
    for (int y = 0; y < 58; ++y) {
        QRgb c;
        if (y <= 2)
            c = qRgb(0, 0, 0);
        else if (y <= 5 || y >= 55)
            c = qRgb(161, 72, 27);
        else
            c = qRgb(135, 65, 26);
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 58; ++x) row[x] = c;
    }
    return image;
}

// ---------------------------------------------------------------------------
// Picture buttons: a beige rounded square, bevelled, with a black outline.

QImage beigeButton(int size) {
    QImage image = blankImage(size, size);
    QPainter p(&image);
    startPainter(p);
    const QRectF outer(0.5, 0.5, size - 1, size - 1);
    const qreal r = size >= 32 ? 6.5 : 5.0;

    p.setPen(Qt::NoPen);
    p.setBrush(kBeige);
    p.drawRoundedRect(outer, r, r);

    // A light rim at the top and a shaded one at the bottom make it a raised,
    // slightly pillowed patch rather than a flat sticker.
    QLinearGradient rim(0, 1, 0, size - 1);
    rim.setColorAt(0.0, QColor(255, 255, 250, 200));
    rim.setColorAt(0.45, QColor(255, 255, 250, 0));
    rim.setColorAt(0.55, QColor(80, 64, 36, 0));
    rim.setColorAt(1.0, QColor(80, 64, 36, 120));
    p.setPen(QPen(QBrush(rim), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer.adjusted(1, 1, -1, -1), r - 1, r - 1);

    // Running stitches just inside the rim, as on a sewn patch.
    QPen thread(kStitch, 1.0, Qt::CustomDashLine, Qt::FlatCap);
    thread.setDashPattern({2.0, 2.0});
    p.setPen(thread);
    p.drawRoundedRect(outer.adjusted(2, 2, -2, -2), r - 2, r - 2);

    p.setPen(QPen(Qt::black, 1.0));
    p.drawRoundedRect(outer, r, r);
    return image;
}

QImage makeClose() {
    QImage image = beigeButton(25);
    QPainter p(&image);
    startPainter(p);
    // The cross is centred on the middle pixel (12, 12), whose centre is 12.5.
    QPen pen(Qt::black, 3.2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const qreal c = 12.5, a = 4.6;
    p.drawLine(QPointF(c - a, c - a), QPointF(c + a, c + a));
    p.drawLine(QPointF(c - a, c + a), QPointF(c + a, c - a));
    return image;
}

// An arrow pointing right with its tip at (tipX, cy): a triangular head of the
// given half-height and a shaft of the given half-thickness. Mirrored for left.
QPainterPath arrowPath(qreal tailX, qreal tipX, qreal cy, qreal headLength, qreal headHalf,
                       qreal shaftHalf) {
    const qreal dir = tipX > tailX ? 1 : -1;
    const qreal neck = tipX - dir * headLength;
    QPainterPath path;
    path.moveTo(tailX, cy - shaftHalf);
    path.lineTo(neck, cy - shaftHalf);
    path.lineTo(neck, cy - headHalf);
    path.lineTo(tipX, cy);
    path.lineTo(neck, cy + headHalf);
    path.lineTo(neck, cy + shaftHalf);
    path.lineTo(tailX, cy + shaftHalf);
    path.closeSubpath();
    return path;
}

QImage makePalArrow(bool right) {
    QImage image = beigeButton(25);
    QPainter p(&image);
    startPainter(p);
    // The black 1-pixel stroke grows the shape by half a pixel, so path edges
    // on pixel centres give filled edges on pixel boundaries: shaft rows 10 to
    // 14, the head's back at column 12, the tip on the middle row.
    const qreal tail = right ? 6.5 : 18.5, tip = right ? 19.5 : 5.5;
    const QPainterPath arrow = arrowPath(tail, tip, 12.5, 7.0, 6.0, 2.0);
    p.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    return image;
}

// The load and save buttons: a blue disc with a light blue arrow.
QImage makeDiscButton(bool up) {
    QImage image = beigeButton(32);
    QPainter p(&image);
    startPainter(p);
    const QPointF c(16.0, 16.0);
    const qreal radius = 11.5;

    QRadialGradient body(QPointF(12.5, 11.0), 16.0);
    body.setColorAt(0.0, QColor(104, 164, 236));
    body.setColorAt(0.6, QColor(48, 104, 196));
    body.setColorAt(1.0, QColor(26, 64, 148));
    p.setPen(QPen(QColor(14, 36, 92), 1.0));
    p.setBrush(body);
    p.drawEllipse(c, radius, radius);

    // Gloss on the upper left, kept faint so the arrow stays the figure.
    QRadialGradient gloss(QPointF(12.0, 10.0), 7.0);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawEllipse(c, radius - 1, radius - 1);

    // Vertical arrow, built as a right-pointing one and turned.
    const QPainterPath flat = arrowPath(-7.0, 7.5, 0.0, 6.5, 6.5, 2.5);
    QTransform t;
    t.translate(16.0, 16.0);
    t.rotate(up ? -90 : 90);
    const QPainterPath arrow = t.map(flat);
    p.setPen(QPen(QColor(14, 36, 92, 200), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(186, 226, 255));
    p.drawPath(arrow);
    return image;
}

// ---------------------------------------------------------------------------
// The editing tools: dark figures on the beige button, as on the arrows.

const QColor kToolInk(40, 30, 22);
const QColor kToolBlue(58, 102, 170);

QImage toolButton(const std::function<void(QPainter&)>& figure) {
    QImage image = beigeButton(32);
    QPainter p(&image);
    startPainter(p);
    figure(p);
    return image;
}

// A pencil lying from the lower left to the upper right, its point at the
// lower left, as it draws.
QImage makePencil() {
    return toolButton([](QPainter& p) {
        p.translate(16, 16);
        p.rotate(-45);
        const QPen outline(kToolInk, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(outline);
        p.setBrush(kMustard);
        p.drawRect(QRectF(-5.5, -3.0, 13.0, 6.0)); // the body
        p.setBrush(QColor(214, 126, 140));
        p.drawRoundedRect(QRectF(7.5, -3.0, 3.0, 6.0), 1.0, 1.0); // the eraser
        p.setBrush(QColor(236, 208, 160));
        QPolygonF wood({QPointF(-5.5, -3.0), QPointF(-11.0, 0.0), QPointF(-5.5, 3.0)});
        p.drawPolygon(wood);
        p.setBrush(kToolInk);
        p.drawPolygon(QPolygonF({QPointF(-8.8, -1.2), QPointF(-11.0, 0.0), QPointF(-8.8, 1.2)}));
    });
}

// A paint bucket leaning to the right, a drop falling from its lip.
QImage makeFill() {
    return toolButton([](QPainter& p) {
        const QPen outline(kToolInk, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.save();
        p.translate(13.5, 17.5);
        p.rotate(20);
        p.setPen(outline);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(-6.0, -12.0, 12.0, 12.0), 0, 180 * 16); // the handle
        p.setBrush(QColor(200, 200, 196));
        QPainterPath bucket;
        bucket.moveTo(-7.0, -5.5);
        bucket.lineTo(7.0, -5.5);
        bucket.lineTo(5.5, 7.5);
        bucket.lineTo(-5.5, 7.5);
        bucket.closeSubpath();
        p.drawPath(bucket);
        p.setBrush(kToolBlue);
        p.drawEllipse(QRectF(-7.0, -7.5, 14.0, 4.0)); // the paint's surface
        p.restore();
        p.setPen(outline);
        p.setBrush(kToolBlue);
        QPainterPath drop;
        drop.moveTo(24.5, 17.0);
        drop.cubicTo(27.0, 21.0, 27.5, 23.0, 24.5, 25.5);
        drop.cubicTo(21.5, 23.0, 22.0, 21.0, 24.5, 17.0);
        p.drawPath(drop);
    });
}

// An eyedropper from the upper right to the lower left, a drop at its tip.
QImage makePicker() {
    return toolButton([](QPainter& p) {
        const QPen outline(kToolInk, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.save();
        p.translate(16, 16);
        p.rotate(-45);
        p.setPen(outline);
        p.setBrush(kToolInk);
        p.drawRoundedRect(QRectF(5.0, -3.5, 6.0, 7.0), 2.5, 2.5); // the bulb
        p.drawRect(QRectF(3.0, -4.0, 2.0, 8.0));                  // the collar
        p.setBrush(QColor(220, 232, 240));
        p.drawRect(QRectF(-7.0, -1.8, 10.0, 3.6)); // the glass
        p.setBrush(kToolBlue);
        p.drawRect(QRectF(-7.0, -1.8, 4.0, 3.6)); // what it took up
        p.drawPolygon(QPolygonF({QPointF(-7.0, -1.8), QPointF(-10.5, 0.0), QPointF(-7.0, 1.8)}));
        p.restore();
    });
}

// Two cells that mirror each other across a dashed axis, with arrows to the
// mirror image: the axis upright for across, lying for down.
QImage makeMirror(bool across) {
    return toolButton([across](QPainter& p) {
        if (!across) {
            p.translate(16, 16);
            p.rotate(90);
            p.translate(-16, -16);
        }
        QPen axis(kToolInk, 1.0, Qt::CustomDashLine, Qt::FlatCap);
        axis.setDashPattern({2.0, 1.5});
        p.setPen(axis);
        p.drawLine(QPointF(16.0, 5.0), QPointF(16.0, 27.0));
        const QPen outline(kToolInk, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        p.setPen(outline);
        p.setBrush(kToolBlue);
        p.drawRect(QRectF(6.5, 8.5, 6.0, 6.0));
        p.setBrush(QColor(186, 226, 255));
        p.drawRect(QRectF(19.5, 8.5, 6.0, 6.0));
        // A double arrow from one to the other, under them.
        p.setPen(QPen(kToolInk, 1.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(9.5, 22.0), QPointF(22.5, 22.0));
        p.setPen(QPen(kToolInk, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kToolInk);
        p.drawPolygon(QPolygonF({QPointF(5.5, 22.0), QPointF(10.0, 18.5), QPointF(10.0, 25.5)}));
        p.drawPolygon(QPolygonF({QPointF(26.5, 22.0), QPointF(22.0, 18.5), QPointF(22.0, 25.5)}));
    });
}

// The grid's marks. Codes: four cells of colour, each with its code, as the
// grid shows them with the codes on.
QImage makeCodes() {
    return toolButton([](QPainter& p) {
        const struct {
            QColor fill;
            const char* code;
            QColor ink;
        } cells[] = {{kToolBlue, "1", Qt::white},
                     {kMustard, "A", kToolInk},
                     {kMustard, "A", kToolInk},
                     {kToolBlue, "1", Qt::white}};
        p.setPen(QPen(kToolInk, 1.0));
        for (int i = 0; i < 4; ++i) {
            const QRectF cell(6.5 + 10 * (i % 2), 6.5 + 10 * (i / 2), 10.0, 10.0);
            p.setBrush(cells[i].fill);
            p.drawRect(cell);
            const QPainterPath glyph = textPath(QString::fromLatin1(cells[i].code), 9);
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(cells[i].ink);
            p.drawPath(glyph.translated(cell.center() - glyph.boundingRect().center()));
            p.restore();
        }
    });
}

// Highlight: nine cells, the blue ones as they are and the others pale, as
// the grid shows one colour at a time.
QImage makeHighlight() {
    return toolButton([](QPainter& p) {
        const auto pale = [](const QColor& c) {
            return QColor(255 - (255 - c.red()) / 3, 255 - (255 - c.green()) / 3,
                          255 - (255 - c.blue()) / 3);
        };
        const QColor fills[] = {pale(kRed), kToolBlue,  pale(kMustard), kToolBlue, pale(kMustard),
                                kToolBlue,  pale(kRed), kToolBlue,      pale(kRed)};
        p.setPen(QPen(kToolInk, 1.0));
        for (int i = 0; i < 9; ++i) {
            p.setBrush(fills[i]);
            p.drawRect(QRectF(7.5 + 6 * (i % 3), 7.5 + 6 * (i / 3), 6.0, 6.0));
        }
    });
}

// ---------------------------------------------------------------------------
// Quilt blocks, shared by the banner's flourish and the program icon.
//
// A block is a grid of square cells; each cell is four triangles meeting at its
// centre (top, right, bottom, left), which gives plain squares, half-square
// triangles and quarter-square triangles alike.

struct Cell {
    int t, r, b, l; // indexes into the block's fabrics
};

struct Fabric {
    QColor colour;
    enum Print { Plain, Dots, Stripes, Checks } print = Plain;
};

Cell solid(int a) {
    return Cell{a, a, a, a};
}

void drawPrint(QPainter& p, const QPainterPath& patch, const Fabric& fabric, qreal scale) {
    if (fabric.print == Fabric::Plain) return;
    p.save();
    p.setClipPath(patch, Qt::IntersectClip);
    const QRectF box = patch.boundingRect();
    const QColor ink =
        fabric.colour.lightness() > 150 ? fabric.colour.darker(118) : fabric.colour.lighter(135);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const qreal step = 9.0 * scale;
    switch (fabric.print) {
    case Fabric::Dots:
        for (qreal y = std::floor(box.top() / step) * step; y < box.bottom() + step; y += step)
            for (qreal x = std::floor(box.left() / step) * step; x < box.right() + step;
                 x += step) {
                const qreal shift = std::fmod(std::round(y / step), 2.0) * step / 2;
                p.drawEllipse(QPointF(x + shift, y), 1.6 * scale, 1.6 * scale);
            }
        break;
    case Fabric::Stripes: {
        QPen pen(ink, 2.0 * scale);
        p.setPen(pen);
        for (qreal d = -box.height(); d < box.width() + box.height(); d += step * 0.8)
            p.drawLine(QPointF(box.left() + d, box.top()),
                       QPointF(box.left() + d - box.height(), box.bottom()));
        break;
    }
    case Fabric::Checks: {
        QColor soft = ink;
        soft.setAlpha(110);
        p.setBrush(soft);
        for (qreal y = std::floor(box.top() / step) * step; y < box.bottom(); y += step)
            p.drawRect(QRectF(box.left(), y, box.width(), step / 2));
        for (qreal x = std::floor(box.left() / step) * step; x < box.right(); x += step)
            p.drawRect(QRectF(x, box.top(), step / 2, box.height()));
        break;
    }
    case Fabric::Plain:
        break;
    }
    p.restore();
}

// A triangle shrunk towards its incentre by `by` on every side, for the
// stitching inside a triangular patch.
QPolygonF insetTriangle(const QPolygonF& tri, qreal by) {
    const QPointF a = tri[0], b = tri[1], c = tri[2];
    const qreal la = std::hypot(b.x() - c.x(), b.y() - c.y());
    const qreal lb = std::hypot(a.x() - c.x(), a.y() - c.y());
    const qreal lc = std::hypot(a.x() - b.x(), a.y() - b.y());
    const qreal perimeter = la + lb + lc;
    const QPointF centre = (a * la + b * lb + c * lc) / perimeter;
    const qreal area =
        std::abs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2;
    const qreal inradius = 2 * area / perimeter;
    const qreal k = (inradius - by) / inradius;
    QPolygonF out;
    for (const QPointF& v : tri) out << centre + (v - centre) * k;
    return out;
}

struct Block {
    int n;
    std::vector<Cell> cells; // n * n, row by row
    std::vector<Fabric> fabrics;
};

// Draws the block's patches into square `area`, and with `stitchInset` > 0 a
// dashed quilting line inside each patch. Triangles of one fabric that share a
// cell edge are merged first, so squares and big triangles get one stitch
// line around them, as a quilter would sew it.
void drawBlock(QPainter& p, const Block& block, const QRectF& area, qreal stitchInset,
               qreal stitchWidth, qreal scale) {
    const qreal cs = area.width() / block.n;
    std::vector<QPainterPath> fabricArea(block.fabrics.size());
    for (int row = 0; row < block.n; ++row)
        for (int col = 0; col < block.n; ++col) {
            const Cell& cell = block.cells[row * block.n + col];
            const QPointF tl(area.left() + col * cs, area.top() + row * cs);
            const QPointF tr = tl + QPointF(cs, 0), br = tl + QPointF(cs, cs),
                          bl = tl + QPointF(0, cs), mid = tl + QPointF(cs / 2, cs / 2);
            const QPolygonF tris[4] = {QPolygonF({tl, tr, mid}), QPolygonF({tr, br, mid}),
                                       QPolygonF({br, bl, mid}), QPolygonF({bl, tl, mid})};
            const int which[4] = {cell.t, cell.r, cell.b, cell.l};
            for (int k = 0; k < 4; ++k) {
                QPainterPath tri;
                tri.addPolygon(tris[k]);
                tri.closeSubpath();
                fabricArea[which[k]].addPath(tri);
            }
        }
    for (size_t f = 0; f < block.fabrics.size(); ++f) {
        const QPainterPath patch = fabricArea[f].simplified();
        p.setPen(Qt::NoPen);
        p.setBrush(block.fabrics[f].colour);
        p.drawPath(patch);
        drawPrint(p, patch, block.fabrics[f], scale);
        if (stitchInset > 0) {
            // Quilted patches puff up between the seams: shade along them.
            p.save();
            p.setClipPath(patch, Qt::IntersectClip);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(60, 30, 10, 40), 7.0 * scale, Qt::SolidLine, Qt::FlatCap,
                          Qt::MiterJoin));
            p.drawPath(patch);
            p.setPen(QPen(QColor(60, 30, 10, 40), 3.0 * scale, Qt::SolidLine, Qt::FlatCap,
                          Qt::MiterJoin));
            p.drawPath(patch);
            p.restore();
        }
    }
    if (stitchInset <= 0) return;

    // Quilting: a dashed thread following each patch's outline just inside it.
    QPen thread(kThread, stitchWidth, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
    thread.setDashPattern({2.2, 2.0});
    QPen shade = thread;
    shade.setColor(QColor(0, 0, 0, 60));
    for (size_t f = 0; f < block.fabrics.size(); ++f) {
        // Pale thread vanishes on pale cloth; sew those patches in tan.
        thread.setColor(block.fabrics[f].colour.lightness() > 190 ? kTan : kThread);
        const QList<QPolygonF> outlines = fabricArea[f].simplified().toSubpathPolygons();
        for (QPolygonF poly : outlines) {
            if (poly.size() > 1 && poly.first() == poly.last()) poly.removeLast();
            // Drop points on straight runs, so triangles are seen as triangles.
            QPolygonF corners;
            for (int i = 0; i < poly.size(); ++i) {
                const QPointF a = poly[(i + poly.size() - 1) % poly.size()], b = poly[i],
                              c = poly[(i + 1) % poly.size()];
                const qreal cross =
                    (b.x() - a.x()) * (c.y() - b.y()) - (b.y() - a.y()) * (c.x() - b.x());
                if (std::abs(cross) > 1e-6) corners << b;
            }
            QPolygonF inset;
            if (corners.size() == 3) {
                inset = insetTriangle(corners, stitchInset);
            } else {
                const QRectF r = corners.boundingRect();
                inset = QPolygonF(r.adjusted(stitchInset, stitchInset, -stitchInset, -stitchInset));
            }
            QPainterPath path;
            path.addPolygon(inset);
            path.closeSubpath();
            p.setBrush(Qt::NoBrush);
            p.setPen(shade);
            p.drawPath(path.translated(0, 0.8 * scale));
            p.setPen(thread);
            p.drawPath(path);
        }
    }
}

// A pinwheel: four half-square triangles whose blades turn about the centre,
// each hugging one side of the block.
Block pinwheel(const Fabric& wheel, const Fabric& ground) {
    Block b;
    b.n = 2;
    b.fabrics = {ground, wheel};
    b.cells = {Cell{1, 1, 0, 0}, Cell{0, 1, 1, 0}, Cell{1, 0, 0, 1}, Cell{0, 0, 1, 1}};
    return b;
}

// ---------------------------------------------------------------------------
// Lettering: white with a dark outline and a soft drop shadow.

void drawLettering(QPainter& p, const QPainterPath& glyphs, qreal outline, qreal shadowOffset) {
    QPainterPathStroker stroker;
    stroker.setWidth(outline * 2);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    const QPainterPath rim = stroker.createStroke(glyphs).united(glyphs);
    if (shadowOffset > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawPath(rim.translated(shadowOffset * 0.6, shadowOffset));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(rim);
    const QRectF box = glyphs.boundingRect();
    QLinearGradient face(0, box.top(), 0, box.bottom());
    face.setColorAt(0.0, QColor(255, 255, 255));
    face.setColorAt(0.6, QColor(255, 255, 255));
    face.setColorAt(1.0, QColor(236, 230, 214));
    p.setBrush(face);
    p.drawPath(glyphs);
}

QPainterPath placed(const QPainterPath& path, QPointF centre) {
    const QRectF box = path.boundingRect();
    return path.translated(centre - box.center());
}

QImage makeBanner() {
    QImage image = blankImage(300, 50);
    QPainter p(&image);
    startPainter(p);
    // Rows 0 to 2 lie under the editing grid; everything sits in rows 4 to 48.
    const QPointF centre(150.0, 26.0);
    QPainterPath title = textPath(QStringLiteral("Quiltmark"), 38, 0.5);
    title = placed(title, centre);
    drawLettering(p, title, 2.5, 2.0);

    // A small pinwheel patch on each side, turned on point.
    const Block wheel = pinwheel({kRed, Fabric::Plain}, {kCream, Fabric::Plain});
    const qreal side = 20.0;
    for (const qreal x :
         {title.boundingRect().left() - 25.0, title.boundingRect().right() + 25.0}) {
        p.save();
        p.translate(x, 26.0);
        p.rotate(45);
        const QRectF square(-side / 2, -side / 2, side, side);
        QPainterPath edge;
        edge.addRoundedRect(square.adjusted(-1.5, -1.5, 1.5, 1.5), 2.5, 2.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawPath(edge.translated(1.2, 1.2));
        p.setBrush(kInk);
        p.drawPath(edge);
        p.setClipPath(edge);
        drawBlock(p, wheel, square, 0, 0, 0.6);
        p.restore();
    }
    return image;
}

// Lettering for small sizes: the glyphs are rasterised with full hinting, so
// stems land on whole pixels, and the outline is grown from their coverage
// rather than stroked, which would blur them at this size.
QImage crispLettering(QSize size, const QString& text, int pixelSize, qreal outline,
                      qreal spacing) {
    QFont font(g_family);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    const QFontMetrics metrics(font);
    const QRect ink = metrics.tightBoundingRect(text);
    const int x = int(std::lround((size.width() - ink.width()) / 2.0)) - ink.left();
    const int y = int(std::lround((size.height() - ink.height()) / 2.0)) - ink.top();

    QImage glyphs = blankImage(size.width(), size.height());
    {
        QPainter p(&glyphs);
        startPainter(p);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(x, y, text);
    }
    const int w = size.width(), h = size.height();
    const int reach = int(std::ceil(outline)) + 1;
    QImage out = blankImage(w, h);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            qreal rim = 0;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int sx = px + dx, sy = py + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    const qreal weight = std::clamp(outline + 1.0 - std::hypot(dx, dy), 0.0, 1.0);
                    rim = std::max(rim, weight * qAlpha(glyphs.pixel(sx, sy)) / 255.0);
                }
            const qreal face = qAlpha(glyphs.pixel(px, py)) / 255.0;
            const qreal a = face + (1 - face) * rim;
            const auto mix = [&](int white, int ink) {
                return int(std::lround(255.0 * face * white / 255.0 +
                                       255.0 * (1 - face) * rim * ink / 255.0));
            };
            out.setPixel(px, py,
                         qRgba(mix(255, kInk.red()), mix(255, kInk.green()), mix(255, kInk.blue()),
                               int(std::lround(a * 255))));
        }
    return out;
}

QImage makeNameCaption() {
    return crispLettering(QSize(118, 17), QStringLiteral("Pattern Name"), 14, 1.5, 0.4);
}

// ---------------------------------------------------------------------------
// The program icon: a sawtooth-star quilt block with a pinwheel centre, bound
// with a brown strip and quilted with cream thread.

// A needle lying across the icon's lower right corner, point up, with its
// thread running from the eye along the bottom edge in a loose loop.
void drawNeedle(QPainter& p) {
    QPainterPath thread; // in the icon's coordinates; the eye is at about (161, 231)
    thread.moveTo(161, 231);
    thread.cubicTo(150, 242, 134, 248, 120, 240);
    thread.cubicTo(106, 232, 112, 216, 124, 220);
    thread.cubicTo(136, 224, 128, 244, 100, 246);
    thread.cubicTo(86, 247, 76, 242, 68, 236);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 90), 5.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(thread.translated(1.5, 2));
    p.setPen(QPen(kInk, 5.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(thread);
    p.setPen(QPen(kRed.lighter(118), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(thread);

    p.save();
    p.translate(196, 196);
    p.rotate(-45);
    QPainterPath needle;
    needle.moveTo(60, 0);
    needle.cubicTo(40, -3, -30, -5.5, -50, -5.5);
    needle.arcTo(QRectF(-56, -5.5, 11, 11), 90, 180);
    needle.cubicTo(-30, 5.5, 40, 3, 60, 0);
    QLinearGradient steel(0, -6, 0, 6);
    steel.setColorAt(0.0, QColor(250, 250, 252));
    steel.setColorAt(0.45, QColor(190, 194, 204));
    steel.setColorAt(1.0, QColor(110, 114, 126));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawPath(needle.translated(2.5, 3));
    p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(steel);
    p.drawPath(needle);
    QPainterPath eye;
    eye.addRoundedRect(QRectF(-47, -1.6, 13, 3.2), 1.6, 1.6);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kRed.lighter(118));
    p.drawPath(eye);
    p.restore();
}

QImage makeIcon() {
    QImage image = blankImage(256, 256);
    QPainter p(&image);
    startPainter(p);

    const QRectF outer(14, 12, 228, 228);
    QPainterPath body;
    body.addRoundedRect(outer, 26, 26);

    // Shadow, outline, binding.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawPath(body.translated(3, 6));
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawPath(body.translated(1.5, 3));
    p.setBrush(kInk);
    p.drawPath(body);
    QPainterPath binding;
    binding.addRoundedRect(outer.adjusted(5, 5, -5, -5), 21, 21);
    p.setBrush(kBinding);
    p.drawPath(binding);
    drawPrint(p, binding, {kBinding, Fabric::Stripes}, 1.0);

    enum { Ground, Point, Wheel, Blade, Corner };
    Block star;
    star.n = 4;
    star.fabrics = {{kCream, Fabric::Dots},
                    {kRed, Fabric::Plain},
                    {kBlue, Fabric::Dots},
                    {kMustard, Fabric::Plain},
                    {kGreen, Fabric::Checks}};
    const Cell C = solid(Corner);
    // Star points are half-square triangles with their long side on the
    // centre square and their tips at the block's outer edge.
    star.cells = {
        C,
        Cell{Ground, Ground, Point, Point},
        Cell{Ground, Point, Point, Ground},
        C,
        Cell{Point, Point, Ground, Ground},
        Cell{Blade, Blade, Wheel, Wheel},
        Cell{Wheel, Blade, Blade, Wheel},
        Cell{Point, Ground, Ground, Point},
        Cell{Ground, Point, Point, Ground},
        Cell{Blade, Wheel, Wheel, Blade},
        Cell{Wheel, Wheel, Blade, Blade},
        Cell{Ground, Ground, Point, Point},
        C,
        Cell{Point, Ground, Ground, Point},
        Cell{Point, Point, Ground, Ground},
        C,
    };
    const QRectF blockArea = outer.adjusted(20, 20, -20, -20);
    QPainterPath blockEdge;
    blockEdge.addRoundedRect(blockArea, 6, 6);
    p.save();
    p.setClipPath(blockEdge);
    drawBlock(p, star, blockArea, 6.5, 2.2, 1.0);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(60, 28, 14), 2.0));
    p.drawPath(blockEdge);

    // Stitches round the binding.
    QPen thread(kThread, 2.4, Qt::CustomDashLine, Qt::RoundCap);
    thread.setDashPattern({2.0, 2.0});
    p.setPen(thread);
    p.drawRoundedRect(outer.adjusted(12.5, 12.5, -12.5, -12.5), 15, 15);

    drawNeedle(p);

    // Soft light from the upper left, as on a padded quilt.
    QLinearGradient light(outer.topLeft(), outer.bottomRight());
    light.setColorAt(0.0, QColor(255, 255, 255, 46));
    light.setColorAt(0.5, QColor(255, 255, 255, 0));
    light.setColorAt(1.0, QColor(0, 0, 0, 46));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawPath(body);
    return image;
}

// ---------------------------------------------------------------------------
// The pattern file icon, for file managers: a sheet with its top right corner
// folded over, on it four pinwheels under the cell grid of a pattern.

QImage makePatternIcon() {
    QImage image = blankImage(256, 256);
    QPainter p(&image);
    startPainter(p);

    const QRectF sheet(40, 16, 176, 224);
    const qreal fold = 44;
    QPainterPath page;
    page.moveTo(sheet.topLeft());
    page.lineTo(sheet.right() - fold, sheet.top());
    page.lineTo(sheet.right(), sheet.top() + fold);
    page.lineTo(sheet.bottomRight());
    page.lineTo(sheet.bottomLeft());
    page.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawPath(page.translated(3, 5));
    QLinearGradient paper(sheet.topLeft(), sheet.bottomRight());
    paper.setColorAt(0.0, QColor(255, 253, 246));
    paper.setColorAt(1.0, QColor(232, 224, 204));
    p.setPen(QPen(kInk, 3.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(paper);
    p.drawPath(page);

    QPainterPath flap;
    flap.moveTo(sheet.right() - fold, sheet.top());
    flap.lineTo(sheet.right() - fold, sheet.top() + fold);
    flap.lineTo(sheet.right(), sheet.top() + fold);
    flap.closeSubpath();
    p.setPen(QPen(kInk, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(214, 202, 172));
    p.drawPath(flap);

    // Two pinwheels of each colouring, set like a checkerboard.
    enum { Ground, Red, Blue };
    Block wheels;
    wheels.n = 4;
    wheels.fabrics = {{kCream, Fabric::Plain}, {kRed, Fabric::Plain}, {kBlue, Fabric::Plain}};
    const Block one = pinwheel({kRed, Fabric::Plain}, {kCream, Fabric::Plain});
    wheels.cells.resize(16);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            Cell cell = one.cells[(row % 2) * 2 + col % 2];
            const int blade = (row / 2 + col / 2) % 2 ? Blue : Red;
            for (int* side : {&cell.t, &cell.r, &cell.b, &cell.l}) *side = *side ? blade : Ground;
            wheels.cells[row * 4 + col] = cell;
        }
    const QRectF area(64, 96, 128, 128);
    drawBlock(p, wheels, area, 0, 0, 1.0);

    // The pattern's cells: a faint grid, every fourth line darker.
    const qreal cell = area.width() / 16;
    for (int i = 0; i <= 16; ++i) {
        p.setPen(QPen(QColor(40, 22, 10, i % 4 ? 50 : 120), i % 4 ? 1.0 : 1.5));
        p.drawLine(QPointF(area.left() + i * cell, area.top()),
                   QPointF(area.left() + i * cell, area.bottom()));
        p.drawLine(QPointF(area.left(), area.top() + i * cell),
                   QPointF(area.right(), area.top() + i * cell));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 2.5));
    p.drawRect(area);
    return image;
}

bool save(const QImage& image, const QString& dir, const char* name) {
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    const QImage out =
        image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32) : image;
    if (!out.save(path, "PNG")) {
        std::fprintf(stderr, "mkart: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s (%d x %d)\n", qPrintable(path), out.width(), out.height());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Drawing needs no display; one platform everywhere keeps the output the
    // same wherever it is drawn.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: mkart OUTPUT_DIR\n");
        return 2;
    }
    const QString outDir = args[1];
    if (!loadDisplayFont()) {
        std::fprintf(stderr, "mkart: the Comfortaa font is not installed (fonts-comfortaa)\n");
        return 1;
    }
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "mkart: cannot make %s\n", qPrintable(outDir));
        return 1;
    }
    const bool ok =
        save(makeTile(), outDir, "tile.png") && save(makeClose(), outDir, "close.png") &&
        save(makeDiscButton(true), outDir, "load.png") &&
        save(makeDiscButton(false), outDir, "save.png") &&
        save(makePalArrow(false), outDir, "pal_dec.png") &&
        save(makePalArrow(true), outDir, "pal_inc.png") &&
        save(makeBanner(), outDir, "banner.png") &&
        save(makeNameCaption(), outDir, "name_caption.png") &&
        save(makeIcon(), outDir, "quiltmark.png") && save(makePencil(), outDir, "pencil.png") &&
        save(makeFill(), outDir, "fill.png") && save(makePicker(), outDir, "picker.png") &&
        save(makeMirror(true), outDir, "mirror_across.png") &&
        save(makeMirror(false), outDir, "mirror_down.png") &&
        save(makeCodes(), outDir, "codes.png") && save(makeHighlight(), outDir, "highlight.png");
    return ok && save(makePatternIcon(), outDir, "pattern.png") ? 0 : 1;
}
