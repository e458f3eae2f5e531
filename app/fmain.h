// SPDX-License-Identifier: MIT
#pragma once

#include "desktop.h"

#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

class fAbout;
class BlockColoursWindow;
class Label;
class PaletteWindow;
class LensView;
class PictureBox;
class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollBar;
class QTimer;
class SettingsStore;
class TitleStrip;

// The magnifier window: a 32 x 32 block of the screen at true size in the preview and enlarged in
// the zoomed view, the colour under the pointer, and the menus. Handlers are named after their
// control and event; CaptureIt is the one routine that brings both views up to date.
class fMain : public QMainWindow
{
    Q_OBJECT

public:
    // Creates the window and its controls and runs Form_Load; the caller shows it.
    explicit fMain(QWidget *parent = nullptr);
    ~fMain() override;

    // Size of the area below the menu bar, in pixels.
    static constexpr QSize ClientSize{161, 198};
    // The readout formats there are: RGB, HEX and LONG (0 to 2), and with More colour formats on
    // #RRGGBB, rgb(), hsl() and oklch() (3 to 6).
    static constexpr std::size_t ColourFormats = 7;

    // The window's placement in twips, outer frame included, as the settings keep it.
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;
    float Top() const;
    float Left() const;
    float Width() const;
    float Height() const;
    void setTop(float twips);
    void setLeft(float twips);
    void setWidth(float twips);
    void setHeight(float twips);

    // The capture rectangle, edges included: the block's corner and, always 31 pixels on, its
    // right and bottom.
    struct CaptureRect
    {
        std::int16_t X1 = 0;
        std::int16_t Y1 = 0;
        std::int16_t X2 = 31;
        std::int16_t Y2 = 31;
        // The same on the screen, in device pixels; worked out in full-width integers, so that a
        // block at the end of the 16-bit range comes out narrower, never negative.
        QRect area() const { return QRect(QPoint(X1, Y1), QPoint(X2, Y2)); }
        friend bool operator==(const CaptureRect &, const CaptureRect &) = default;
    };
    CaptureRect captureRect() const { return m_capture; }
    // Puts the block's corner at (x, y); the right and bottom follow it, as far as 16 bits reach
    // (a corner within 31 pixels of the end of the range gives a block that ends there). This is
    // the one way the rectangle changes, so CaptureIt always grabs what the corner says.
    void setBlockCorner(std::int16_t x, std::int16_t y);

    // Read-only state: the readout format shown (0 RGB, 1 HEX, 2 LONG, 3 and up the CSS ones), the
    // captions and values of every format, the two switches, where the last drag move found the pointer, and the bounds worked
    // out from the screen's size, at start-up and whenever it changes (DragClip's right and bottom
    // are the furthest corner a block may have).
    std::int16_t colourState() const { return ColourState; }
    const std::array<QString, ColourFormats> &colourCaption() const { return ColourCaption; }
    const std::array<QString, ColourFormats> &colourValue() const { return ColourValue; }
    bool isOnTop() const { return m_onTop; }
    bool isAutoRefresh() const { return m_autoRefresh; }
    bool isWholePixels() const { return m_wholePixels; }
    bool isPixelGrid() const { return m_pixelGrid; }
    bool isFollowingPointer() const { return m_following; }
    // Where the pointer is over the zoomed view and what Shift + drag measured, as shown: in the
    // line below the view where the window has grown room for it, else after the window's title.
    // Empty while there is nothing to say.
    QString whereText() const { return m_whereText; }
    // The folder the last picture was saved in; empty before the first save.
    QString saveFolder() const { return m_saveFolder; }
    // Writes `image` as a PNG to the file the user named in Save As, as an export is written: in
    // one step, and only where nothing or a regular file of the user's (or a link to one) is.
    // Empty on success, otherwise why not.
    QString savePicture(const QImage &image, const QString &file);
    platform::ScreenPoint cursorPos() const { return CursorPos; }
    platform::EdgeRect dragClip() const { return DragClip; }
    platform::EdgeRect screenRect() const { return ScreenRect; }

    // The About box, made on first use and kept for the whole run.
    fAbout *aboutBox() const { return m_about; }

    // The colour tools' switches: the formats the readout cycles through (3, or all 7 with More
    // colour formats), the probe's sample size (1, 3 or 5 pixels a side), the colour vision the
    // zoomed view is drawn for (colour::Vision), and the colour last probed, if any.
    bool moreFormats() const { return m_moreFormats; }
    int colourFormatCount() const;
    int sampleSize() const { return m_sampleSize; }
    int colourVision() const { return m_colourVision; }
    std::optional<QRgb> probedColour() const { return m_probed; }
    // The palette and block colour windows, made on first use.
    PaletteWindow *paletteWindow() const { return m_palette; }
    BlockColoursWindow *blockColoursWindow() const { return m_blockColours; }

    // Life cycle.
    void Form_Load();
    void Form_Unload(std::int16_t &Cancel);

    // Capture and zoomed view.
    void CaptureIt();
    void vZoom_Change();
    void vZoom_Scroll();
    void tmrRefresh_Timer();

    // Keyboard nudging: every key the window sees, before the focused control does.
    void Form_KeyDown(std::int16_t KeyCode, std::int16_t Shift);

    // Drag picking from the preview.
    void pTemp_MouseDown(std::int16_t Button, std::int16_t Shift, float x, float y);
    void pTemp_MouseMove(std::int16_t Button, std::int16_t Shift, float x, float y);
    void pTemp_MouseUp(std::int16_t Button, std::int16_t Shift, float x, float y);

    // Colour probe over the zoomed view.
    void pView_MouseMove(std::int16_t Button, std::int16_t Shift, float x, float y);
    void pView_MouseDown(std::int16_t Button, std::int16_t Shift, float x, float y);
    void pView_MouseUp(std::int16_t Button, std::int16_t Shift, float x, float y);
    void lColour_Click();

    // Zoom from the view: the wheel and the + and - keys move the zoom bar by whole levels,
    // positive towards the larger enlargement.
    void zoomBy(int levels);

    // Menu commands.
    void mnuExit_Click();
    void mnuCopy_Click();
    void mnuCopyZoom_Click();
    void mnuOnTop_Click();
    void mnuAutoRefresh_Click();
    void mnuAbout_Click();
    void mnuMoreFormats_Click();
    void setSampleSize(int size);
    void setColourVision(int vision);
    void mnuCopySimulated_Click();
    void mnuPalette_Click();
    void mnuBlockColours_Click();
    void mnuSaveIcon_Click();
    void mnuSaveZoom_Click();
    void mnuWholePixels_Click();
    void mnuPixelGrid_Click();
    void mnuFollow_Click();

    // The virtual-key code and shift state that Form_KeyDown takes, from a Qt key event.
    static std::int16_t keyCode(const QKeyEvent *event);
    static std::int16_t shiftState(const QKeyEvent *event);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createMenus(QMenuBar *bar);
    // The colour tools' menu items, under Edit and Settings (colourtools.cpp).
    void createColourMenus();
    void restoreColourSettings(const SettingsStore &store);
    void saveColourSettings(SettingsStore &store);
    PaletteWindow *palette();
    void placePalette();
    // The readout's format, once start-up has read it, for the windows made before that.
    void colourFormatRestored();
    // Shows again, once the main window shows, the palette that was open when it last closed.
    void reopenColourWindows();
    void connectHandlers();
    // Moves the keyboard focus; false when it cannot (the window is not shown yet).
    bool moveFocusTo(QWidget *widget);
    void moveFrameTo(QPoint topLeft);
    // The window's smallest size: the menu bar above the design's client area.
    QSize smallestSize() const;
    // Brings a window placed out of reach back onto the nearest screen.
    void keepOnScreen();
    // DragClip and ScreenRect from the screen's size now.
    void computeBounds();
    // The settings: read back at start-up, written at every close.
    void restoreSettings();
    void saveSettings();
    // Auto refresh: runs the refresh timer only while it has work (the switch is on, the window
    // shows and a block is picked) and, where the desktop reports changes, only while the block
    // may have changed. Called whenever any of these may have changed.
    void followScreen();
    void screenChanged();
    void showViewsDirectly(bool on);

    // The zoomed view from the preview as it is now.
    void drawView();
    // Asks the desktop for the block, where it answers later; false where it is to be grabbed now.
    bool grabBlockLater(const QRect &block);
    // A read that grabBlockLater asked for, `number` in the order asked, has come.
    void blockRead(std::uint64_t number, const QRect &block, const QImage &picture);

    // The two switches of the Settings menu. Their menu marks show them; the commands and the
    // settings change them here, and the marks follow.
    void setAutoRefresh(bool on);
    // The switches of the lens, off on a first run.
    void setWholePixels(bool on);
    void setPixelGrid(bool on);
    void setFollowing(bool on);
    // Follow mode: the block centred on the pointer, unless the pointer is over this window.
    void pointerMoved(platform::ScreenPoint pointer);

    // The window grows: the zoomed view is the largest square the client area has room for, the
    // zoom bar along its right side, the line for the coordinates below it once there is room.
    void layoutLens(QSize client);
    // The readout of where the pointer is and what was measured, after the view was drawn anew,
    // the pointer moved over it or a measure changed.
    void updateWhere();
    // The screen pixel that the view's device pixel shows; nothing before a block is picked or
    // outside the enlarged pixels.
    std::optional<QPoint> screenPixelAt(QPoint device) const;
    // Writes `image` as a PNG where the user says in a file dialog.
    void saveView(const QImage &image, const QString &title, const QString &fileName);

    // Controls, each also reachable by its name as its objectName.
    QLabel *Image1 = nullptr;
    Label *lTopLeft = nullptr;
    QLabel *iSize = nullptr;
    Label *lHeightWidth = nullptr;
    PictureBox *pTemp = nullptr;
    PictureBox *pColour = nullptr;
    Label *lColour = nullptr;
    LensView *pView = nullptr;
    QScrollBar *vZoom = nullptr;
    Label *lWhere = nullptr;
    QTimer *tmrRefresh = nullptr;

    // Menus.
    QMenu *mnuFile = nullptr;
    QAction *mnuExit = nullptr;
    QMenu *mnuEdit = nullptr;
    QAction *mnuCopy = nullptr;
    QAction *mnuCopyZoom = nullptr;
    QAction *mnuSaveIcon = nullptr;
    QAction *mnuSaveZoom = nullptr;
    QMenu *mnuSettings = nullptr;
    QAction *mnuOnTop = nullptr;
    QAction *mnuAutoRefresh = nullptr;
    QAction *mnuWholePixels = nullptr;
    QAction *mnuPixelGrid = nullptr;
    QAction *mnuFollow = nullptr;
    QAction *mnuAbout = nullptr;
    QAction *mnuCopySimulated = nullptr;
    QAction *mnuPalette = nullptr;
    QAction *mnuBlockColours = nullptr;
    QAction *mnuMoreFormats = nullptr;
    QMenu *mnuSampleSize = nullptr;
    QMenu *mnuColourVision = nullptr;

    // Window state.
    platform::ScreenPoint CursorPos;
    platform::EdgeRect DragClip;      // its right and bottom are MaxX and MaxY
    platform::EdgeRect ScreenRect;
    CaptureRect m_capture;
    std::int16_t ColourState = 0;
    std::array<QString, ColourFormats> ColourCaption;
    std::array<QString, ColourFormats> ColourValue;
    bool m_onTop = false;
    bool m_autoRefresh = false;
    bool m_wholePixels = false;
    bool m_pixelGrid = false;
    bool m_following = false;

    // Where the pointer is during a drag: on the screen where the platform can say, otherwise the
    // block's corner at the press moved by the pointer's motion since (x, y in preview pixels).
    platform::ScreenPoint dragPointer(float x, float y) const;
    QPoint devicePoint(float x, float y) const;
    void readOnceOffBlock(QPointF inWindow);
    void noteRest(float x, float y);
    void findWhereReleased();
    bool settleWhereReleased();
    platform::ScreenPoint clampToDragClip(platform::ScreenPoint point) const;

    fAbout *m_about = nullptr;

    // The colour tools.
    bool m_moreFormats = false;
    int m_sampleSize = 1;
    int m_colourVision = 0;
    std::optional<QRgb> m_probed;
    PaletteWindow *m_palette = nullptr;
    std::optional<int> m_paletteLimit; // the palette's bound as stored, for the palette when it is made
    BlockColoursWindow *m_blockColours = nullptr;

    // The window's place as the settings gave it, in twips.
    float m_storedTop = 0;
    float m_storedLeft = 0;

    // Where a drag began: the press in preview pixels, and the block's corner then.
    QPointF m_dragPress;
    platform::ScreenPoint m_dragCorner;
    // Where the preview's top-left corner lies on the screen, in device pixels, where the pointer's
    // screen place lags its events (see pTemp_MouseDown).
    std::optional<QPoint> m_dragOrigin;
    // The same, from the pointer at rest on the preview (noteRest): where it rests, and the place
    // the screen cast told when the rest was last looked at.
    QTimer *m_restTimer = nullptr;
    QPoint m_restPoint;
    std::optional<QPoint> m_restCast;
    int m_restLooks = 0;
    std::optional<QPoint> m_restOrigin;
    // The pointer's last few points over the preview before a press, and the places the cast told
    // meanwhile; since when it has been there.
    QList<QPoint> m_hoverTrail;
    QList<QPoint> m_hoverCasts;
    QElapsedTimer m_sinceHover;
    // A drag whose origin did not come from a rest: the preview points it passed (press first),
    // the places the cast told meanwhile, and after the release the look for where it ended.
    QList<QPoint> m_dragTrail;
    QList<QPoint> m_dragCasts;
    QTimer *m_settleTimer = nullptr;
    std::optional<QPoint> m_settleCast;
    int m_settleLooks = 0;
    platform::ScreenPoint m_dropCorner;
    void noteDragCast();
    void settleDrop();
    std::optional<QPoint> originFromHover() const;
    // The window's own title bar, where the toolkit's would not fit it (null elsewhere).
    TitleStrip *m_titleStrip = nullptr;

    QRect m_watchedBlock;           // the area the desktop reports changes of; empty for none
    bool m_screenWatched = false;   // it does report them; otherwise every tick grabs
    bool m_screenChanged = true;    // reported since the last grab, or not known to be still
    bool m_showing = false;
    QElapsedTimer m_sinceGrab;

    // Reads that the desktop answers later: how many were asked for, and the number of the one the
    // preview shows.
    std::uint64_t m_readsAsked = 0;
    std::uint64_t m_readShown = 0;
    bool m_dragging = false;   // the left button went down on the preview and is held

    // The lens: the pointer over the view (its device pixel), a Shift + drag under way and the
    // rectangle of screen pixels it marks, the text shown for them, the folder of the last save,
    // and which of the keys added beside the twelve the store held when it was read (those are
    // written back even when off; the others only once on).
    std::optional<QPoint> m_overView;
    bool m_measuring = false;
    QPoint m_measureAnchor;
    std::optional<QRect> m_measured;
    QString m_whereText;
    QString m_saveFolder;
    QStringList m_storedLensKeys;
    // Where the desktop is not asked for the pointer's place during a drag: whether the pointer
    // moved since the press, where the desktop says the button was let go, where the block was
    // at the release, and which drag the desktop's answer is for (see findWhereReleased).
    bool m_dragMoved = false;
    // A drag was let go with the pointer on the block, where reads show the pointer: the block is
    // read again once the pointer is off it (readOnceOffBlock), known where the release was
    // placed exactly by the block's place in the preview's device pixels (the point let go at in
    // them is kept until then).
    bool m_readOffBlock = false;
    QPoint m_releasedInPreview;
    std::optional<QRect> m_blockInPreview;
    std::optional<platform::ScreenPoint> m_releasedAt;
    std::optional<platform::ScreenPoint> m_releasedCorner;
    unsigned m_dragNumber = 0;
};
