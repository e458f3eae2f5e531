// SPDX-License-Identifier: MIT
#pragma once

#include <QCursor>
#include <QWidget>

#include <optional>

// A window's own title bar, for desktops where the toolkit would otherwise draw one whose
// buttons do not follow the window's flags (Qt's on a Wayland compositor without server-side
// decorations, as GNOME is: minimise and maximise on a window of fixed size that asks for neither,
// and a caption cut short between its icon and its buttons). It shows the window's title whole,
// centred, and the buttons the window asked for: minimise, maximise (only where the window can
// grow) and close. A press anywhere else moves the window, through the compositor. A window that
// can grow is resized, through the compositor too, from its left, right and bottom edges and its
// bottom corners, which the compositor gives no frameless window.
class TitleStrip : public QWidget
{
    Q_OBJECT

public:
    enum class Button { None, Minimise, Maximise, Close };

    // Where the toolkit would draw `window`'s title bar (Desktop::toolkitDrawsTitleBars), takes it
    // away and returns the window's own, named "titleStrip", for the caller to lay above the
    // window's contents; null elsewhere, where the desktop's title bar stays. The window's flags
    // as they were say which buttons it shows.
    static TitleStrip *replaceToolkitTitleBar(QWidget *window);

    // The edges a press at `pos` (the window's coordinates) resizes the window by; none where it
    // does not, or where the window cannot grow.
    Qt::Edges resizeEdgesAt(QPoint pos) const;
    // How far in from the window's sides the edges reach, and the corners along them.
    static constexpr int EdgeWidth = 3;
    static constexpr int CornerLength = 12;

    // The buttons shown, left to right.
    QList<Button> buttons() const;
    QRect buttonRect(Button button) const;
    // Where the caption is drawn, and the text drawn there (the window's title).
    QRect captionRect() const;
    QString caption() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TitleStrip(QWidget *window, Qt::WindowFlags asked);
    Button buttonAt(QPoint pos) const;
    bool windowCanGrow() const;

    // Shows the resize cursor for `edges` over the window, or what it had before.
    void showEdgeCursor(Qt::Edges edges);

    Qt::WindowFlags m_asked;
    Button m_pressed = Button::None;
    QObject *m_watchedHandle = nullptr;   // the window handle whose pointer events are watched
    Qt::Edges m_cursorEdges;              // the edges whose cursor is shown
    std::optional<QCursor> m_windowCursor; // the window's own cursor meanwhile, if it had one
};
