// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QTimer;

// The About box: the maker's name, a turning logo, a link to the maker's home page and an Ok
// button. Made once by the main window and kept for the whole run; every opening loads it afresh
// from its design, except LogoFrame, which carries on where the last opening stopped.
class fAbout : public QDialog
{
    Q_OBJECT

public:
    explicit fAbout(QWidget *parent = nullptr);
    ~fAbout() override;

    // The area inside the window's border, in pixels.
    static constexpr QSize ClientSize{289, 84};
    static constexpr int LogoFrames = 36;
    static constexpr int LogoInterval = 50; // milliseconds

    // The address that lHome shows and opens, chosen when the program is built.
    static QString homePage();

    // Where a window starts along one axis so that it is centred on the screen, both lengths in
    // twips: the difference rounded to a whole number (halves to even), then halved, dropping the
    // remainder toward zero. A window larger than the screen gets a negative result.
    static std::int32_t centredOffset(double screenTwips, double windowTwips);

    // Loads the box and shows it modally; returns once it has been unloaded.
    void showModal();
    // What every opening does before the box appears: the controls go back to their design
    // settings (the logo shows frame 0, the timer is off, the focus is on the logo), then
    // Form_Load runs.
    void load();

    // Controls.
    QTimer *Timer1 = nullptr;
    QPushButton *bOk = nullptr;
    QLabel *pLogo = nullptr;
    QLabel *lHome = nullptr;
    QLabel *Label1 = nullptr;
    std::array<QLabel *, LogoFrames> iLogo{};
    QLabel *Label2 = nullptr;

    // The frame that the next tick shows; lives as long as the object, whatever the openings do.
    std::int16_t LogoFrame = 0;

    void Form_Load();
    void Timer1_Timer();
    void Form_Unload(std::int16_t &Cancel);
    void bOk_Click();
    void lHome_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls, at their design places in `client`: the box, or the area below its own title bar.
    void createControls(QWidget *client);

    bool m_homePressed = false;
};
