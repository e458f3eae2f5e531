// SPDX-License-Identifier: MIT
// The real program on headless KDE Plasma (tests/sessions/kde-run), reading the screen through
// the desktop portal: the "Screen Sharing" dialog on the first run, answered by a click on the
// monitor and Enter; its answer kept in the settings so that the next run asks nothing; the
// pointer's place from the cast, which lands a drag exactly where the pointer is let go; the
// clipboard as another program reads it; the menu's Exit; and a refusal that leaves the program
// running. All input is real, through KWin's fake input. KWin's virtual output sends the cast no
// picture (only the pointer), so every block reads black here: the copies say so.
#include "kwintools.h"
#include "storeprobe.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

// Where the session places the window's frame (kde-run), and the window's own size.
constexpr QPoint FramePlace(640, 400);
constexpr QSize WindowSize(161, 213);
// Inside the window, below the menu bar: the preview's middle and a point of the zoomed view.
constexpr QPoint InPreview(134, 44);
constexpr QPoint InView(60, 130);
constexpr QPoint InGlyph(12, 31); // the position glyph, which does nothing when clicked

const QByteArray Picked = "[Settings]\nX1=400\nY1=300\nX2=431\nY2=331\nZoom=0\n";

} // namespace

class KdeRunsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runs_data();
    void runs();
    void refusedRunKeepsGoing();

private:
    void startProgram(const QByteArray &settings);
    // The window's top-left corner on the screen, below KWin's title bar.
    QPoint windowPlace();
    // Ends the run through the menu, as a user would: Alt+F, then E for Exit.
    bool exitThroughTheMenu();

    KWinInput m_input;
    QTemporaryDir m_config;
    QProcess m_program;
};

void KdeRunsTest::initTestCase()
{
    QVERIFY(m_config.isValid());
    QVERIFY(m_input.start(QStringLiteral(SPECKLET_KWININPUT_PATH)));
}

void KdeRunsTest::startProgram(const QByteArray &settings)
{
    storeprobe::writeStore(settings, m_config.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    m_program.setProcessEnvironment(env);
    m_program.start(QStringLiteral(SPECKLET_APP_PATH), {});
    QVERIFY(m_program.waitForStarted());
}

QPoint KdeRunsTest::windowPlace()
{
    const KWinWindow window = waitForKWinWindow(QStringLiteral("specklet"));
    if (window.frame.topLeft() != FramePlace || window.frame.width() < WindowSize.width())
        return {};
    // KWin's frame: a title bar above, borders of one width on the other three sides.
    const int border = (window.frame.width() - WindowSize.width()) / 2;
    return window.frame.topLeft() + QPoint(border, window.frame.height() - WindowSize.height() - border);
}

bool KdeRunsTest::exitThroughTheMenu()
{
    if (!m_input.key(KeyF, {KeyLeftAlt}))
        return false;
    // On a busy machine the menu can open well after the keys: E is typed again until it has
    // opened and E has taken Exit. The window does nothing with an E of its own.
    QElapsedTimer patience;
    patience.start();
    while (!m_program.waitForFinished(300) && !patience.hasExpired(10000)) {
        if (!m_input.key(KeyE))
            return false;
    }
    const bool closed = m_program.state() == QProcess::NotRunning && m_program.exitStatus() == QProcess::NormalExit
                        && m_program.exitCode() == 0;
    if (!closed) {
        qWarning("the program did not close through its menu: %s", m_program.readAllStandardError().constData());
        m_program.kill();
        m_program.waitForFinished();
    }
    return closed;
}

void KdeRunsTest::runs_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QPoint>("dropAt");
    // The first run asks; the second has the first one's token and asks nothing.
    QTest::newRow("first run: the dialog") << true << QPoint(211, 137);
    QTest::newRow("next run: the token") << false << QPoint(873, 590);
}

void KdeRunsTest::runs()
{
    QFETCH(bool, dialog);
    QFETCH(QPoint, dropAt);
    QByteArray settings = Picked;
    if (!dialog) {
        QVERIFY(!storeprobe::readStore(m_config.path()).value(QStringLiteral("ScreenCastToken")).isEmpty());
        settings = storeprobe::readStoreBytes(m_config.path());
    }
    startProgram(settings);
    if (dialog) {
        QVERIFY2(answerScreenSharingDialog(m_input, true), "no Screen Sharing dialog to answer");
    } else {
        // Nobody answers this time: no dialog may come.
        QVERIFY(waitForKWinWindow(QStringLiteral("specklet")).frame.isValid());
        QVERIFY(waitForKWinWindow(QStringLiteral("Screen Sharing"), 1500).frame.isEmpty());
    }
    const QPoint window = windowPlace();
    QVERIFY2(!window.isNull(), "the window is not where the session puts it");

    // A drag from the preview, let go far from the window: the block's corner lands exactly where
    // the pointer is, which only the cast's pointer tells a Wayland client.
    // The pointer comes to rest on the preview before the press, as a hand brings it there.
    for (const QPoint approach : {QPoint(-40, 30), QPoint(-2, 1), QPoint(0, 0)}) {
        QVERIFY(m_input.moveTo(window + InPreview + approach));
        QTest::qWait(100);
    }
    QTest::qWait(200);
    QVERIFY(m_input.press());
    for (int step = 1; step <= 8; ++step) {
        QVERIFY(m_input.moveTo(window + InPreview + (dropAt - window - InPreview) * step / 8));
        QTest::qWait(30);
    }
    QTest::qWait(200);
    QVERIFY(m_input.release());

    // Copy Icon (Ctrl+C) for another program: the block as the cast shows it, which on this
    // output is never a picture, so black.
    QVERIFY(m_input.key(KeyC, {KeyLeftCtrl}));
    QImage icon;
    QTRY_VERIFY_WITH_TIMEOUT(icon.loadFromData(wlPaste(QStringLiteral("image/png")), "PNG"), 5000);
    QCOMPARE(icon.size(), QSize(32, 32));
    QImage black(32, 32, QImage::Format_RGB32);
    black.fill(Qt::black);
    QCOMPARE(icon.convertToFormat(QImage::Format_RGB32), black);
    // The probe over the zoomed view, and a click that copies its value.
    QVERIFY(m_input.moveTo(window + InView));
    QTest::qWait(200);
    QVERIFY(m_input.press() && m_input.release());
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(wlPaste(QStringLiteral("text/plain;charset=utf-8"))),
                              QStringLiteral("0, 0, 0"), 5000);

    // The cast runs but sends no picture: after a while that is said, once.
    QString errors;
    const QString noPicture =
        QStringLiteral("specklet: cannot read the screen: the screen cast sends no picture; it shows black\n");
    QTRY_VERIFY_WITH_TIMEOUT((errors += QString::fromLocal8Bit(m_program.readAllStandardError())).contains(noPicture), 10000);
    QVERIFY(exitThroughTheMenu());
    errors += QString::fromLocal8Bit(m_program.readAllStandardError());
    QCOMPARE(errors.count(noPicture), 1);
    QVERIFY2(errors.count(QLatin1String("cannot read the screen")) == 1, qPrintable(errors));
    const QMap<QString, QString> stored = storeprobe::readStore(m_config.path());
    QVERIFY(!stored.value(QStringLiteral("ScreenCastToken")).isEmpty());
    QCOMPARE(QPoint(stored.value(QStringLiteral("X1")).toInt(), stored.value(QStringLiteral("Y1")).toInt()), dropAt);
    QVERIFY(waitForNoKWinWindow(QStringLiteral("specklet")));
}

void KdeRunsTest::refusedRunKeepsGoing()
{
    // A store without the token: the dialog comes, and is cancelled.
    startProgram(Picked);
    QVERIFY(answerScreenSharingDialog(m_input, false));
    // The same block, grabbed again on every key that changes nothing: no new question.
    const QPoint window = windowPlace();
    QVERIFY(!window.isNull());
    QVERIFY(m_input.click(window + InGlyph));
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_input.key(KeyEnter));
    QVERIFY(waitForKWinWindow(QStringLiteral("Screen Sharing"), 1500).frame.isEmpty());
    QCOMPARE(m_program.state(), QProcess::Running);
    QVERIFY(exitThroughTheMenu());
    const QString errors = QString::fromLocal8Bit(m_program.readAllStandardError());
    QCOMPARE(errors.count(QLatin1String("specklet: cannot read the screen: the screen share was refused; it shows black\n")), 1);
    QCOMPARE(errors.count(QLatin1String("cannot read the screen")), 1);
    QVERIFY(storeprobe::readStore(m_config.path()).value(QStringLiteral("ScreenCastToken")).isEmpty());
}

QTEST_GUILESS_MAIN(KdeRunsTest)
#include "tst_kderuns.moc"
