// SPDX-License-Identifier: MIT
// The palette and the colour tools' settings across runs of the window, on the offscreen platform
// with a configuration folder of the test's own: the palette file as written and read again, a
// broken one set aside, the switches and the palette window's state kept under keys of their own,
// and a first run that writes none of them. And what users' desktops do to the palette's file and
// to the files a user chooses: a FIFO, a device, a folder, a link to nothing or to another user's
// file where a file should be (as root and as an ordinary user), a file far too large.
#include "blockcolourswindow.h"
#include "controls.h"
#include "fileprobe.h"
#include "fmain.h"
#include "label.h"
#include "palettestore.h"
#include "palettewindow.h"
#include "picturebox.h"
#include "storeprobe.h"
#include "gplfile.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using fileprobe::User;
using fileprobe::describe;
using fileprobe::folderOf;
using fileprobe::giveTo;
using fileprobe::make;
using fileprobe::userNamed;
using testsupport::control;

namespace {

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Probes `colour` (filling the view with it) and copies it, as a click would.
void pickAndCopy(fMain &window, QColor colour)
{
    control<PictureBox>(window, "pView")->surface().fill(colour);
    window.pView_MouseMove(0, 0, 5.0f, 5.0f);
    window.pView_MouseDown(1, 0, 5.0f, 5.0f);
}

QString clipboardText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() ? data->text() : QStringLiteral("<no text>");
}


// The names in a folder, hidden ones and what is no file too.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
}

bool needsRoot(const QString &what)
{
    return what.contains(QLatin1String("device")) || what.contains(QLatin1String("another user's"));
}

// Lays what a row names where the user chooses `name`: `what` is what lies there ("FIFO",
// "device", "folder", "nothing", or a kind of "file" holding `bytes` with `mode`, another user's
// belonging to nobody), or "link to " one of these beside it. The file behind the name (the name
// itself, or the link's file), or empty when it could not be made.
QString lay(const QString &name, const QString &what, const QByteArray &bytes, mode_t mode, bool zero = false)
{
    const bool viaLink = what.startsWith(QLatin1String("link to "));
    const QString kind = viaLink ? what.mid(8) : what;
    const QString real = viaLink ? QFileInfo(name).absolutePath() + QStringLiteral("/real") : name;
    const bool file = kind.endsWith(QLatin1String("file"));
    bool made = kind == QLatin1String("nothing") || make(real, file ? QStringLiteral("file") : kind, bytes, zero);
    if (made && file)
        made = ::chmod(QFile::encodeName(real).constData(), mode) == 0
            && (!kind.startsWith(QLatin1String("another")) || giveTo(real, userNamed(QStringLiteral("nobody"))));
    if (made && viaLink)
        made = ::symlink(QFile::encodeName(real).constData(), QFile::encodeName(name).constData()) == 0;
    return made ? real : QString();
}

// What one run of the program does to the palette's file: read it, then save twice (two copies
// from the zoomed view). It runs in a child process as `user`, with its standard error caught, and
// is given a few seconds: a run that waits on something in the file's place does not finish.
struct Visit
{
    bool finished = false;
    qsizetype read = -1; // colours read
    QString message;     // what the read said
    QString failure;     // what the first save said
    QByteArray errors;   // standard error
};

QByteArray drain(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

Visit visitPalette(const User &user)
{
    int report[2], errors[2];
    if (::pipe(report) != 0 || ::pipe(errors) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::close(errors[0]);
        ::dup2(errors[1], STDERR_FILENO);
        if (user.uid != ::geteuid()
            && (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0
                || ::setresuid(user.uid, user.uid, user.uid) != 0))
            ::_exit(3);
        ::umask(022);
        QString message;
        QList<colour::PaletteEntry> entries = PaletteStore::load(&message);
        const qsizetype read = entries.size();
        entries.prepend({qRgb(1, 2, 3), {}, false});
        const QString failure = PaletteStore::save(entries);
        entries.prepend({qRgb(4, 5, 6), {}, false});
        PaletteStore::save(entries);
        const QByteArray out = QByteArray::number(read) + '\0' + message.toUtf8() + '\0' + failure.toUtf8();
        const bool written = ::write(report[1], out.constData(), size_t(out.size())) == out.size();
        ::_exit(written ? 0 : 4);
    }
    ::close(report[1]);
    ::close(errors[1]);
    Visit visit;
    int status = 0;
    for (int waited = 0; waited < 10000 && !visit.finished; waited += 10) {
        if (::waitpid(child, &status, WNOHANG) == child)
            visit.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!visit.finished) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    const QList<QByteArray> parts = drain(report[0]).split('\0');
    visit.errors = drain(errors[0]);
    if (visit.finished && parts.size() == 3) {
        visit.read = parts[0].toLongLong();
        visit.message = QString::fromUtf8(parts[1]);
        visit.failure = QString::fromUtf8(parts[2]);
    }
    return visit;
}

// The lines of `errors` that name `path`.
QList<QByteArray> linesNaming(const QByteArray &errors, const QString &path)
{
    QList<QByteArray> lines;
    for (const QByteArray &line : errors.split('\n'))
        if (line.contains(QFile::encodeName(path)))
            lines.append(line);
    return lines;
}

// Opens a FIFO's other end once `done` has not come within a few seconds, so that a reader that
// waits on it gets an end of file instead of waiting for ever; `released` says it had to.
class FifoRelease
{
public:
    explicit FifoRelease(const QString &fifo)
        : m_thread([this, name = QFile::encodeName(fifo)] {
              for (int waited = 0; waited < 5000 && !m_done; waited += 10)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              if (m_done)
                  return;
              const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0) {
                  m_released = true;
                  ::close(fd);
              }
          })
    {
    }
    ~FifoRelease() { finish(); }
    // The reader is done: true when it was released.
    bool finish()
    {
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_released;
    }

private:
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};

} // namespace

class PaletteTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstRunWritesNoNewKeys();
    void switchesAcrossRuns();
    void storedFormatTheSwitchDoesNotAllow_data();
    void storedFormatTheSwitchDoesNotAllow();
    void paletteAcrossRuns();
    void reopenedPaletteShowsTheStoredFormat();
    void largerBoundAcrossRuns();
    void brokenPaletteIsSetAside_data();
    void brokenPaletteIsSetAside();
    void unwritablePaletteSaysSo();
    void paletteThatIsNoFileOfTheUsers_data();
    void paletteThatIsNoFileOfTheUsers();
    void paletteThatIsNoFileOfTheUsersIsLeftAlone_data();
    void paletteThatIsNoFileOfTheUsersIsLeftAlone();
    void importReadsOnlyAPaletteSizedRegularFile_data();
    void importReadsOnlyAPaletteSizedRegularFile();
    void exportLeavesWhatIsNoFileOfTheUsers_data();
    void exportLeavesWhatIsNoFileOfTheUsers();
    void saveAsLeavesWhatIsNoFileOfTheUsers_data();
    void saveAsLeavesWhatIsNoFileOfTheUsers();
    void importAndExport();
    void contrast();
    void blockColours();
    void blockColoursFitTheirValues_data();
    void blockColoursFitTheirValues();

private:
    QTemporaryDir m_config;
};

void PaletteTest::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
}

void PaletteTest::init()
{
    QDir(m_config.path()).removeRecursively();
    QDir().mkpath(m_config.path());
}

void PaletteTest::firstRunWritesNoNewKeys()
{
    {
        fMain window;
        QVERIFY(!window.moreFormats());
        QCOMPARE(window.sampleSize(), 1);
        QCOMPARE(window.colourVision(), 0);
        QVERIFY(!window.paletteWindow());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A copy with the palette closed keeps no colour anywhere.
        pickAndCopy(window, QColor(18, 52, 86));
        window.close();
    }
    QCOMPARE(storeprobe::readStore().size(), 12);
    QVERIFY(!QFile::exists(PaletteStore::fileName()));
}

void PaletteTest::switchesAcrossRuns()
{
    {
        fMain window;
        window.mnuMoreFormats_Click();
        testsupport::selectColourFormat(window, 6);
        control<QAction>(window, "mnuSample5")->trigger();
        control<QAction>(window, "mnuVision3")->trigger();
        window.close();
    }
    QMap<QString, QString> stored = storeprobe::readStore();
    QCOMPARE(stored.value("ColourState"), QStringLiteral("6"));
    QCOMPARE(stored.value("MoreFormats"), QStringLiteral("True"));
    QCOMPARE(stored.value("SampleSize"), QStringLiteral("5"));
    QCOMPARE(stored.value("ColourVision"), QStringLiteral("3"));
    {
        fMain window;
        QVERIFY(window.moreFormats());
        QVERIFY(control<QAction>(window, "mnuMoreFormats")->isChecked());
        QCOMPARE(window.colourState(), std::int16_t(6));
        QCOMPARE(control<Label>(window, "lColour")->text(), QStringLiteral("oklch(L C H)"));
        QCOMPARE(window.sampleSize(), 5);
        QVERIFY(control<QAction>(window, "mnuSample5")->isChecked());
        QCOMPARE(window.colourVision(), 3);
        QVERIFY(control<QAction>(window, "mnuVision3")->isChecked());
        // Back to the first run's values: kept as such, since the keys are there now.
        window.mnuMoreFormats_Click();
        control<QAction>(window, "mnuSample1")->trigger();
        control<QAction>(window, "mnuVision0")->trigger();
        window.close();
    }
    stored = storeprobe::readStore();
    QCOMPARE(stored.value("ColourState"), QStringLiteral("2"));
    QCOMPARE(stored.value("MoreFormats"), QStringLiteral("False"));
    QCOMPARE(stored.value("SampleSize"), QStringLiteral("1"));
    QCOMPARE(stored.value("ColourVision"), QStringLiteral("0"));
}

void PaletteTest::storedFormatTheSwitchDoesNotAllow_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("sampleSize");
    QTest::addColumn<int>("vision");
    // A CSS format stored without the switch (by hand, or the switch turned off in a later
    // version's file) falls back as 7 or 99 always did: to LONG.
    QTest::newRow("CSS format, switch absent") << QByteArray("ColourState=4\n") << 2 << 1 << 0;
    QTest::newRow("CSS format, switch off") << QByteArray("ColourState=4\nMoreFormats=False\n") << 2 << 1 << 0;
    QTest::newRow("CSS format, switch on") << QByteArray("ColourState=4\nMoreFormats=True\n") << 4 << 1 << 0;
    QTest::newRow("beyond every format") << QByteArray("ColourState=99\nMoreFormats=True\n") << 6 << 1 << 0;
    QTest::newRow("odd values") << QByteArray("SampleSize=4\nColourVision=9\n") << 0 << 1 << 0;
    QTest::newRow("not numbers") << QByteArray("SampleSize=big\nColourVision=x\nMoreFormats=maybe\n") << 0 << 1 << 0;
    QTest::newRow("3 x 3, tritanopia") << QByteArray("SampleSize=3\nColourVision=3\n") << 0 << 3 << 3;
}

void PaletteTest::storedFormatTheSwitchDoesNotAllow()
{
    QFETCH(QByteArray, keys);
    QFETCH(int, state);
    QFETCH(int, sampleSize);
    QFETCH(int, vision);
    storeprobe::writeStore("[Settings]\n" + keys);
    fMain window;
    QCOMPARE(window.colourState(), std::int16_t(state));
    QCOMPARE(control<Label>(window, "lColour")->text(), window.colourCaption()[std::size_t(state)]);
    QCOMPARE(window.sampleSize(), sampleSize);
    QCOMPARE(window.colourVision(), vision);
}

void PaletteTest::paletteAcrossRuns()
{
    QByteArray written;
    {
        fMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        control<QAction>(window, "mnuPalette")->trigger();
        PaletteWindow *palette = window.paletteWindow();
        QVERIFY(palette->isVisible());
        pickAndCopy(window, QColor(18, 52, 86));
        pickAndCopy(window, QColor(255, 255, 255));
        pickAndCopy(window, QColor(32, 20, 180));
        pickAndCopy(window, QColor(18, 52, 86)); // to the top again
        palette->setName(1, QStringLiteral("Button face"));
        palette->setPinned(2, true);
        palette->setLimit(20);
        palette->move(palette->pos() + QPoint(7, 9));
        // Every change reaches the file at once.
        written = fileBytes(PaletteStore::fileName());
        QCOMPARE(written, QByteArray("GIMP Palette\nName: Specklet\n"
                                     "# Colours picked with Specklet, the newest first; \"# pinned\" marks the "
                                     "colour below it as pinned.\n"
                                     " 18  52  86\n"
                                     " 32  20 180\tButton face\n"
                                     "# pinned\n"
                                     "255 255 255\n"));
        window.close();
    }
    const QMap<QString, QString> stored = storeprobe::readStore();
    QCOMPARE(stored.value("PaletteOpen"), QStringLiteral("True"));
    QCOMPARE(stored.value("PaletteLimit"), QStringLiteral("20"));
    QVERIFY(stored.contains("PaletteLeft") && stored.contains("PaletteWidth"));
    {
        fMain window;
        PaletteWindow *palette = window.paletteWindow();
        QVERIFY(palette);
        QCOMPARE(palette->palette().size(), 3);
        QCOMPARE(palette->palette().limit(), 20);
    QCOMPARE(control<QSpinBox>(*palette, "spnPaletteLimit")->value(), 20);
    QCOMPARE(control<QLabel>(*palette, "lPaletteCount")->text(), QStringLiteral("Colours: 3"));
        QCOMPARE(palette->palette().entries()[1].name, QStringLiteral("Button face"));
        QVERIFY(palette->palette().entries()[2].pinned);
        // Open again once the main window shows.
        QVERIFY(!palette->isVisible());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(palette->isVisible());
        QVERIFY(control<QAction>(window, "mnuPalette")->isChecked());
        QCOMPARE(control<QListWidget>(*palette, "lstPalette")->count(), 3);
        QCOMPARE(control<QListWidget>(*palette, "lstPalette")->item(1)->text(), QStringLiteral("32, 20, 180  Button face"));
        // Nothing changed, nothing rewritten: the bytes are as the first run left them.
        QCOMPARE(fileBytes(PaletteStore::fileName()), written);
        // Closed by the user, it stays closed next time.
        palette->close();
        QVERIFY(!control<QAction>(window, "mnuPalette")->isChecked());
        window.close();
    }
    QCOMPARE(storeprobe::readStore().value("PaletteOpen"), QStringLiteral("False"));
}

void PaletteTest::reopenedPaletteShowsTheStoredFormat()
{
    // Open at the last close, in oklch(), with no place of its own yet (as a hand-made store has
    // it): it opens beside the main window, its values in the stored format.
    writeFile(PaletteStore::fileName(), "GIMP Palette\nName: Specklet\n255   0   0\tAlarm\n");
    storeprobe::writeStore("[Settings]\nMoreFormats=True\nColourState=6\nPaletteOpen=True\n");
    fMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaletteWindow *palette = window.paletteWindow();
    QVERIFY(palette && palette->isVisible());
    QCOMPARE(palette->format(), 6);
    QCOMPARE(control<QListWidget>(*palette, "lstPalette")->item(0)->text(), QStringLiteral("oklch(.628 .258 29.23)  Alarm"));
    QVERIFY(palette->frameGeometry().left() > window.frameGeometry().right());
}

// A bound above the first run's keeps every colour across runs: the stored file is read under the
// stored bound, not cut to the default one and written back shorter.
void PaletteTest::largerBoundAcrossRuns()
{
    const int colours = colour::Palette::DefaultLimit + 16;
    {
        fMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        control<QAction>(window, "mnuPalette")->trigger();
        PaletteWindow *palette = window.paletteWindow();
        palette->setLimit(200);
        for (int n = 0; n < colours; ++n)
            palette->colourCopied(qRgb(n, 0, 0));
        QCOMPARE(palette->palette().size(), colours);
        window.close();
    }
    const QByteArray written = fileBytes(PaletteStore::fileName());
    QCOMPARE(written.count('\n'), 3 + colours);
    {
        fMain window;
        PaletteWindow *palette = window.paletteWindow();
        QVERIFY(palette);
        QCOMPARE(palette->palette().limit(), 200);
        QCOMPARE(palette->palette().size(), colours);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(palette->palette().size(), colours);
        QCOMPARE(fileBytes(PaletteStore::fileName()), written);
        window.close();
    }
    QCOMPARE(fileBytes(PaletteStore::fileName()), written);
}

void PaletteTest::brokenPaletteIsSetAside_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("why");
    QTest::newRow("not a palette") << QByteArray("[Settings]\nZoom=3\n") << "it does not begin with \"GIMP Palette\"";
    QTest::newRow("a bad colour") << QByteArray("GIMP Palette\nName: x\n1 2 3\n300 0 0\n") << "line 4 is not a colour";
    QTest::newRow("binary") << QByteArray("GIMP Palette\n\0\1\2", 16) << "it is not UTF-8 text";
    QTest::newRow("huge") << QByteArray("GIMP Palette\n") + QByteArray(2 << 20, ' ') << "far too large";
}

void PaletteTest::brokenPaletteIsSetAside()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, why);
    const QString name = PaletteStore::fileName();
    writeFile(name, file);
    fMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    control<QAction>(window, "mnuPalette")->trigger();
    PaletteWindow *palette = window.paletteWindow();
    QCOMPARE(palette->palette().size(), 0);
    // Said in the window (and on standard error), and the file kept whole under another name.
    QVERIFY2(palette->statusText().contains(why), qPrintable(palette->statusText()));
    QVERIFY2(palette->statusText().contains(name), qPrintable(palette->statusText()));
    const QStringList aside = QDir(QFileInfo(name).absolutePath()).entryList({"palette.gpl.broken-*"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(fileBytes(QFileInfo(name).absolutePath() + u'/' + aside[0]), file);
    QVERIFY(!QFile::exists(name));
    // The fresh palette is written as usual.
    pickAndCopy(window, QColor(1, 2, 3));
    QVERIFY(fileBytes(name).endsWith("  1   2   3\n"));
}

void PaletteTest::unwritablePaletteSaysSo()
{
    // A folder where the file should be: the copy still lands in the palette, the window says that
    // it could not be kept.
    QDir().mkpath(PaletteStore::fileName());
    fMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    control<QAction>(window, "mnuPalette")->trigger();
    PaletteWindow *palette = window.paletteWindow();
    pickAndCopy(window, QColor(1, 2, 3));
    QCOMPARE(palette->palette().size(), 1);
    QVERIFY2(palette->statusText().contains(QStringLiteral("could not save the palette")), qPrintable(palette->statusText()));
}

void PaletteTest::paletteThatIsNoFileOfTheUsers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said"); // what the window's status line says, or empty
    // Neither read nor replaced: the save says why.
    QTest::newRow("FIFO") << "fifo" << "could not save the palette to";
    QTest::newRow("dangling link") << "dangling" << "could not save the palette to";
    // The user's own file behind a link (a dotfile manager's) is written through, the link kept;
    // a file's mode is kept.
    QTest::newRow("link to the user's own file") << "link" << "";
    QTest::newRow("mode 600") << "600" << "";
}

void PaletteTest::paletteThatIsNoFileOfTheUsers()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QTemporaryDir elsewhere;
    const QByteArray name = QFile::encodeName(PaletteStore::fileName());
    QDir().mkpath(QFileInfo(PaletteStore::fileName()).absolutePath());
    const QString target = elsewhere.filePath(QStringLiteral("mine.gpl"));
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == "dangling") {
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("gone.gpl")), PaletteStore::fileName()));
    } else if (kind == "link") {
        writeFile(target, "GIMP Palette\nName: Specklet\n  9   9   9\n");
        QVERIFY(QFile::link(target, PaletteStore::fileName()));
    } else {
        writeFile(PaletteStore::fileName(), "GIMP Palette\nName: Specklet\n");
        QVERIFY(::chmod(name.constData(), 0600) == 0);
    }
    fMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Opening the palette never waits on what lies there.
    control<QAction>(window, "mnuPalette")->trigger();
    PaletteWindow *palette = window.paletteWindow();
    pickAndCopy(window, QColor(1, 2, 3));
    QCOMPARE(palette->palette().entries().first().colour, qRgb(1, 2, 3));
    struct stat status = {};
    QCOMPARE(::lstat(name.constData(), &status), 0);
    if (!said.isEmpty()) {
        QVERIFY2(palette->statusText().contains(said), qPrintable(palette->statusText()));
        QVERIFY2(palette->statusText().endsWith(kind == "fifo" ? QStringLiteral("it is a FIFO") : QStringLiteral("which does not exist")),
                 qPrintable(palette->statusText()));
        if (kind == "fifo")
            QVERIFY(S_ISFIFO(status.st_mode));
        else
            QVERIFY(S_ISLNK(status.st_mode) && !QFile::exists(elsewhere.filePath(QStringLiteral("gone.gpl"))));
        return;
    }
    QVERIFY2(palette->statusText().isEmpty(), qPrintable(palette->statusText()));
    if (kind == "link") {
        QVERIFY(S_ISLNK(status.st_mode));
        QVERIFY(fileBytes(target).endsWith("  1   2   3\n  9   9   9\n"));
    } else {
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
        QVERIFY(fileBytes(PaletteStore::fileName()).endsWith("  1   2   3\n"));
    }
}

void PaletteTest::paletteThatIsNoFileOfTheUsersIsLeftAlone_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("viaLink");
    QTest::addColumn<QString>("user");
    for (const char *kind : {"device", "FIFO", "folder", "nothing", "another user's file", "own file"})
        QTest::addRow("root: a link to %s", kind) << QString::fromLatin1(kind) << true << QStringLiteral("root");
    for (const char *kind : {"device", "FIFO", "folder", "another user's file", "own file", "broken file"})
        QTest::addRow("root: the palette is %s", kind) << QString::fromLatin1(kind) << false << QStringLiteral("root");
    for (const char *kind : {"another user's file", "own file"})
        QTest::addRow("nobody: a link to %s", kind) << QString::fromLatin1(kind) << true << QStringLiteral("nobody");
    for (const char *kind : {"FIFO", "another user's file", "broken file"})
        QTest::addRow("nobody: the palette is %s", kind) << QString::fromLatin1(kind) << false << QStringLiteral("nobody");
}

void PaletteTest::paletteThatIsNoFileOfTheUsersIsLeftAlone()
{
    // A dotfile manager links the palette to a file of the user's: read and written through, the
    // link kept, and a file keeps its mode and group. A link to /dev/null (a way to keep a
    // program's files off), to anything else that is no regular file, to nothing or to another
    // user's file, and such a thing in the palette's own place, is neither read nor replaced,
    // never waited on (a FIFO no one writes to), and said once however often the palette changes.
    // A broken file is set aside, and the fresh one is no more open than it was.
    QFETCH(QString, what);
    QFETCH(bool, viaLink);
    QFETCH(QString, user);
    FILEPROBE_USER_FOLDERS(folders, user);
    const User &runner = folders.runner;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folders.configHome));
    const auto restore = qScopeGuard([this] { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); });
    const QString palette = PaletteStore::fileName();
    QCOMPARE(palette, folders.programFolder + QStringLiteral("/palette.gpl"));

    const QByteArray stored = "GIMP Palette\nName: Specklet\n255   0   0\tAlarm\n";
    const QByteArray broken = "[Settings]\nZoom=3\n";
    // The user's own file in a group that root may give it, and one that another user may read.
    const User whose = what == QLatin1String("another user's file") ? folders.other : runner;
    const User owner{whose.uid, whose.uid == runner.uid && runner.uid == 0 ? folders.other.gid : whose.gid};
    const mode_t mode = what == QLatin1String("broken file") ? 0600 : owner.uid == runner.uid ? 0640 : 0644;
    const QString target = fileprobe::layForRunner(folders, palette, what, viaLink,
                                                   what == QLatin1String("broken file") ? broken : stored, owner, mode);
    QVERIFY(!target.isEmpty());
    const QByteArray targetName = QFile::encodeName(target);
    const QString paletteBefore = describe(palette);
    const QString targetBefore = describe(target);

    const Visit visit = visitPalette(runner);
    QVERIFY2(visit.finished, visit.errors.isEmpty() ? "the run waited on the palette's file" : visit.errors.constData());
    const QList<QByteArray> said = linesNaming(visit.errors, palette);
    struct stat status = {};
    if (what == QLatin1String("own file")) {
        QCOMPARE(visit.read, 1);
        QCOMPARE(visit.message, QString());
        QCOMPARE(visit.failure, QString());
        QVERIFY2(said.isEmpty(), visit.errors.constData());
        if (viaLink)
            QCOMPARE(describe(palette), paletteBefore);
        QCOMPARE(fileBytes(palette), colour::gplText({{qRgb(4, 5, 6), {}, false}, {qRgb(1, 2, 3), {}, false},
                                                      {qRgb(255, 0, 0), QStringLiteral("Alarm"), false}},
                                                     QStringLiteral("Specklet")));
        QCOMPARE(::stat(targetName.constData(), &status), 0);
        QCOMPARE(int(status.st_mode & 07777), 0640);
        QCOMPARE(status.st_uid, runner.uid);
        QCOMPARE(status.st_gid, owner.gid);
        QCOMPARE(entriesOf(folders.things), viaLink ? QStringList{"target"} : QStringList());
        QCOMPARE(entriesOf(folders.programFolder), QStringList{"palette.gpl"});
    } else if (what == QLatin1String("broken file")) {
        QCOMPARE(visit.read, 0);
        QVERIFY2(visit.message.contains(QStringLiteral("moved it to")), qPrintable(visit.message));
        QVERIFY2(said.size() == 1, visit.errors.constData());
        const QStringList aside = entriesOf(folders.programFolder).filter(QStringLiteral("palette.gpl.broken-"));
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(folders.programFolder + u'/' + aside[0]), broken);
        QCOMPARE(entriesOf(folders.programFolder), (QStringList{"palette.gpl", aside[0]}));
        QCOMPARE(fileBytes(palette), colour::gplText({{qRgb(4, 5, 6), {}, false}, {qRgb(1, 2, 3), {}, false}},
                                                     QStringLiteral("Specklet")));
        // Not the umask's 0644: the file it takes the place of was the user's alone.
        QCOMPARE(::stat(targetName.constData(), &status), 0);
        QCOMPARE(int(status.st_mode & 07777), 0600);
        QCOMPARE(status.st_uid, runner.uid);
    } else {
        QCOMPARE(visit.read, 0);
        QVERIFY2(visit.message.contains(palette), qPrintable(visit.message));
        QVERIFY2(visit.failure.contains(QStringLiteral("could not save the palette")), qPrintable(visit.failure));
        QVERIFY2(said.size() == 1, visit.errors.constData());
        QCOMPARE(describe(palette), paletteBefore);
        QCOMPARE(describe(target), targetBefore);
        if (viaLink)
            QCOMPARE(entriesOf(folders.things), what == QLatin1String("nothing") ? QStringList() : QStringList{"target"});
        QCOMPARE(entriesOf(folders.programFolder), QStringList{"palette.gpl"});
    }
}

void PaletteTest::importReadsOnlyAPaletteSizedRegularFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("said"); // empty: imported
    QTest::newRow("a FIFO") << QStringLiteral("FIFO") << QStringLiteral("a FIFO");
    QTest::newRow("a link to a FIFO") << QStringLiteral("link to FIFO") << QStringLiteral("a FIFO");
    QTest::newRow("a device") << QStringLiteral("device") << QStringLiteral("a device");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("a folder");
    QTest::newRow("a file far too large") << QStringLiteral("huge file") << QStringLiteral("far too large");
    QTest::newRow("another user's palette") << QStringLiteral("another user's file") << QString();
    QTest::newRow("a link to a palette") << QStringLiteral("link to file") << QString();
}

void PaletteTest::importReadsOnlyAPaletteSizedRegularFile()
{
    // A palette chosen in the dialog may be anyone's, and behind a link. What is no regular file
    // is not waited on (a FIFO no one writes to) nor read without end (a device that never ends),
    // and no more of a file is read than a palette can be.
    QFETCH(QString, what);
    QFETCH(QString, said);
    if (needsRoot(what) && ::geteuid() != 0)
        QSKIP("making devices and other users' files needs root");
    QTemporaryDir files;
    const QString chosen = files.filePath(QStringLiteral("chosen.gpl"));
    QByteArray bytes = "GIMP Palette\nName: Web\n  0   0 255\tBlue\n";
    if (what == QLatin1String("huge file"))
        bytes += QByteArray("#\n").repeated(1 << 20);
    // The device is one that reads as an endless run of zeros.
    const QString real = lay(chosen, what, bytes, 0644, true);
    QVERIFY(!real.isEmpty());

    PaletteWindow window;
    std::optional<FifoRelease> release;
    if (what.endsWith(QLatin1String("FIFO")))
        release.emplace(real);
    const QString result = window.importGpl(chosen);
    QVERIFY2(!release || !release->finish(), "the import waited on the FIFO");
    if (said.isEmpty()) {
        QCOMPARE(result, QString());
        QCOMPARE(window.palette().size(), 1);
        QCOMPARE(window.palette().entries()[0], (colour::PaletteEntry{qRgb(0, 0, 255), "Blue", false}));
    } else {
        QVERIFY2(result.contains(said), qPrintable(result));
        QCOMPARE(window.statusText(), result);
        QCOMPARE(window.palette().size(), 0);
    }
}

void PaletteTest::exportLeavesWhatIsNoFileOfTheUsers_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("css");
    QTest::addColumn<QString>("said"); // empty: written
    QTest::newRow("a FIFO") << QStringLiteral("FIFO") << false << QStringLiteral("a FIFO");
    QTest::newRow("a FIFO, as CSS") << QStringLiteral("FIFO") << true << QStringLiteral("a FIFO");
    QTest::newRow("a device") << QStringLiteral("device") << false << QStringLiteral("a device");
    QTest::newRow("a link to a device") << QStringLiteral("link to device") << true << QStringLiteral("a device");
    QTest::newRow("a folder") << QStringLiteral("folder") << false << QStringLiteral("a folder");
    QTest::newRow("a link to nothing") << QStringLiteral("link to nothing") << false << QStringLiteral("does not exist");
    QTest::newRow("another user's file") << QStringLiteral("another user's file") << false
                                         << QStringLiteral("another user's file");
    QTest::newRow("a link to the user's own file") << QStringLiteral("link to own file") << false << QString();
    QTest::newRow("the user's own file, as CSS") << QStringLiteral("own file") << true << QString();
    QTest::newRow("a new file") << QStringLiteral("nothing") << false << QString();
}

void PaletteTest::exportLeavesWhatIsNoFileOfTheUsers()
{
    // An export goes to the name the user chose in one step: a file of the user's keeps its mode,
    // a link to one stays and its file gets the export. Anything else there is left as it is with
    // a message, never written through or replaced: an export over a link to a device would
    // vanish, one over another user's file would take it from them.
    QFETCH(QString, what);
    QFETCH(bool, css);
    QFETCH(QString, said);
    if (needsRoot(what) && ::geteuid() != 0)
        QSKIP("making devices and other users' files needs root");
    QTemporaryDir files;
    const QString chosen = files.filePath(QStringLiteral("export"));
    // Another user's file is one that anyone may write: still not the user's to replace.
    const QString real = lay(chosen, what, "old\n", what.startsWith(QLatin1String("another")) ? 0666 : 0600);
    QVERIFY(!real.isEmpty());
    const QString chosenBefore = describe(chosen);
    const QString realBefore = describe(real);
    const QStringList listing = entriesOf(files.path());

    PaletteWindow window;
    window.colourCopied(qRgb(0, 128, 0));
    window.setName(0, QStringLiteral("Leaf"));
    const QString failure = css ? window.exportCss(chosen) : window.exportGpl(chosen);
    if (said.isEmpty()) {
        QCOMPARE(failure, QString());
        QCOMPARE(fileBytes(chosen), css ? colour::cssText(window.palette().entries(), window.format())
                                        : colour::gplText(window.palette().entries(), QStringLiteral("export")));
        QCOMPARE(entriesOf(files.path()), what == QLatin1String("nothing") ? QStringList{"export"} : listing);
        if (real != chosen)
            QCOMPARE(describe(chosen), chosenBefore);
        if (what.endsWith(QLatin1String("own file"))) {
            struct stat status = {};
            QCOMPARE(::stat(QFile::encodeName(real).constData(), &status), 0);
            QCOMPARE(int(status.st_mode & 07777), 0600);
        }
    } else {
        QVERIFY2(failure.contains(said), qPrintable(failure));
        QVERIFY2(window.statusText().contains(QStringLiteral("Could not write")), qPrintable(window.statusText()));
        QCOMPARE(describe(chosen), chosenBefore);
        QCOMPARE(describe(real), realBefore);
        QCOMPARE(entriesOf(files.path()), listing);
    }
}

void PaletteTest::saveAsLeavesWhatIsNoFileOfTheUsers_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("said"); // empty: written
    QTest::newRow("a FIFO") << QStringLiteral("FIFO") << QStringLiteral("a FIFO");
    QTest::newRow("a device") << QStringLiteral("device") << QStringLiteral("a device");
    QTest::newRow("a link to a device") << QStringLiteral("link to device") << QStringLiteral("a device");
    QTest::newRow("another user's file") << QStringLiteral("another user's file") << QStringLiteral("another user's file");
    QTest::newRow("a link to the user's own file") << QStringLiteral("link to own file") << QString();
    QTest::newRow("the user's own file") << QStringLiteral("own file") << QString();
}

void PaletteTest::saveAsLeavesWhatIsNoFileOfTheUsers()
{
    // Save As writes a view where the user named it as an export is written: a picture over a FIFO
    // held the window up until someone read it, one over a link to a device vanished, and one over
    // another user's file took it from them.
    QFETCH(QString, what);
    QFETCH(QString, said);
    if (needsRoot(what) && ::geteuid() != 0)
        QSKIP("making devices and other users' files needs root");
    QTemporaryDir files;
    const QString chosen = files.filePath(QStringLiteral("view.png"));
    const QString real = lay(chosen, what, "old\n", what.startsWith(QLatin1String("another")) ? 0666 : 0600);
    QVERIFY(!real.isEmpty());
    // A reader on the FIFO, so that a write through it shows here rather than waiting for ever.
    const int reader = what == QLatin1String("FIFO")
        ? ::open(QFile::encodeName(real).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    const auto closeReader = qScopeGuard([reader] {
        if (reader >= 0)
            ::close(reader);
    });
    const QString chosenBefore = describe(chosen);
    const QString realBefore = describe(real);
    const QStringList listing = entriesOf(files.path());

    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(qRgb(0, 128, 0));
    picture.setPixel(4, 2, qRgb(255, 209, 102));
    fMain window;
    const QString failure = window.savePicture(picture, chosen);
    if (said.isEmpty()) {
        QCOMPARE(failure, QString());
        QCOMPARE(QImage(real, "PNG").convertToFormat(QImage::Format_RGB32), picture);
        QCOMPARE(entriesOf(files.path()), listing);
        if (real != chosen)
            QCOMPARE(describe(chosen), chosenBefore);
    } else {
        QVERIFY2(failure.contains(said), qPrintable(failure));
        QCOMPARE(describe(chosen), chosenBefore);
        QCOMPARE(describe(real), realBefore);
        QCOMPARE(entriesOf(files.path()), listing);
        if (reader >= 0) {
            // Nothing came through: no writer ever (0) or none now (-1, EAGAIN).
            char byte = 0;
            QVERIFY(::read(reader, &byte, 1) <= 0);
        }
    }
}

void PaletteTest::importAndExport()
{
    QTemporaryDir files;
    PaletteWindow palette;
    palette.colourCopied(qRgb(255, 0, 0));
    palette.setName(0, QStringLiteral("Alarm"));
    palette.colourCopied(qRgb(0, 128, 0));
    // Exported as GIMP reads it, and read back the same.
    const QString gpl = files.filePath(QStringLiteral("mine.gpl"));
    QCOMPARE(palette.exportGpl(gpl), QString());
    QCOMPARE(fileBytes(gpl), QByteArray("GIMP Palette\nName: mine\n"
                                        "# Colours picked with Specklet, the newest first; \"# pinned\" marks the "
                                        "colour below it as pinned.\n"
                                        "  0 128   0\n"
                                        "255   0   0\tAlarm\n"));
    palette.setFormat(5);
    const QString css = files.filePath(QStringLiteral("mine.css"));
    QCOMPARE(palette.exportCss(css), QString());
    QCOMPARE(fileBytes(css), QByteArray(":root {\n  --colour-1: hsl(120, 100%, 25%);\n  --alarm: hsl(0, 100%, 50%);\n}\n"));
    // An import puts the file's colours on top, names with them.
    const QString other = files.filePath(QStringLiteral("other.gpl"));
    writeFile(other, "GIMP Palette\nName: Web\n#\n  0   0 255\tBlue\n255   0   0\tRed\n");
    QCOMPARE(palette.importGpl(other), QString());
    QCOMPARE(palette.palette().size(), 3);
    QCOMPARE(palette.palette().entries()[0], (colour::PaletteEntry{qRgb(0, 0, 255), "Blue", false}));
    QCOMPARE(palette.palette().entries()[1], (colour::PaletteEntry{qRgb(255, 0, 0), "Red", false}));
    QCOMPARE(palette.palette().entries()[2].colour, qRgb(0, 128, 0));
    // A file that is no palette changes nothing and says why.
    writeFile(other, "not a palette\n");
    QVERIFY(palette.importGpl(other).contains(QStringLiteral("GIMP Palette")));
    QVERIFY(!palette.importGpl(files.filePath(QStringLiteral("none.gpl"))).isEmpty());
    QCOMPARE(palette.palette().size(), 3);
    // A click copies an entry again, in the readout's format.
    palette.copyEntry(0);
    QCOMPARE(clipboardText(), QStringLiteral("hsl(240, 100%, 50%)"));
    palette.removeEntry(0);
    QCOMPARE(palette.palette().size(), 2);
}

void PaletteTest::contrast()
{
    PaletteWindow palette;
    palette.setFormat(3);
    auto *list = control<QListWidget>(palette, "lstPalette");
    palette.colourCopied(qRgb(255, 255, 255));
    palette.colourCopied(qRgb(0x76, 0x76, 0x76));
    // Two selected entries.
    list->clearSelection();
    list->item(0)->setSelected(true);
    list->item(1)->setSelected(true);
    QCOMPARE(palette.contrastText(), QStringLiteral("Contrast #767676 : #FFFFFF = 4.54:1\n"
                                                     "AA: normal text \u2714, large \u2714\n"
                                                     "AAA: normal text \u2718, large \u2714"));
    // The pointer's colour against a pinned entry, when none is selected.
    palette.setPinned(1, true);
    list->clearSelection();
    palette.setPointerColour(qRgb(0, 0, 0));
    palette.show();
    QCOMPARE(palette.contrastText(), QStringLiteral("Contrast #000000 : #FFFFFF = 21.00:1\n"
                                                     "AA: normal text \u2714, large \u2714\n"
                                                     "AAA: normal text \u2714, large \u2714"));
    // ... or against the one selected entry.
    list->item(0)->setSelected(true);
    QCOMPARE(palette.contrastText(), QStringLiteral("Contrast #000000 : #767676 = 4.62:1\n"
                                                     "AA: normal text \u2714, large \u2714\n"
                                                     "AAA: normal text \u2718, large \u2714"));
}

void PaletteTest::blockColours()
{
    fMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *preview = control<PictureBox>(window, "pTemp");
    QImage block(32, 32, QImage::Format_RGB32);
    block.fill(Qt::white);
    for (int i = 0; i < 424; ++i)
        block.setPixel(i % 32, i / 32, i < 400 ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
    preview->setPicture(block);
    control<QAction>(window, "mnuBlockColours")->trigger();
    BlockColoursWindow *colours = window.blockColoursWindow();
    QVERIFY(colours && colours->isVisible());
    // Taller than the main window, it still opens wholly on the screen, beside the main window.
    QVERIFY(colours->height() > window.frameGeometry().height());
    QVERIFY2(window.screen()->availableGeometry().contains(colours->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2").arg(colours->frameGeometry().top()).arg(colours->frameGeometry().left())));
    QVERIFY(colours->frameGeometry().left() > window.frameGeometry().right());
    QCOMPARE(colours->summary(), QStringLiteral("Colours in the block: 3"));
    auto *list = control<QListWidget>(*colours, "lstBlockColours");
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QStringLiteral("255, 255, 255  (600 px)"));
    QCOMPARE(list->item(2)->text(), QStringLiteral("0, 0, 0  (24 px)"));
    // It follows the block.
    block.fill(QColor(18, 52, 86));
    preview->setPicture(block);
    QCOMPARE(colours->summary(), QStringLiteral("Colours in the block: 1"));
    QCOMPARE(list->item(0)->text(), QStringLiteral("18, 52, 86  (1024 px)"));
    // Under Auto Refresh every changed block comes in: the row the user picked and the place the
    // list is scrolled to stay while the colours do, and the picked colour stays picked as counts
    // change around it.
    QImage many(32, 32, QImage::Format_RGB32);
    for (int i = 0; i < 1024; ++i)
        many.setPixel(i % 32, i / 32, qRgb(i % 64, 0, 0));
    preview->setPicture(many);
    QCOMPARE(list->count(), 64);
    list->setCurrentRow(40);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    const int scrolled = list->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    const QListWidgetItem *picked = list->currentItem();
    const QVariant pickedColour = picked->data(Qt::UserRole);
    QImage moved = many.mirrored(true, false);
    preview->setPicture(moved);
    QCOMPARE(list->currentItem(), picked);
    QCOMPARE(list->verticalScrollBar()->value(), scrolled);
    moved.setPixel(0, 0, qRgb(63, 0, 0));
    preview->setPicture(moved);
    QCOMPARE(list->count(), 64);
    QVERIFY(list->currentItem());
    QCOMPARE(list->currentItem()->data(Qt::UserRole), pickedColour);
    QCOMPARE(list->verticalScrollBar()->value(), scrolled);
    block.fill(QColor(18, 52, 86));
    // Into the palette in one step, which opens for it.
    block.setPixel(0, 0, qRgb(1, 2, 3));
    preview->setPicture(block);
    QTest::mouseClick(control<QPushButton>(*colours, "btnAddToPalette"), Qt::LeftButton);
    QVERIFY(window.paletteWindow() && window.paletteWindow()->isVisible());
    QCOMPARE(window.paletteWindow()->palette().size(), 2);
    QCOMPARE(window.paletteWindow()->palette().entries()[0].colour, qRgb(18, 52, 86));
    // Or into a GIMP palette.
    QTemporaryDir files;
    QCOMPARE(colours->exportGpl(files.filePath(QStringLiteral("block.gpl"))), QString());
    QVERIFY(fileBytes(files.filePath(QStringLiteral("block.gpl"))).endsWith(" 18  52  86\n  1   2   3\n"));
    // Not over a FIFO, which is left as it was.
    const QString fifo = files.filePath(QStringLiteral("fifo.gpl"));
    QVERIFY(make(fifo, QStringLiteral("FIFO")));
    QVERIFY2(colours->exportGpl(fifo).contains(QStringLiteral("a FIFO")), qPrintable(fifo));
    QCOMPARE(describe(fifo).left(4), QStringLiteral("FIFO"));
}

// In the widest format every value keeps its count in view, at the desktop's font and a larger one.
void PaletteTest::blockColoursFitTheirValues_data()
{
    QTest::addColumn<int>("larger");
    QTest::newRow("default font") << 0;
    QTest::newRow("three points larger") << 3;
}

void PaletteTest::blockColoursFitTheirValues()
{
    QFETCH(int, larger);
    const QFont font = QApplication::font();
    QFont bigger = font;
    bigger.setPointSizeF(font.pointSizeF() + larger);
    QApplication::setFont(bigger);
    const auto restore = qScopeGuard([&font] { QApplication::setFont(font); });
    fMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.mnuMoreFormats_Click();
    testsupport::selectColourFormat(window, 6);
    QImage colourful(32, 32, QImage::Format_RGB32);
    for (int i = 0; i < 32 * 32; ++i)
        colourful.setPixel(i % 32, i / 32, qRgb(i % 256, i / 256 * 80, i * 37 % 256));
    control<PictureBox>(window, "pTemp")->setPicture(colourful);
    control<QAction>(window, "mnuBlockColours")->trigger();
    auto *list = control<QListWidget>(*window.blockColoursWindow(), "lstBlockColours");
    QCOMPARE(list->count(), 1024);
    for (int row = 0; row < list->count(); ++row) {
        const QString text = list->item(row)->text();
        QVERIFY2(text.endsWith(QStringLiteral("(1 px)")), qPrintable(text));
        const int needed = list->iconSize().width() + 8 + list->fontMetrics().horizontalAdvance(text);
        QVERIFY2(needed <= list->viewport()->width(),
                 qPrintable(QStringLiteral("%1: %2 > %3").arg(text).arg(needed).arg(list->viewport()->width())));
    }
}

QTEST_MAIN(PaletteTest)
#include "tst_palette.moc"
