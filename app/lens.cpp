// SPDX-License-Identifier: MIT
// The lens: zoom from the view, the switches for whole pixels, the pixel grid and following the
// pointer, where the pointer is over the view and what Shift + drag measures, and saving either
// view as a PNG file.
#include "fmain.h"

#include "desktop.h"
#include "label.h"
#include "lensview.h"
#include "safefile.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMessageBox>
#include <QScrollBar>

#include <algorithm>

void fMain::zoomBy(int levels)
{
    // Beyond either end the bar stays there; a value set in code runs vZoom_Change, which
    // captures at the new level.
    vZoom->setValue(std::clamp(vZoom->value() + levels, vZoom->minimum(), vZoom->maximum()));
}

void fMain::setWholePixels(bool on)
{
    m_wholePixels = on;
    mnuWholePixels->setChecked(on);
    CaptureIt();
}

void fMain::setPixelGrid(bool on)
{
    m_pixelGrid = on;
    mnuPixelGrid->setChecked(on);
    pView->setGrid(on);
    updateWhere();
}

void fMain::mnuWholePixels_Click()
{
    setWholePixels(!m_wholePixels);
}

void fMain::mnuPixelGrid_Click()
{
    setPixelGrid(!m_pixelGrid);
}

void fMain::mnuFollow_Click()
{
    setFollowing(!m_following);
}

void fMain::setFollowing(bool on)
{
    if (on && !mnuFollow->isEnabled())
        on = false;
    if (on != m_following) {
        using Moved = std::function<void(platform::ScreenPoint)>;
        const bool watched = platform::desktop().watchPointer(
            this, on ? Moved([this](platform::ScreenPoint p) { pointerMoved(p); }) : Moved());
        m_following = on && watched;
    }
    mnuFollow->setChecked(m_following);
    // Where the pointer's place comes with the screen's pictures (the desktop portal's cast), a
    // block has to be read for them to come: the first is where the pointer is now.
    if (m_following && m_capture.X1 < 0) {
        const platform::ScreenPoint pointer = platform::desktop().cursorPos();
        const platform::ScreenPoint corner = clampToDragClip({pointer.x - 16, pointer.y - 16});
        setBlockCorner(std::int16_t(corner.x), std::int16_t(corner.y));
        if (isVisible())
            CaptureIt();
    }
    followScreen();
}

void fMain::pointerMoved(platform::ScreenPoint pointer)
{
    if (!m_following)
        return;
    // Over this window the block stays where it is, so that the view can be probed, measured and
    // its menus used without the view turning into a picture of itself.
    // (Where the desktop never says where the window is, it cannot be told.)
    const qreal ratio = devicePixelRatioF();
    const QPoint logical(qFloor(pointer.x / ratio), qFloor(pointer.y / ratio));
    if (isVisible() && platform::desktop().knowsWindowPlacement() && frameGeometry().contains(logical))
        return;
    // The pointer at the block's centre, the block kept where it fits on the screen as a drag
    // keeps it.
    const platform::ScreenPoint corner = clampToDragClip({pointer.x - 16, pointer.y - 16});
    if (corner.x == m_capture.X1 && corner.y == m_capture.Y1)
        return;
    setBlockCorner(std::int16_t(corner.x), std::int16_t(corner.y));
    // A hidden or minimised window grabs when it shows again.
    if (isVisible() && !isMinimized())
        CaptureIt();
}

std::optional<QPoint> fMain::screenPixelAt(QPoint device) const
{
    if (m_capture.X1 < 0)
        return std::nullopt;
    const std::optional<QPoint> pixel = pView->mapping().blockPixelAt(device);
    if (!pixel)
        return std::nullopt;
    return QPoint(m_capture.X1 + pixel->x(), m_capture.Y1 + pixel->y());
}

void fMain::updateWhere()
{
    // Under auto refresh this runs on every grab: with the pointer elsewhere and nothing measured
    // there is nothing to do.
    if (!m_overView && !m_measured && m_whereText.isEmpty())
        return;
    const std::optional<QPoint> hovered = m_overView ? pView->mapping().blockPixelAt(*m_overView) : std::nullopt;
    const QPoint corner(m_capture.X1, m_capture.Y1);
    const std::optional<QPoint> screenPixel =
        hovered && m_capture.X1 >= 0 ? std::optional<QPoint>(corner + *hovered) : std::nullopt;
    pView->setHovered(hovered);
    pView->setMeasured(m_measured && m_capture.X1 >= 0 ? std::optional<QRect>(m_measured->translated(-corner))
                                                       : std::nullopt);

    QStringList parts;
    if (screenPixel)
        parts << tr("%1, %2").arg(screenPixel->x()).arg(screenPixel->y());
    if (m_measured)
        parts << tr("%1 × %2").arg(m_measured->width()).arg(m_measured->height());
    m_whereText = parts.join(QStringLiteral("   "));
    // In the line below the view where the window has room for it; at the design's size the
    // window's title is the one line to spare, and it says "Specklet" again once there is nothing
    // to show.
    const bool inLine = lWhere->isVisibleTo(this);
    const QString line = inLine ? m_whereText : QString();
    const QString title = inLine || m_whereText.isEmpty() ? tr("Specklet") : tr("Specklet – %1").arg(m_whereText);
    if (lWhere->caption() != line)
        lWhere->setCaption(line);
    if (windowTitle() != title)
        setWindowTitle(title);
}

void fMain::pView_MouseUp(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    Q_UNUSED(Shift);
    if (Button != 1 || !m_measuring)
        return;
    m_measuring = false;
    // Shift and a click without a drag copies the colour, as a click does.
    if (m_measured && m_measured->size() == QSize(1, 1)) {
        m_measured.reset();
        pView_MouseDown(1, 0, x, y);
    }
    updateWhere();
}

void fMain::saveView(const QImage &image, const QString &title, const QString &fileName)
{
    const QString folder = m_saveFolder.isEmpty() || !QFileInfo(m_saveFolder).isDir() ? QDir::homePath() : m_saveFolder;
    QString file = QFileDialog::getSaveFileName(this, title, QDir(folder).filePath(fileName),
                                                tr("PNG pictures (*.png)"));
    if (file.isEmpty())
        return;
    if (!file.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        file += QStringLiteral(".png");
    m_saveFolder = QFileInfo(file).absolutePath();
    const QString failure = savePicture(image, file);
    if (!failure.isEmpty())
        QMessageBox::warning(this, tr("Specklet"),
                             tr("The picture could not be saved as %1: %2").arg(QDir::toNativeSeparators(file), failure));
}

QString fMain::savePicture(const QImage &image, const QString &file)
{
    // Written through the same checks as the program's own files: a FIFO in the name's place would
    // hold the window up until someone read it, a device or a link to one would swallow the
    // picture, and another user's file is not the user's to replace (as root, it would be).
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(image))
        return writer.errorString();
    buffer.close();
    return safefile::replaceChosen(QFile::encodeName(file), png);
}

void fMain::mnuSaveIcon_Click()
{
    // As a copy: of the block where it is now, taken before the dialog.
    platform::desktop().completeScreenReads();
    saveView(pTemp->image(), tr("Save Icon As"), tr("icon.png"));
}

void fMain::mnuSaveZoom_Click()
{
    platform::desktop().completeScreenReads();
    saveView(pView->image(), tr("Save zoomed icon As"), tr("icon-zoomed.png"));
}
