// Text drawn the way the window and the moon panel draw theirs: QPainter::drawText at places
// off the pixel grid, in each of the chart's faces. Qt's font engine keeps the last glyph's
// sub-pixel place on the face it shares, per thread, with the faces of every other size.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

inline void DrawTextOffThePixelGrid() {
  QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (const char* family : {"Tahoma", "Comic Sans MS"})
    for (const bool bold : {false, true})
      for (const qreal x : {2.5, 5.75, 3.25}) {
        QFont font(QString::fromLatin1(family));
        font.setPixelSize(9);
        font.setBold(bold);
        painter.setFont(font);
        painter.drawText(QPointF(x, 20), QStringLiteral("8"));
      }
}
