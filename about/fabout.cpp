// SPDX-License-Identifier: MIT
#include "fabout.h"

#include "assets.h"
#include "desktop.h"
#include "homepage.h"
#include "titlestrip.h"
#include "units.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The layout was drawn in twips at 15 twips per pixel; every figure divides evenly.
constexpr int DesignTwipsPerPixel = 15;

constexpr QRect twips(int left, int top, int width, int height)
{
    return {left / DesignTwipsPerPixel, top / DesignTwipsPerPixel, width / DesignTwipsPerPixel,
            height / DesignTwipsPerPixel};
}

constexpr QRect OkRect = twips(3810, 780, 405, 375);
constexpr QRect LogoRect = twips(3750, 135, 480, 480);
constexpr QPoint HomePos = twips(540, 795, 0, 0).topLeft();
constexpr QPoint NamePos = twips(90, -15, 0, 0).topLeft();
// The grey copy of the name lies 3 pixels right of and 4 below the yellow one, as its shadow.
constexpr QPoint ShadowPos = twips(135, 45, 0, 0).topLeft();

// The frame store lies in rows of ten below the client area, where it could never be seen even
// if it were shown.
constexpr QRect logoStoreRect(int i)
{
    return twips(240 + 480 * (i % 10), 4065 + 480 * (i / 10), 480, 480);
}

const QColor Yellow{0xff, 0xff, 0x00};
const QColor Grey{0x80, 0x80, 0x80};

QFont designFont(const QString &family, qreal points)
{
    QFont font(family);
    // Where the family is not installed, a sans-serif face stands in.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

QLabel *makeLabel(QWidget *parent, QPoint pos, const QString &caption, const QFont &font,
                  const QColor &colour)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // No background of its own: the window's black shows through.
    label->setAutoFillBackground(false);
    label->setText(caption);
    label->move(pos);
    label->adjustSize();
    return label;
}

} // namespace

fAbout::fAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("About"));
    setWindowIcon(assets::aboutIcon());
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    QWidget *client = this;
    // Qt's own title bar would offer to minimise and maximise a box of fixed size that asks for
    // neither: the box goes without it and draws its own above the client area.
    if (TitleStrip *strip = TitleStrip::replaceToolkitTitleBar(this)) {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->setSizeConstraint(QLayout::SetFixedSize);
        column->addWidget(strip);
        client = new QWidget(this);
        client->setFixedSize(ClientSize);
        column->addWidget(client);
    } else {
        // A fixed border: neither the user nor the window manager can resize it.
        setFixedSize(ClientSize);
    }
    createControls(client);

    connect(Timer1, &QTimer::timeout, this, &fAbout::Timer1_Timer);
    connect(bOk, &QPushButton::clicked, this, &fAbout::bOk_Click);
    lHome->installEventFilter(this);
}

fAbout::~fAbout() = default;

void fAbout::createControls(QWidget *client)
{
    Timer1 = new QTimer(this);
    Timer1->setInterval(LogoInterval);

    // The name's shadow goes first so that the yellow name lies above it.
    const QFont nameFont = [] {
        QFont font = designFont(QStringLiteral("Arial Black"), 24);
        font.setBold(true);
        return font;
    }();
    Label2 = makeLabel(client, ShadowPos, QStringLiteral("Norvane"), nameFont, Grey);
    Label1 = makeLabel(client, NamePos, QStringLiteral("Norvane"), nameFont, Yellow);

    QFont linkFont = designFont(QStringLiteral("MS Sans Serif"), 8.25);
    linkFont.setUnderline(true);
    lHome = makeLabel(client, HomePos, homePage(), linkFont, Yellow);
    lHome->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lHome->setCursor(assets::linkCursor());

    for (int i = 0; i < LogoFrames; ++i) {
        auto *frame = new QLabel(client);
        frame->setGeometry(logoStoreRect(i));
        frame->setPixmap(QPixmap::fromImage(assets::logoFrame(i)));
        frame->setVisible(false);
        iLogo[std::size_t(i)] = frame;
    }

    pLogo = new QLabel(client);
    pLogo->setGeometry(LogoRect);
    pLogo->setFocusPolicy(Qt::StrongFocus);
    pLogo->setPixmap(iLogo[0]->pixmap());

    bOk = new QPushButton(tr("&Ok"), client);
    bOk->setGeometry(OkRect);
    // Not the default button, and the box has no cancel button: Return and Escape pass it by.
    bOk->setAutoDefault(false);
    bOk->setDefault(false);

    QWidget::setTabOrder(pLogo, bOk);
}

QString fAbout::homePage()
{
    return QStringLiteral(SPECKLET_HOME_PAGE);
}

std::int32_t fAbout::centredOffset(double screenTwips, double windowTwips)
{
    // Integer division in C++ truncates toward zero: -3 / 2 is -1.
    return units::roundHalfEven(screenTwips - windowTwips) / 2;
}

void fAbout::load()
{
    Timer1->stop();
    pLogo->setPixmap(iLogo[0]->pixmap());
    pLogo->setFocus(Qt::OtherFocusReason);
    Form_Load();
}

void fAbout::showModal()
{
    load();
    // Asked again for every opening: the window manager forgets a window's state when it is
    // withdrawn.
    platform::desktop().setSkipTaskbar(this, true);
    exec();
}

void fAbout::Form_Load()
{
    Timer1->start();

    // Centred by its outer size. Before its first showing the box has no frame yet; the platform
    // knows the one it is going to get.
    const QMargins frame = platform::desktop().frameMargins(this);
    const QSize window = size().grownBy(frame);
    const QScreen *s = screen();
    const double tppX = units::twipsPerPixel(s ? s->logicalDotsPerInchX() : 96.0);
    const double tppY = units::twipsPerPixel(s ? s->logicalDotsPerInchY() : 96.0);
    const QSize screenPixels = platform::desktop().screenSize();
    const std::int32_t left = centredOffset(screenPixels.width() * tppX, window.width() * tppX);
    const std::int32_t top = centredOffset(screenPixels.height() * tppY, window.height() * tppY);
    const QPoint frameCorner(units::roundHalfEven(left / tppX), units::roundHalfEven(top / tppY));
    // One move; the size stays. It is given as the place of the client area inside that frame,
    // which window managers honour exactly, rather than as a frame position that is read
    // differently before and after the window is first framed.
    setGeometry(QRect(frameCorner + QPoint(frame.left(), frame.top()), size()));
}

void fAbout::Timer1_Timer()
{
    pLogo->setPixmap(iLogo[std::size_t(LogoFrame)]->pixmap());
    LogoFrame = std::int16_t(LogoFrame + 1);
    if (LogoFrame > LogoFrames - 1)
        LogoFrame = 0;
}

void fAbout::Form_Unload(std::int16_t &Cancel)
{
    Q_UNUSED(Cancel); // the box always lets itself be closed
    Timer1->stop();
}

void fAbout::bOk_Click()
{
    close();
}

void fAbout::lHome_Click()
{
    // Only a web address goes to the desktop's handler; the build accepts no other.
    const QUrl url(homePage(), QUrl::StrictMode);
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        QDesktopServices::openUrl(url);
}

void fAbout::closeEvent(QCloseEvent *event)
{
    // Ok, the close box and the window manager's close keystroke all end here.
    std::int16_t cancel = 0;
    Form_Unload(cancel);
    if (cancel) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event); // hides the box, which ends the modal show
}

void fAbout::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button, so Escape is just a key that nobody uses.
    if (event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool fAbout::eventFilter(QObject *watched, QEvent *event)
{
    // lHome is clicked when the left button goes down and comes up again over it.
    if (watched == lHome) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_homePressed = true;
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                const bool click = m_homePressed && lHome->rect().contains(mouse->position().toPoint());
                m_homePressed = false;
                if (click)
                    lHome_Click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
