#pragma once

#include "desktop.h"

#include <QtGlobal>

typedef struct _XDisplay Display;

namespace platform {

// The X11 backend, on Qt's own Xlib connection. "The screen" is the X screen: the root window,
// which spans every monitor.
class X11Desktop final : public Desktop
{
public:
    // True when the application runs on X11 with an Xlib connection to share.
    static bool isAvailable();

    X11Desktop();
    ~X11Desktop() override;

    WId rootWindow() const override;
    QSize screenSize() const override;
    ScreenPixels grabWindowArea(WId window, bool withFrame, const QRect &area) override;
    ScreenPoint cursorPos() const override;
    bool confinePointer(QWidget *grabber, const EdgeRect &clip, const QImage &cursor,
                        QPoint hotSpot) override;
    void releasePointer() override;
    void setSkipTaskbar(QWidget *window, bool skip) override;
    QMargins frameMargins(QWidget *window) override;
    bool clipboardHoldsOwnText(const QString &text) const override;

private:
    QRect windowRectOnRoot(unsigned long window, bool withFrame) const;
    unsigned long cursorFor(const QImage &image, QPoint hotSpot);
    bool windowManagerSupports(const char *atomName) const;
    bool readFrameExtents(unsigned long window, QMargins *extents) const;

    Display *grabDisplay();

    Display *m_display = nullptr;
    Display *m_grabDisplay = nullptr;   // our own connection for reading pixels, opened on first use
    bool m_grabDisplayTried = false;
    int m_screen = 0;
    unsigned long m_root = 0;
    bool m_paletteDisplay = false;   // a 256-entry PseudoColor (or GrayScale) root visual
    bool m_indexedVisual = false;    // any colormap-indexed root visual
    int m_colormapSize = 0;
    unsigned long m_confineWindow = 0;
    unsigned long m_cursor = 0;
    QImage m_cursorImage;            // what m_cursor was made from
    QPoint m_cursorHotSpot;
};

} // namespace platform
