// SPDX-License-Identifier: MIT
#include "assets.h"

namespace assets {

QString resourcePath(const QString &file)
{
    return QStringLiteral(":/specklet/") + file;
}

QIcon mainIcon()
{
    QIcon icon;
    icon.addFile(resourcePath(QStringLiteral("icon.png")), QSize(32, 32));
    icon.addFile(resourcePath(QStringLiteral("icon-256.png")), QSize(256, 256));
    return icon;
}

QIcon aboutIcon()
{
    QIcon icon;
    icon.addFile(resourcePath(QStringLiteral("about.png")), QSize(32, 32));
    return icon;
}

QImage startPicture()
{
    return QImage(resourcePath(QStringLiteral("start.gif")));
}

QImage logoFrame(int i)
{
    if (i < 0 || i >= LogoFrameCount)
        return {};
    return QImage(resourcePath(QStringLiteral("logo%1.gif").arg(i, 2, 10, QLatin1Char('0'))));
}

QImage dragPointerImage()
{
    return QImage(resourcePath(QStringLiteral("drag.png")));
}

QImage probePointerImage()
{
    return QImage(resourcePath(QStringLiteral("probe.png")));
}

QImage linkPointerImage()
{
    return QImage(resourcePath(QStringLiteral("link.png")));
}

namespace {

QCursor cursorFrom(const QImage &image, QPoint hotSpot)
{
    return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

} // namespace

QCursor dragCursor()
{
    return cursorFrom(dragPointerImage(), DragHotSpot);
}

QCursor probeCursor()
{
    return cursorFrom(probePointerImage(), ProbeHotSpot);
}

QCursor linkCursor()
{
    return cursorFrom(linkPointerImage(), LinkHotSpot);
}

QPixmap positionGlyph()
{
    return QPixmap(resourcePath(QStringLiteral("position.png")));
}

QPixmap sizeGlyph()
{
    return QPixmap(resourcePath(QStringLiteral("size.png")));
}

} // namespace assets
