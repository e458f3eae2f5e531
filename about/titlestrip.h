// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

// A window's own title bar, for desktops where the toolkit would otherwise draw one whose
// buttons do not follow the window's flags (Qt's on a Wayland compositor without server-side
// decorations, as GNOME is: minimise and maximise on a window of fixed size that asks for neither,
// and a caption cut short between its icon and its buttons). It shows the window's title whole,
// centred, and the buttons the window asked for: minimise and close, with maximise between them
// only where the window can grow. A press anywhere else moves the window, through the compositor.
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

private:
    TitleStrip(QWidget *window, Qt::WindowFlags asked);
    Button buttonAt(QPoint pos) const;
    bool windowCanGrow() const;

    Qt::WindowFlags m_asked;
    Button m_pressed = Button::None;
};
