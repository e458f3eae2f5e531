// SPDX-License-Identifier: MIT
#pragma once

#include <QCursor>
#include <QFrame>
#include <QImage>

#include <functional>
#include <optional>

class QPainter;
class QRegion;

// A picture box: a sunken panel whose drawing area is backed by a persistent image of exactly that
// size. What is drawn there survives being covered, and the image is what the stretch, the pixel
// reads and the copies use. Mouse events carry the buttons and modifiers as bit sets (left 1,
// right 2, middle 4; Shift 1, Ctrl 2, Alt 4) and the position in surface pixels.
//
// On a window that Qt scales (a desktop at 125 %, 150 % or 200 %) the box never lets the painter
// enlarge its pixels by a fraction, which would make some of them wider than others: the surface is
// drawn 1:1 onto the device pixels, in one of two ways (SurfaceUnit). Unscaled, both are the same.
class PictureBox : public QFrame
{
    Q_OBJECT

public:
    enum MousePointer { DefaultPointer = 0, CustomPointer = 99 };

    enum class SurfaceUnit {
        // One surface pixel per pixel of the layout (a 32 x 32 box holds 32 x 32), each shown as an
        // equal square of whole device pixels, the largest that fits, centred in the drawing area;
        // the rest of the area shows the background colour.
        LayoutPixels,
        // One surface pixel per device pixel of the drawing area (a 128 x 128 box holds 192 x 192
        // at 150 %), shown as they are. Mouse positions are then in device pixels too.
        DevicePixels,
    };

    explicit PictureBox(QWidget *parent = nullptr);

    // Refits the surface, which then starts as the background colour (with the picture, if any).
    void setSurfaceUnit(SurfaceUnit unit);

    // Places the box by its outer rectangle; the drawing area is 2 pixels smaller on every side.
    void place(const QRect &outer);

    // The persistent surface: writes go straight into it; call update() to show them.
    QImage &surface()
    {
        writeOut();
        return m_surface;
    }
    const QImage &surface() const
    {
        const_cast<PictureBox *>(this)->writeOut();
        return m_surface;
    }
    // A copy of what the box holds, for the clipboard.
    QImage image() const { return surface(); }

    // A change made to the surface's pixels on their way to the screen only, such as a simulation
    // of how someone else sees the colours: the surface, and so every read and copy of it, keeps
    // the true pixels. None (an empty function) draws the surface as it is.
    void setShownFilter(std::function<void(QImage &)> filter);
    // The surface as it is drawn, the filter applied (the surface itself without one).
    QImage shownSurface();

    float scaleWidth() const { return float(m_surface.width()); }
    float scaleHeight() const { return float(m_surface.height()); }
    // How many device pixels a side each surface pixel takes on the screen (1 for DevicePixels):
    // a mouse position in surface pixels times this is one in device pixels.
    int devicePixelsPerPixel() const;

    // Repaints the surface with the background colour and `picture` at its top-left corner.
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

    // Fills the surface with the background colour and schedules a repaint.
    void cls();

    // Does what cls() followed by `draw` on the surface would do, but draws on a second image that
    // starts as the background colour and then becomes the surface; the repaint is scheduled only
    // when the result differs from what the surface held. Meant for views redrawn on every refresh
    // tick whose pixels mostly stay the same.
    template<typename Draw>
    void redraw(Draw draw)
    {
        prepareRedraw();
        draw(m_next);
        finishRedraw();
    }

    // Shows `source` of `from` stretched over `target` of the surface (stretchNearest), the rest of
    // the surface the background colour. Meant for a view drawn on every refresh tick from a small
    // picture: once drawn whole, a draw over the same areas writes, repaints and sends to the screen
    // only the part that shows source pixels that changed since the last draw, and nothing where
    // none did. After anything else wrote the surface, or with other areas, it is drawn whole.
    void showStretched(const QImage &from, const QRect &target, const QRect &source);

    // While on, a change of the surface goes straight onto the screen where the desktop can put
    // it there (one request to the display server, no pass of the toolkit's painting), and the
    // toolkit repaints the box when it is turned off again, or as soon as the window is exposed
    // meanwhile. For views that change on every refresh tick.
    void setShownDirectly(bool on);

    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &colour);

    void setMouseIcon(const QCursor &cursor) { m_mouseIcon = cursor; }
    const QCursor &mouseIcon() const { return m_mouseIcon; }
    int mousePointer() const { return m_mousePointer; }
    void setMousePointer(int pointer);

    static int buttonBits(Qt::MouseButtons buttons);
    static int shiftBits(Qt::KeyboardModifiers modifiers);

signals:
    // The surface took a new size after it had been drawn on (the window moved to a screen with
    // another scale): whatever draws into it must draw again.
    void surfaceResized();
    // The surface's pixels were written (a new picture, a clear or a redraw that changed them).
    void surfaceChanged();
    void mouseDown(int button, int shift, float x, float y);
    void mouseMove(int buttons, int shift, float x, float y);
    void mouseUp(int button, int shift, float x, float y);

protected:
    // What a box in device pixels shows over its surface (marks that must never reach the surface,
    // which the copies and the probe read): while hasDecoration() says so, paintEvent shows a copy
    // of the surface that decorate() has drawn on, in device pixels. Call update() when it changes.
    virtual bool hasDecoration() const { return false; }
    virtual void decorate(QImage &shown) const { Q_UNUSED(shown); }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointF drawingPos(const QMouseEvent *event) const;
    // Tells the handlers of a move to `pos` (in surface pixels).
    void reportMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPointF pos);
    // The drawing area's size in device pixels, as the window is scaled now.
    QSize deviceSize() const;
    // The top-left corner of the drawing area in device pixels of the top-level window.
    QPoint drawingAreaOrigin() const;
    // Where the surface's pixel (0, 0) is drawn, in device pixels of the top-level window.
    QPoint deviceOrigin() const;
    // What paintEvent draws on a scaled window: device pixels, shown 1:1.
    QImage shownImage();
    // The surface with the shown filter applied, worked out again only after it changed.
    const QImage &drawnSurface();
    // The surface, or its decorated copy.
    const QImage &deviceImage();
    void fitSurface();
    void prepareRedraw();
    void finishRedraw();
    // Schedules a repaint of the drawing area, or of `part` of the surface; the border never
    // changes.
    void updateSurface();
    void updateSurface(const QRect &part);
    // The widget's pixels that show `part` of the surface.
    QRect widgetRectOf(const QRect &part) const;
    // Puts `part` of the surface straight onto the screen; false where it cannot go there so.
    bool showDirectly(const QRect &part);
    // The top-level window that the surface can go straight onto now, or none.
    QWidget *directWindow();
    // Draws `part` of what showStretched shows straight onto the screen, in memory the display
    // server reads in place, leaving it to be written into the surface when someone looks.
    bool stretchDirectly(const QRect &part);
    // Writes into the surface what stretchDirectly left out of it.
    void writeOut()
    {
        if (!m_unwritten.isEmpty())
            writeUnwritten();
    }
    void writeUnwritten();
    // Paints `area` (widget pixels) of the surface with its unwritten part stretched straight into
    // the painter's image; false, having drawn nothing, where the painter cannot take it so.
    bool paintUnwritten(QPainter &painter, const QRegion &area);
    // Whether every pixel of the picture the view stretches is opaque.
    bool stretchedOpaque() const;

    QImage m_surface;
    QImage m_next;       // the image redraw() draws on; the previous surface between redraws
    QImage m_picture;
    QColor m_backColor;
    QCursor m_mouseIcon;
    int m_mousePointer = DefaultPointer;
    SurfaceUnit m_unit = SurfaceUnit::LayoutPixels;
    qreal m_ratio = 1.0;  // the device pixel ratio the surface was fitted for
    QImage m_shown;       // LayoutPixels on a scaled window: the drawing area as shown
    qint64 m_shownFrom = 0; // the surface's cache key when m_shown was made
    std::function<void(QImage &)> m_filter;
    QImage m_filtered;
    qint64 m_filteredFrom = 0; // the surface's cache key when m_filtered was made
    bool m_direct = false;        // setShownDirectly
    bool m_directShown = false;   // the screen shows a surface that the toolkit has not painted
    QObject *m_exposeWatched = nullptr;   // the window handle whose exposes are watched
    std::optional<QPointF> m_lastMove;    // where the last move reported was, while inside
    QImage m_decorated;   // DevicePixels with a decoration: the surface with it drawn on
    // What showStretched drew last: a copy of its picture, the areas, the background, and the
    // surface as it left it.
    struct Stretched
    {
        QImage from;
        QRect target;
        QRect source;
        QRgb back = 0;
        qint64 surfaceKey = 0;
    };
    Stretched m_stretched;
    // The part of the surface that shows m_stretched's picture on the screen, but not yet in the
    // surface itself.
    QRect m_unwritten;
};
