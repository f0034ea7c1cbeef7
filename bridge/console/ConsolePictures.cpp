/*
 * Paints the two status bar pictures at run time with QPainter, each scaled from the height it is
 * given.
 */
#include "bridge/console/ConsolePictures.h"

#include <QPainter>
#include <QPolygonF>

namespace ConsolePictures {

// The sides keep 10 to 7 in whole pixels: a height of 14 gives a width of 20 and a margin of 2.
QPixmap BrazilFlag(int height) {
    const int width = height * 10 / 7;
    QPixmap picture(width, height);
    picture.fill(QColor(0x00, 0x9c, 0x3b));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xdf, 0x00));
    const qreal margin = height / 7.0;
    painter.drawPolygon(QPolygonF{{width / 2.0, margin},
                                  {width - margin, height / 2.0},
                                  {width / 2.0, height - margin},
                                  {margin, height / 2.0}});
    painter.setBrush(QColor(0x00, 0x27, 0x76));
    painter.drawEllipse(QPointF(width / 2.0, height / 2.0), height / 4.5, height / 4.5);
    return picture;
}

QPixmap ComponentLogo(int height) {
    QPixmap picture(height, height);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x25, 0xd3, 0x66));
    // Drawn one pixel inside the edge, so the antialiased rim is not cut off.
    painter.drawEllipse(picture.rect().adjusted(1, 1, -1, -1));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    // Two thirds of the height in whole pixels: 16 gives a letter of 10.
    font.setPixelSize(height * 2 / 3);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Z"));
    return picture;
}

} // namespace ConsolePictures
