#pragma once

#include "desktop.h"

#include <QMainWindow>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>

class fAbout;
class Label;
class PictureBox;
class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QScrollBar;
class QTimer;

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

    // Controls.
    QLabel *Image1 = nullptr;
    Label *lTopLeft = nullptr;
    QLabel *iSize = nullptr;
    Label *lHeightWidth = nullptr;
    PictureBox *pTemp = nullptr;
    PictureBox *pColour = nullptr;
    Label *lColour = nullptr;
    PictureBox *pView = nullptr;
    QScrollBar *vZoom = nullptr;
    QTimer *tmrRefresh = nullptr;

    // Menus.
    QMenu *mnuFile = nullptr;
    QAction *mnuExit = nullptr;
    QMenu *mnuEdit = nullptr;
    QAction *mnuCopy = nullptr;
    QAction *mnuCopyZoom = nullptr;
    QMenu *mnuSettings = nullptr;
    QAction *mnuOnTop = nullptr;
    QAction *mnuAutoRefresh = nullptr;
    QAction *mnuAbout = nullptr;

    // Window state.
    platform::ScreenPoint CursorPos;
    platform::EdgeRect DragClip;      // its right and bottom are MaxX and MaxY
    platform::EdgeRect ScreenRect;
    std::int16_t X1 = 0;
    std::int16_t Y1 = 0;
    std::int16_t X2 = 0;
    std::int16_t Y2 = 0;
    std::int16_t ColourState = 0;
    std::array<QString, 3> ColourCaption;
    std::array<QString, 3> ColourValue;

    // The About box, made on first use and kept for the whole run.
    fAbout *aboutBox() const { return m_about; }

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
    void lColour_Click();

    // Menu commands.
    void mnuExit_Click();
    void mnuCopy_Click();
    void mnuCopyZoom_Click();
    void mnuOnTop_Click();
    void mnuAutoRefresh_Click();
    void mnuAbout_Click();

    // The virtual-key code and shift state that Form_KeyDown takes, from a Qt key event.
    static std::int16_t keyCode(const QKeyEvent *event);
    static std::int16_t shiftState(const QKeyEvent *event);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createMenus();
    void connectHandlers();
    // Moves the keyboard focus; false when it cannot (the window is not shown yet).
    bool moveFocusTo(QWidget *widget);
    void moveFrameTo(QPoint topLeft);
    // The settings: read back at start-up, written at every close.
    void restoreSettings();
    void saveSettings();

    fAbout *m_about = nullptr;

    // What the zoomed view was last drawn from: the two surfaces (by their cache keys, which change
    // with every write) and the two areas of the stretch. The same again draws the same view.
    struct ViewSource
    {
        qint64 preview = 0;
        qint64 view = 0;
        QRect target;
        QRect source;
        friend bool operator==(const ViewSource &, const ViewSource &) = default;
    };
    ViewSource m_viewDrawnFrom;
};
