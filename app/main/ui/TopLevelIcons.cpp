/*
 * Paints the tool bar's button pictures in code. ToolbarIcon compares the key with one known name
 * after another; the first match hands a small painting lambda to draw, which prepares a
 * transparent pixmap, runs the lambda on it and wraps the result in a QIcon. The helpers plug and
 * axes hold the shapes that more than one picture uses. Nothing is cached, so each call paints
 * afresh, and QPixmap needs a running QGuiApplication.
 */
#include "TopLevelIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cstring>
#include <functional>

namespace {

// The painters below use absolute pixel positions chosen for this size. A larger value would add
// empty margin at the right and bottom instead of enlarging the pictures.
constexpr int kSize = 24;

// Runs paint at once, before returning, which is why the callers' lambdas may capture local
// colours by reference. The painter is ended before the pixmap goes into the icon, so that no
// painting is still active on it.
QIcon draw(const std::function<void(QPainter&)>& paint) {
  QPixmap pm(kSize, kSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  paint(p);
  p.end();
  return QIcon(pm);
}

// Draws a 6 by 8 body at x. The left half gets two prongs on its right side and a cable on its
// left; the other half gets only a cable on its right. With x = 4 the prongs end at 4 + 9 = 13,
// exactly where tbConnect places the second body.
void plug(QPainter& p, int x, bool left, const QColor& c) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(c);
  p.drawRect(x, 8, 6, 8);
  p.setPen(QPen(Qt::black, 2));
  if (left) {
    p.drawLine(x + 6, 10, x + 9, 10);
    p.drawLine(x + 6, 14, x + 9, 14);
    p.drawLine(x - 4, 12, x, 12);
  } else {
    p.drawLine(x + 6, 12, x + 10, 12);
  }
}

void axes(QPainter& p) {
  p.setPen(QPen(Qt::black, 1.5));
  p.drawLine(4, 3, 4, 20);
  p.drawLine(4, 20, 21, 20);
}

}  // namespace

QIcon ToolbarIcon(const char* key) {
  const QColor green(0, 150, 0), red(200, 0, 0), blue(0, 70, 180), yellow(230, 190, 40);
  // Compares the characters and not the pointers, so a key from any buffer matches. The key must
  // be a non-null, zero-terminated string.
  auto is = [key](const char* k) { return std::strcmp(key, k) == 0; };
  if (is("tbConnect"))
    return draw([&](QPainter& p) {
      plug(p, 4, true, green);
      plug(p, 13, false, green);
    });
  if (is("tbDisconnect"))
    return draw([&](QPainter& p) {
      // The prongs end at 2 + 9 = 11 and the other half starts at 16. The red stroke painted last
      // runs through that gap.
      plug(p, 2, true, QColor(160, 160, 160));
      plug(p, 16, false, QColor(160, 160, 160));
      p.setPen(QPen(red, 2));
      p.drawLine(11, 5, 13, 19);
    });
  if (is("tbOpen"))
    return draw([&](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(yellow.darker(115));
      p.drawRect(2, 6, 18, 14);
      // The lighter front is painted after the darker back and covers its lower part; the other
      // order would hide the flap.
      p.setBrush(yellow);
      QPolygonF front({QPointF(5, 10), QPointF(23, 10), QPointF(20, 20), QPointF(2, 20)});
      p.drawPolygon(front);
    });
  if (is("tbSave"))
    return draw([&](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(blue);
      p.drawRect(3, 3, 18, 18);
      p.setBrush(Qt::white);
      p.drawRect(7, 3, 10, 7);
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(6, 14, 12, 7);
    });
  if (is("tbPrint"))
    return draw([&](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(Qt::white);
      p.drawRect(7, 2, 10, 8);
      p.setBrush(QColor(120, 120, 120));
      p.drawRect(2, 9, 20, 9);
      p.setBrush(Qt::white);
      p.drawRect(6, 15, 12, 7);
    });
  if (is("tbStart"))
    return draw([&](QPainter& p) {
      p.setPen(QPen(green.darker(130), 1));
      p.setBrush(green);
      p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(20, 12), QPointF(6, 21)}));
    });
  if (is("tbStop"))
    return draw([&](QPainter& p) {
      p.setPen(QPen(red.darker(130), 1));
      p.setBrush(red);
      p.drawRect(5, 5, 14, 14);
    });
  if (is("tbClear"))
    return draw([&](QPainter& p) {
      axes(p);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(130, 130, 130));
      // The heights are 4, 7, 10 and 13 at x = 7, 11, 15 and 19. Subtracting the height from 20
      // puts every bar's foot on the horizontal axis.
      for (int i = 0; i < 4; ++i) p.drawRect(7 + 4 * i, 20 - (4 + 3 * i), 3, 4 + 3 * i);
      p.setPen(QPen(red, 2.5));
      p.drawLine(8, 5, 20, 17);
      p.drawLine(20, 5, 8, 17);
    });
  if (is("tbLin"))
    return draw([&](QPainter& p) {
      axes(p);
      p.setPen(QPen(blue, 2));
      p.drawLine(5, 19, 21, 4);
    });
  if (is("tbLog"))
    return draw([&](QPainter& p) {
      axes(p);
      p.setPen(QPen(blue, 2));
      QPainterPath path(QPointF(5, 19));
      // The control points pull the curve up steeply at first and then let it flatten towards the
      // right, unlike the straight line of tbLin.
      path.cubicTo(QPointF(6, 6), QPointF(10, 5), QPointF(21, 4));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    });
  if (is("tbZoom"))
    return draw([&](QPainter& p) {
      p.setPen(QPen(Qt::black, 2));
      p.setBrush(QColor(200, 230, 255));
      p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
      p.setPen(QPen(Qt::black, 3.5));
      p.drawLine(15, 15, 21, 21);
    });
  if (is("tbScope"))
    return draw([&](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(QColor(20, 40, 20));
      p.drawRoundedRect(2, 4, 20, 16, 2, 2);
      p.setPen(QPen(QColor(80, 255, 80), 1.5));
      QPainterPath pulse(QPointF(4, 16));
      pulse.lineTo(8, 16);
      pulse.lineTo(10, 7);
      pulse.cubicTo(QPointF(12, 12), QPointF(15, 15), QPointF(20, 16));
      p.setBrush(Qt::NoBrush);
      p.drawPath(pulse);
    });
  if (is("tbSettings"))
    return draw([&](QPainter& p) {
      p.setPen(QPen(QColor(70, 70, 70), 3));
      // Four lines through the centre, turned by 0, 45, 90 and 135 degrees, give eight teeth. Save
      // and restore keep the shift and rotation of one pass from adding to the next.
      for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(12, 12);
        p.rotate(45.0 * i);
        p.drawLine(0, -10, 0, 10);
        p.restore();
      }
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(QColor(150, 150, 150));
      p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
    });
  if (is("tbProcess"))
    return draw([&](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(Qt::white);
      p.drawRect(2, 2, 12, 16);
      p.setPen(QPen(QColor(120, 120, 120), 1));
      // Gives three text lines, at y = 6, 9 and 12; the next step, 15, is past the limit.
      for (int y = 6; y <= 14; y += 3) p.drawLine(4, y, 12, y);
      p.setPen(QPen(blue, 1));
      p.setBrush(blue);
      p.drawPolygon(QPolygonF({QPointF(12, 13), QPointF(22, 18), QPointF(12, 23)}));
    });
  return QIcon();
}
