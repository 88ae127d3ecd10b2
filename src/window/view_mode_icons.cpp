#include "window/view_mode_icons.h"

#include <QPainter>
#include <QPixmap>

#include "library/command_ids.h"

namespace {

// Drawn on a 16 by 16 design grid and scaled, so each size is sharp.
void drawMode(QPainter& p, int commandId, const QPalette& palette) {
  const QColor ink = palette.color(QPalette::WindowText);
  const QColor paper = palette.color(QPalette::Base);
  const QColor accent = palette.color(QPalette::Highlight);
  auto square = [&](qreal x, qreal y, qreal size) {
    p.setPen(QPen(ink, 0.8));
    p.setBrush(accent);
    p.drawRect(QRectF(x + 0.4, y + 0.4, size - 0.8, size - 0.8));
  };
  auto name = [&](qreal x, qreal y, qreal length) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRectF(x, y, length, 1));
  };
  using namespace library::cmd;
  switch (commandId) {
    case kViewThumbnails:
      // Four pictures, each a frame with a little drawing in it.
      for (int col = 0; col < 2; ++col) {
        for (int row = 0; row < 2; ++row) {
          const qreal x = 1 + col * 7.5, y = 1 + row * 7.5;
          p.setPen(QPen(ink, 0.8));
          p.setBrush(paper);
          p.drawRect(QRectF(x + 0.4, y + 0.4, 6.2, 6.2));
          p.setPen(QPen(accent, 1.2));
          p.drawLine(QPointF(x + 1.8, y + 5.2), QPointF(x + 5.2, y + 1.8));
        }
      }
      break;
    case kViewSmallIcons:
      // Small squares each followed by its name, two to a row, three rows.
      for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 2; ++col) {
          const qreal x = 0.5 + col * 8, y = 1.5 + row * 5;
          square(x, y, 3);
          name(x + 4, y + 1, 3);
        }
      }
      break;
    case kViewList:
      // One column of small squares with longer names.
      for (int row = 0; row < 3; ++row) {
        const qreal y = 1.5 + row * 5;
        square(1, y, 3);
        name(5.5, y + 1, 9);
      }
      break;
    case kViewDetails:
      // A header, then rows cut by a column line.
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawRect(QRectF(1, 1.5, 14, 1.4));
      for (int row = 0; row < 3; ++row) {
        const qreal y = 5 + row * 3.7;
        square(1, y - 1, 2.6);
        name(4.5, y, 5);
        name(11, y, 4);
      }
      p.setBrush(ink);
      p.drawRect(QRectF(10, 1.5, 0.8, 13));
      break;
    default: break;
  }
}

}  // namespace

QIcon viewModeIcon(int commandId, const QPalette& palette) {
  using namespace library::cmd;
  if (commandId != kViewThumbnails && commandId != kViewSmallIcons && commandId != kViewList && commandId != kViewDetails)
    return {};
  QIcon icon;
  for (int size : {16, 24, 32}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    drawMode(p, commandId, palette);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}
