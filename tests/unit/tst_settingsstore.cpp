// SPDX-License-Identifier: MIT
// The settings store on its own: the texts that values are written as and read back from, and the
// file behind the store: where it lives, what a hand-edited one gives, what writing leaves in it
// (foreign lines as they were, the file's mode), that a store of rubbish still opens, which files
// are moved aside as not being stores, and a store that is a link.
#include "safefile.h"
#include "settingsstore.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cmath>
#include <optional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Checks the text conversions, settingsFile, SettingsStore and safefile::makeFolders with Qt Test.
// Most tests come in pairs: the slot ending in _data fills a table, and its partner runs once per
// row, taking the columns by name. The file tests share one temporary configuration folder but
// each takes a new application name, so each run starts without a file. A store puts its writes on
// disk when it is destroyed, so the tests keep the writing store in an inner block and look at the
// file after it. The std::optional types are registered because they serve as table columns, where
// an empty one means that the text is refused.
Q_DECLARE_METATYPE(std::optional<float>)
Q_DECLARE_METATYPE(std::optional<std::int16_t>)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class SettingsStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void textFromSingle_data();
    void textFromSingle();
    void singleFromText_data();
    void singleFromText();
    void singleReadsBackAsWritten_data();
    void singleReadsBackAsWritten();
    void int16FromText_data();
    void int16FromText();
    void everyInt16ReadsBackAsWritten();
    void booleanFromText_data();
    void booleanFromText();
    void booleanReadsBackAsWritten();

    void fileFollowsTheUserConfigFolder();
    void settingsFile_data();
    void settingsFile();
    void read_data();
    void read();
    void writeLeavesAPlainFile();
    void writesReachTheFileTogetherWhenTheStoreCloses();
    void writeReplacesTheFileInsteadOfRewritingIt();
    void foreignLinesStayAsWritten_data();
    void foreignLinesStayAsWritten();
    void fileKeepsItsMode_data();
    void fileKeepsItsMode();
    void linkedStoreIsWrittenThrough();
    void storeNeverGrowsPastTheLimit();
    void rubbishStillOpensAndTakesWrites_data();
    void rubbishStillOpensAndTakesWrites();
    void onlyWhatCannotBeAStoreIsSetAside_data();
    void onlyWhatCannotBeAStoreIsSetAside();
    void rootKeepsAUsersFolderTheUsers_data();
    void rootKeepsAUsersFolderTheUsers();
    void rootHandsOverNoLinkPutInTheNewFoldersPlace();

private:
    // A store of its own for each test, so that no test sees another's file.
    QString freshApplication();
    QString fileOf(const QString &application) const;
    void writeFile(const QString &application, const QByteArray &contents);
    QByteArray readFile(const QString &application) const;

    // One folder for the whole run, removed with its contents when the test object goes. The
    // application names keep the tests apart inside it.
    QTemporaryDir m_config;
    // Counts the names handed out so far. It only grows, so no name comes twice in a run.
    int m_applications = 0;
};

// Qt Test calls this slot once, before the first test. A test that changes XDG_CONFIG_HOME later
// must put it back, because the tests after it rely on the value set here.
void SettingsStoreTest::initTestCase()
{
    // This must come before the path is used. A folder that could not be made has an empty path,
    // and an empty XDG_CONFIG_HOME sends the store to .config under the real HOME. A failure here
    // keeps the test functions from running at all.
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

// The counter is raised before use, so the first name is SpeckletTest1. Each row of a table calls
// this again, so rows do not share a file either, and nothing needs clearing between them.
QString SettingsStoreTest::freshApplication()
{
    return QStringLiteral("SpeckletTest%1").arg(++m_applications);
}

// The path is put together here and not asked of settingsFile, so a store that writes to another
// place shows up as a missing file. SpeckletTest1 gives SpeckletTest1/SpeckletTest1.conf below the
// temporary folder.
QString SettingsStoreTest::fileOf(const QString &application) const
{
    return m_config.filePath(application + u'/' + application + QStringLiteral(".conf"));
}

// The folder has to be made first, since opening a file for writing does not create its parent.
// The QFile closes on return, so the bytes are in the file before a store opens it.
void SettingsStoreTest::writeFile(const QString &application, const QByteArray &contents)
{
    QVERIFY(QDir().mkpath(m_config.filePath(application)));
    QFile file(fileOf(application));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

// A file that cannot be opened gives a marker and not empty bytes, so that a comparison can tell
// no file from an empty one.
QByteArray SettingsStoreTest::readFile(const QString &application) const
{
    QFile file(fileOf(application));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The rule behind these rows is seven significant digits, no exponent, and no zeros trailing after
// the point. Each row gives a value and the exact text expected.
void SettingsStoreTest::textFromSingle_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 600.0f << "600";
    QTest::newRow("negative") << -120.0f << "-120";
    QTest::newRow("zero") << 0.0f << "0";
    // Negative zero equals zero when compared, but common number formatting prints its sign. The
    // expected text has none.
    QTest::newRow("negative zero") << -0.0f << "0";
    QTest::newRow("outer width") << 2445.0f << "2445";
    QTest::newRow("fraction") << 0.1f << "0.1";
    QTest::newRow("negative fraction") << -1.5f << "-1.5";
    QTest::newRow("small fraction") << 0.000123f << "0.000123";
    QTest::newRow("seven digits") << 123456.7f << "123456.7";
    // Four digits stand before the point, so three are left after it: 1309.0909 becomes 1309.091.
    QTest::newRow("rounded to seven digits") << 1309.0909f << "1309.091";
    // The float nearest to 1e20 is really 100000002004087734272. Cut to seven digits it is 1000000
    // with zeros up to the full length, so the float's own error does not show.
    QTest::newRow("large whole, no exponent") << 1e20f << "100000000000000000000";
    // This has eight digits, so the last is rounded away and replaced by a zero: 16777215 becomes
    // 1677722 and then 16777220. The text is therefore not the exact value, though the float could
    // hold it.
    QTest::newRow("whole past seven digits") << 16777215.0f << "16777220";
}

// The leading colons are needed. Inside this class the plain name would find the slot itself and
// not the function under test.
void SettingsStoreTest::textFromSingle()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(::textFromSingle(value), text);
}

// The whole text has to be a number once the blanks around it are dropped. Anything else gives an
// empty optional, which is not the same as zero, so a caller can tell a bad text from a stored 0.
void SettingsStoreTest::singleFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<float>>("value");
    QTest::newRow("whole") << "600" << std::optional<float>(600);
    QTest::newRow("negative") << "-120" << std::optional<float>(-120);
    QTest::newRow("fraction") << "1309.091" << std::optional<float>(1309.091f);
    QTest::newRow("plus sign") << "+15" << std::optional<float>(15);
    QTest::newRow("blanks around") << "  300\t" << std::optional<float>(300);
    QTest::newRow("exponent") << "1.5E+03" << std::optional<float>(1500);
    QTest::newRow("no leading digit") << ".5" << std::optional<float>(0.5f);
    QTest::newRow("trailing point") << "7." << std::optional<float>(7);
    QTest::newRow("empty") << "" << std::optional<float>();
    QTest::newRow("blank") << "   " << std::optional<float>();
    QTest::newRow("word") << "abc" << std::optional<float>();
    QTest::newRow("trailing rubbish") << "12abc" << std::optional<float>();
    QTest::newRow("two numbers") << "1 2" << std::optional<float>();
    // The text is refused whole and not read as 1 up to the comma, so a number written with a
    // decimal comma does not turn into a different one unnoticed.
    QTest::newRow("decimal comma") << "1,5" << std::optional<float>();
    QTest::newRow("lone sign") << "-" << std::optional<float>();
    QTest::newRow("lone point") << "." << std::optional<float>();
    QTest::newRow("exponent without digits") << "1e" << std::optional<float>();
    // The C library's number parsing accepts hexadecimal, inf and nan. These three rows hold the
    // function to plain decimal numbers, so a change to such a parser would show here.
    QTest::newRow("hexadecimal") << "0x10" << std::optional<float>();
    QTest::newRow("infinity") << "inf" << std::optional<float>();
    QTest::newRow("not a number") << "nan" << std::optional<float>();
    // The largest finite float is about 3.4e38, so 1e39 would turn into infinity. It has to be
    // refused instead.
    QTest::newRow("beyond a float") << "1e39" << std::optional<float>();
    QTest::newRow("huge exponent") << "1e999999999999" << std::optional<float>();
    // These two characters are digits to Unicode, and a check built on Unicode's digit class would
    // let them through. Only 0 to 9 count here.
    QTest::newRow("non-Latin digits") << QString::fromUtf8("\u0661\u0662") << std::optional<float>();
}

void SettingsStoreTest::singleFromText()
{
    QFETCH(QString, text);
    QFETCH(std::optional<float>, value);
    QCOMPARE(::singleFromText(text), value);
}

void SettingsStoreTest::singleReadsBackAsWritten_data()
{
    QTest::addColumn<float>("value");
    // Window placements in twips at 96, 120 and 110 dots per inch, and a few others.
    QTest::newRow("600") << 600.0f;
    QTest::newRow("-120") << -120.0f;
    QTest::newRow("3510") << 3510.0f;
    QTest::newRow("491505") << 491505.0f;
    QTest::newRow("12 twips a pixel") << 1932.0f;
    // 1440 / 110 is 13.0909..., so the value is about 1309.0909 and is written as 1309.091. It
    // comes back about 0.0001 off, which is why the test allows a small difference and does not
    // ask for equality.
    QTest::newRow("13.09 twips a pixel") << float(100 * (1440.0 / 110.0));
    QTest::newRow("0.1") << 0.1f;
    QTest::newRow("-2.75") << -2.75f;
    QTest::newRow("1e-5") << 1e-5f;
    QTest::newRow("9999999") << 9999999.0f;
}

// Rounding to seven digits moves a value by at most 5 parts in ten million, so the limit of one
// part in a million leaves room for the float's own rounding. The limit scales with the value: for
// 1309.0909 it is about 0.0013.
void SettingsStoreTest::singleReadsBackAsWritten()
{
    QFETCH(float, value);
    const QString text = ::textFromSingle(value);
    const std::optional<float> back = ::singleFromText(text);
    // This has to come before the optional is dereferenced below. A failed check returns from the
    // test, so an empty result is reported and not read.
    QVERIFY2(back.has_value(), qPrintable(text));
    // The pixel it stands for must come back whatever the last digit does.
    QVERIFY2(std::fabs(*back - value) <= std::fabs(value) * 1e-6f, qPrintable(text));
    // And written again it is the same text: a save after a restore changes nothing.
    QCOMPARE(::textFromSingle(*back), text);
}

// The number is rounded to a whole one first, ties going to the even neighbour, and only then held
// against the range -32768 to 32767. The rows near the limits depend on that order.
void SettingsStoreTest::int16FromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<std::int16_t>>("value");
    // A row's values must have exactly the column's type, so a plain int would not do. This wraps
    // one in the right optional.
    const auto v = [](int n) { return std::optional<std::int16_t>(std::int16_t(n)); };
    const std::optional<std::int16_t> none;
    QTest::newRow("-32") << "-32" << v(-32);
    QTest::newRow("-1") << "-1" << v(-1);
    QTest::newRow("0") << "0" << v(0);
    QTest::newRow("15") << "15" << v(15);
    // 6.5 lies midway between 6 and 7 and goes to the even 6, while 7.5 goes to 8. Rounding halves
    // upwards would give 7 in the first case and fail.
    QTest::newRow("half to even below") << "6.5" << v(6);
    QTest::newRow("half to even above") << "7.5" << v(8);
    QTest::newRow("negative half") << "-6.5" << v(-6);
    QTest::newRow("just under a half") << "6.49" << v(6);
    QTest::newRow("just over a half") << "6.51" << v(7);
    QTest::newRow("exponent") << "1e4" << v(10000);
    QTest::newRow("plus and blanks") << " +12 " << v(12);
    QTest::newRow("largest") << "32767" << v(32767);
    QTest::newRow("smallest") << "-32768" << v(-32768);
    QTest::newRow("rounds to the largest") << "32767.4" << v(32767);
    // The tie goes to the even -32768, which is still in range. A range check made before the
    // rounding would refuse this text.
    QTest::newRow("rounds to the smallest") << "-32768.5" << v(-32768);
    QTest::newRow("one past the largest") << "32768" << none;
    // The tie goes to the even 32768, one too many for the type, so there is no value. Compare
    // 32767.4 above, which rounds down and is kept.
    QTest::newRow("rounds past the largest") << "32767.5" << none;
    QTest::newRow("one past the smallest") << "-32769" << none;
    // Converting a number this large straight to a 16-bit integer is undefined in C++, so the
    // range has to be checked before the conversion.
    QTest::newRow("huge") << "1e300" << none;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("word") << "abc" << none;
    QTest::newRow("Boolean") << "True" << none;
    QTest::newRow("trailing rubbish") << "15px" << none;
}

void SettingsStoreTest::int16FromText()
{
    QFETCH(QString, text);
    QFETCH(std::optional<std::int16_t>, value);
    QCOMPARE(::int16FromText(text), value);
}

// The two fixed texts pin down the written form. The loop alone would be content with any two
// functions that merely undo each other.
void SettingsStoreTest::everyInt16ReadsBackAsWritten()
{
    QCOMPARE(::textFromInt16(-32), QStringLiteral("-32"));
    QCOMPARE(::textFromInt16(15), QStringLiteral("15"));
    // The counter is an int because a 16-bit one could not go past 32767, and the condition would
    // then stay true for good. The loop covers all 65536 values.
    for (int n = -32768; n <= 32767; ++n) {
        const QString text = ::textFromInt16(std::int16_t(n));
        if (::int16FromText(text) != std::optional<std::int16_t>(std::int16_t(n)))
            QFAIL(qPrintable(QStringLiteral("%1 was written as \"%2\"").arg(n).arg(text)));
    }
}

// Two kinds of text count: the words True and False in any letter case, and numbers, where zero is
// false and anything else is true. Other words give no value, so the caller can fall back on its
// default.
void SettingsStoreTest::booleanFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<bool>>("value");
    const std::optional<bool> yes(true), no(false), none;
    QTest::newRow("True") << "True" << yes;
    QTest::newRow("False") << "False" << no;
    QTest::newRow("1") << "1" << yes;
    QTest::newRow("0") << "0" << no;
    // Any number other than zero is true, not just 1, so -1 and 2.5 both give true.
    QTest::newRow("-1") << "-1" << yes;
    QTest::newRow("2.5") << "2.5" << yes;
    QTest::newRow("0.0") << "0.0" << no;
    QTest::newRow("lower case") << "true" << yes;
    QTest::newRow("upper case") << "FALSE" << no;
    QTest::newRow("blanks around") << " True " << yes;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("yes") << "yes" << none;
    QTest::newRow("Truest") << "Truest" << none;
    // 1e400 is past what a double can hold. It is refused like a word and does not count as a
    // number other than zero.
    QTest::newRow("huge number") << "1e400" << none;
}

void SettingsStoreTest::booleanFromText()
{
    QFETCH(QString, text);
    QFETCH(std::optional<bool>, value);
    QCOMPARE(::booleanFromText(text), value);
}

// Reading accepts many spellings but writing uses just these two, capital letter included. The
// first two checks fix them, and the last two show that reading takes them back.
void SettingsStoreTest::booleanReadsBackAsWritten()
{
    QCOMPARE(::textFromBoolean(true), QStringLiteral("True"));
    QCOMPARE(::textFromBoolean(false), QStringLiteral("False"));
    QCOMPARE(::booleanFromText(::textFromBoolean(true)), std::optional<bool>(true));
    QCOMPARE(::booleanFromText(::textFromBoolean(false)), std::optional<bool>(false));
}

// Nothing has made the application's folder yet, so the store has to create it along with the
// file. The bytes are compared exactly: the section header comes first, with no blank line before
// it.
void SettingsStoreTest::fileFollowsTheUserConfigFolder()
{
    const QString application = freshApplication();
    {
        SettingsStore store(application, QStringLiteral("Settings"));
        store.write(QStringLiteral("Top"), QStringLiteral("300"));
    }
    QCOMPARE(readFile(application), QByteArray("[Settings]\nTop=300\n"));
}

// An absolute XDG_CONFIG_HOME comes first, then .config under an absolute HOME, then .config under
// the home folder in the user's passwd entry. Unset, empty and relative values are passed over on
// the way.
void SettingsStoreTest::settingsFile_data()
{
    QTest::addColumn<QByteArray>("configHome"); // "<unset>" for none
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("file"); // "<passwd>" stands for the passwd entry's home
    const QByteArray unset = "<unset>";
    QTest::newRow("XDG_CONFIG_HOME") << QByteArray("/c") << QByteArray("/h") << QByteArray("/c/App/App.conf");
    QTest::newRow("XDG_CONFIG_HOME unset") << unset << QByteArray("/h") << QByteArray("/h/.config/App/App.conf");
    QTest::newRow("XDG_CONFIG_HOME empty") << QByteArray("") << QByteArray("/h") << QByteArray("/h/.config/App/App.conf");
    // The XDG rules: a relative path is not one, and is ignored.
    QTest::newRow("XDG_CONFIG_HOME relative") << QByteArray("conf") << QByteArray("/h")
                                              << QByteArray("/h/.config/App/App.conf");
    // The paths are bytes and not QString here because 0xe9 and 0xff do not form UTF-8 in this
    // place. A trip through QString would replace them and name another folder.
    QTest::newRow("XDG_CONFIG_HOME not UTF-8") << QByteArray("/caf\xe9/\xff") << QByteArray("/h")
                                               << QByteArray("/caf\xe9/\xff/App/App.conf");
    QTest::newRow("HOME not UTF-8") << unset << QByteArray("/h\xe9") << QByteArray("/h\xe9/.config/App/App.conf");
    // Simply joining / and /.config would give two slashes at the front. The expected path has
    // one.
    QTest::newRow("HOME is the root") << unset << QByteArray("/") << QByteArray("/.config/App/App.conf");
    QTest::newRow("HOME unset") << unset << unset << QByteArray("<passwd>/.config/App/App.conf");
    QTest::newRow("HOME relative") << unset << QByteArray("h") << QByteArray("<passwd>/.config/App/App.conf");
    QTest::newRow("both relative") << QByteArray("c") << QByteArray("h") << QByteArray("<passwd>/.config/App/App.conf");
}

// The variables belong to the whole process, so each row changes them only for its own run and the
// guard puts them back.
void SettingsStoreTest::settingsFile()
{
    QFETCH(QByteArray, configHome);
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, file);
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    // The guard is set up before the first change, so it also runs when the comparison fails or
    // the row is skipped, both of which return early.
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_CONFIG_HOME", savedConfig);
        qputenv("HOME", savedHome);
    });
    // An unset variable and an empty one are separate rows, and setting an empty value does not
    // unset anything. That is why the marker has a branch of its own.
    const auto set = [](const char *name, const QByteArray &value) {
        if (value == "<unset>")
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("XDG_CONFIG_HOME", configHome);
    set("HOME", home);
    // The home folder differs from one user to the next, so the expected path is completed here.
    // It is looked up by the effective user id.
    if (file.startsWith("<passwd>")) {
        const passwd *entry = ::getpwuid(::geteuid());
        if (!entry)
            QSKIP("this user has no passwd entry");
        // A home of / is replaced by nothing, since the slash before .config already stands for
        // it. Otherwise the expected path would begin with two slashes.
        file.replace("<passwd>", QByteArray(entry->pw_dir) == "/" ? QByteArray() : QByteArray(entry->pw_dir));
    }
    QCOMPARE(::settingsFile(QStringLiteral("App")), std::optional<QByteArray>(file));
}

// Each row gives the bytes of a file, the key asked for and the text expected from section
// Settings. The text <default> is the fallback passed to the store, so it shows that the key was
// not found, as distinct from found but empty.
void SettingsStoreTest::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    const QByteArray none = "<no file>";
    QTest::newRow("no file") << none << "Top" << "<default>";
    QTest::newRow("empty file") << QByteArray() << "Top" << "<default>";
    QTest::newRow("no such section") << QByteArray("[Other]\nTop=5\n") << "Top" << "<default>";
    // A key above the first header belongs to no section, so it is not found in the one that
    // follows.
    QTest::newRow("key outside the section") << QByteArray("Top=5\n[Settings]\n") << "Top" << "<default>";
    QTest::newRow("no such key") << QByteArray("[Settings]\nLeft=5\n") << "Top" << "<default>";
    QTest::newRow("plain") << QByteArray("[Settings]\nTop=300\n") << "Top" << "300";
    QTest::newRow("key with a blank") << QByteArray("[Settings]\nAuto Refresh=True\n") << "Auto Refresh" << "True";
    QTest::newRow("blanks around") << QByteArray("  [ Settings ]  \n  Top  =  300  \n") << "Top" << "300";
    QTest::newRow("Windows line ends") << QByteArray("[Settings]\r\nTop=300\r\nLeft=5\r\n") << "Top" << "300";
    QTest::newRow("no final line end") << QByteArray("[Settings]\nTop=300") << "Top" << "300";
    QTest::newRow("comments") << QByteArray("; Top=1\n[Settings]\n# Top=2\nTop=3\n") << "Top" << "3";
    QTest::newRow("given twice") << QByteArray("[Settings]\nTop=1\nTop=2\n") << "Top" << "2";
    // The two blocks count as one section. The second adds Left and does not hide the Top from the
    // first.
    QTest::newRow("section given twice") << QByteArray("[Settings]\nTop=1\n[Other]\nX=1\n[Settings]\nLeft=4\n")
                                         << "Top" << "1";
    // A key that is there with nothing after the equals sign gives an empty text and not the
    // fallback.
    QTest::newRow("empty text") << QByteArray("[Settings]\nTop=\n") << "Top" << "";
    QTest::newRow("equals in the text") << QByteArray("[Settings]\nTop=a=b\n") << "Top" << "a=b";
    QTest::newRow("comma is just text") << QByteArray("[Settings]\nTop=1,2\n") << "Top" << "1,2";
    QTest::newRow("quotes are just text") << QByteArray("[Settings]\nTop=\"300\"\n") << "Top" << "\"300\"";
    // QSettings would decode a text of this form into a typed value. The store hands back the
    // characters as they stand, backslashes included.
    QTest::newRow("typed value is just text") << QByteArray("[Settings]\nTop=@Variant(\\0\\0\\0\\x2)\n")
                                              << "Top" << "@Variant(\\0\\0\\0\\x2)";
    // A header without its closing bracket still opens the section, so one missing character does
    // not lose the keys below it.
    QTest::newRow("unterminated header") << QByteArray("[Settings\nTop=7\n") << "Top" << "7";
    QTest::newRow("line without equals") << QByteArray("[Settings]\nTop\nLeft=2\n") << "Top" << "<default>";
    QTest::newRow("letter case matters") << QByteArray("[Settings]\ntop=300\n") << "Top" << "<default>";
    // If keys were looked up by section and name joined with a slash, this line would pass for Top
    // in the section Settings. The two must stay apart, and the next row checks the same for a
    // slash inside the section.
    QTest::newRow("top-level key named after the section") << QByteArray("Settings/Top=5\n[Settings]\n") << "Top"
                                                           << "<default>";
    QTest::newRow("key with a slash") << QByteArray("[Settings]\nX/Top=5\n") << "Top" << "<default>";
    QTest::newRow("UTF-8 text") << QByteArray("[Settings]\nTop=gr\xc3\xbcn\n") << "Top" << QString::fromUtf8("gr\u00fcn");
}

void SettingsStoreTest::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, text);
    const QString application = freshApplication();
    if (file != "<no file>")
        writeFile(application, file);
    // The store is const, so it can only be read from. In the row without a file, opening it must
    // not create one either.
    const SettingsStore store(application, QStringLiteral("Settings"));
    QCOMPARE(store.read(key, QStringLiteral("<default>")), text);
    // Reading alone never touches the file.
    QCOMPARE(readFile(application), file == "<no file>" ? QByteArray("<missing>") : file);
}

// The last value has an at sign, a comma and quotes, which some settings formats escape or wrap.
// Here they must reach the file unchanged and be read back the same by a second store.
void SettingsStoreTest::writeLeavesAPlainFile()
{
    const QString application = freshApplication();
    writeFile(application, "[Other]\nKept=1,2\n[Settings]\nTop=5\nLeft=9\n");
    {
        SettingsStore store(application, QStringLiteral("Settings"));
        store.write(QStringLiteral("Top"), QStringLiteral("-120"));
        store.write(QStringLiteral("Auto Refresh"), QStringLiteral("True"));
        store.write(QStringLiteral("Odd"), QStringLiteral("@x, \"y\""));
    }
    // Replaced, added and kept keys, each as plain "key=text" a person can read and edit: a
    // replaced key in its place, the new ones after the section's last key.
    QCOMPARE(readFile(application),
             QByteArray("[Other]\nKept=1,2\n[Settings]\nTop=-120\nLeft=9\nAuto Refresh=True\nOdd=@x, \"y\"\n"));
    const SettingsStore again(application, QStringLiteral("Settings"));
    QCOMPARE(again.read(QStringLiteral("Odd"), {}), QStringLiteral("@x, \"y\""));
    QCOMPARE(again.read(QStringLiteral("Top"), {}), QStringLiteral("-120"));
}

// The file is checked after each write while the store is still open. Someone reading it meanwhile
// sees both old values and not the new Top beside the old Left.
void SettingsStoreTest::writesReachTheFileTogetherWhenTheStoreCloses()
{
    const QString application = freshApplication();
    const QByteArray before = "[Settings]\nTop=1\nLeft=2\n";
    writeFile(application, before);
    {
        SettingsStore store(application, QStringLiteral("Settings"));
        store.write(QStringLiteral("Top"), QStringLiteral("10"));
        QCOMPARE(readFile(application), before);
        store.write(QStringLiteral("Left"), QStringLiteral("20"));
        QCOMPARE(readFile(application), before);
    }
    QCOMPARE(readFile(application), QByteArray("[Settings]\nTop=10\nLeft=20\n"));
}

void SettingsStoreTest::writeReplacesTheFileInsteadOfRewritingIt()
{
    // A second name for the old file still shows the old contents afterwards: the new file was
    // written elsewhere and put in place whole, so there was never a half-written file to read.
    const QString application = freshApplication();
    const QByteArray before = "[Settings]\nTop=1\n";
    writeFile(application, before);
    const QString second = m_config.filePath(application + QStringLiteral("/old"));
    // This is a hard link, so both names lead to the same file. Writing into that file would
    // change what both show, while putting a new file under the first name leaves the second with
    // the old one.
    QCOMPARE(::link(QFile::encodeName(fileOf(application)).constData(), QFile::encodeName(second).constData()), 0);
    {
        SettingsStore store(application, QStringLiteral("Settings"));
        store.write(QStringLiteral("Top"), QStringLiteral("2"));
    }
    QCOMPARE(readFile(application), QByteArray("[Settings]\nTop=2\n"));
    QFile old(second);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), before);
    // And nothing is left lying about next to it.
    QCOMPARE(QDir(m_config.filePath(application)).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{application + QStringLiteral(".conf"), QStringLiteral("old")}));
}

namespace {

// How the store was read before foreign lines were kept (the rules of every earlier version): a
// store written now must give an earlier version the same texts.
QMap<QString, QString> earlierReading(const QByteArray &bytes)
{
    // One flat map for the whole file, with names such as Settings/Top. A later line with the same
    // name replaces the earlier one, so the last of two duplicates counts.
    QMap<QString, QString> keys;
    QString section;
    // The pieces below are views into this text, so it must live as long as the loop. What goes
    // into the map is copied out with toString first.
    const QString text = QString::fromUtf8(bytes);
    for (QStringView raw : QStringView(text).split(u'\n')) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.lastIndexOf(u']');
            // For "[ Settings ]" the last bracket is at 11, so ten characters from 1 on are taken
            // and trimmed to Settings. With no closing bracket the length is -1, which means
            // everything up to the end of the line.
            section = line.mid(1, end > 0 ? end - 1 : -1).trimmed().toString();
            continue;
        }
        // The split is at the first equals sign, so Top=a=b gives the key Top and the text a=b. A
        // line such as =5 has no name and is skipped.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || line.left(equals).trimmed().isEmpty())
            continue;
        const QString key = line.left(equals).trimmed().toString();
        // A top-level Settings/Zoom and a Zoom inside the section end up under the same name here,
        // and the later line wins. A store that adds its section at the end of the file therefore
        // still gives these rules the right text.
        keys.insert(section.isEmpty() ? key : section + u'/' + key, line.mid(equals + 1).trimmed().toString());
    }
    return keys;
}

using Texts = QMap<QString, QString>;

} // namespace

// Each row holds the file before, the writes made by one store and the exact bytes expected once
// it has closed. The map hands its keys over in sorted order, so Left is written before Top
// however the row lists them.
void SettingsStoreTest::foreignLinesStayAsWritten_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Texts>("writes");
    QTest::addColumn<QByteArray>("after");
    // As every close so far has left it.
    const QByteArray today = "[Settings]\nAuto Refresh=False\nColourState=1\nHeight=3510\nLeft=600\nOnTop=False\n"
                             "ScreenCastToken=0b5c6f0e-3c43-4c8e-9a59-6f1f3b1c2d4e\nTop=300\nWidth=2445\n"
                             "X1=4\nX2=35\nY1=3\nY2=34\nZoom=15\n";
    // The same keys and texts as the file above. Writing each of them again must leave every byte
    // as it was.
    const Texts todays{{"Top", "300"}, {"Left", "600"}, {"Width", "2445"}, {"Height", "3510"}, {"X1", "4"},
                       {"Y1", "3"}, {"X2", "35"}, {"Y2", "34"}, {"Zoom", "15"}, {"OnTop", "False"},
                       {"Auto Refresh", "False"}, {"ColourState", "1"},
                       {"ScreenCastToken", "0b5c6f0e-3c43-4c8e-9a59-6f1f3b1c2d4e"}};
    Texts moved = todays;
    moved["X1"] = "5";
    moved["X2"] = "36";
    QByteArray todayMoved = today;
    todayMoved.replace("X1=4\nX2=35\n", "X1=5\nX2=36\n");
    QTest::newRow("today's store, nothing changed") << today << todays << today;
    QTest::newRow("today's store, the block moved") << today << moved << todayMoved;
    QTest::newRow("an empty file gets the section")
        << QByteArray() << Texts{{"Top", "1"}, {"Left", "2"}} << QByteArray("[Settings]\nLeft=2\nTop=1\n");
    QTest::newRow("key with a slash") << QByteArray("[Settings]\na/b=1\nTop=5\n") << Texts{{"Top", "6"}}
                                      << QByteArray("[Settings]\na/b=1\nTop=6\n");
    QTest::newRow("top-level key named after the section")
        << QByteArray("Settings/Zoom=15\n[Settings]\nZoom=3\n") << Texts{{"Zoom", "4"}}
        << QByteArray("Settings/Zoom=15\n[Settings]\nZoom=4\n");
    // The missing section goes at the end, with one blank line between it and what was there. The
    // top-level line that looks like its Zoom is left alone.
    QTest::newRow("top-level keys only") << QByteArray("Settings/Zoom=15\nx=1\n") << Texts{{"Zoom", "4"}}
                                         << QByteArray("Settings/Zoom=15\nx=1\n\n[Settings]\nZoom=4\n");
    // Reading takes the last of two duplicates, so that is the one to rewrite. Changing the first
    // would leave Top reading as 2.
    QTest::newRow("key given twice: the last one is rewritten")
        << QByteArray("[Settings]\nTop=1\nLeft=7\nTop=2\n") << Texts{{"Top", "3"}}
        << QByteArray("[Settings]\nTop=1\nLeft=7\nTop=3\n");
    // Top is written with the text it already has, so its line keeps its odd spacing. Left really
    // changes, and its line is written anew in place.
    QTest::newRow("comments, blanks and an unchanged line kept")
        << QByteArray("; mine\n[Settings]\n# note\n  Top = 5  \n\nLeft=1\n; end\n")
        << Texts{{"Top", "5"}, {"Left", "2"}}
        << QByteArray("; mine\n[Settings]\n# note\n  Top = 5  \n\nLeft=2\n; end\n");
    // The new line goes right after Top and before the blank line, so the gap between the two
    // sections stays where it was.
    QTest::newRow("new key after the section's last key")
        << QByteArray("[Settings]\nTop=1\n\n[Other]\nX=1\n") << Texts{{"Left", "2"}}
        << QByteArray("[Settings]\nTop=1\nLeft=2\n\n[Other]\nX=1\n");
    // Top is replaced where it stands, in the first block. Zoom is new and goes after the last key
    // of the last block with that name.
    QTest::newRow("section given twice")
        << QByteArray("[Settings]\nTop=1\n[Other]\nX=1\n[Settings]\nLeft=4\n") << Texts{{"Top", "2"}, {"Zoom", "1"}}
        << QByteArray("[Settings]\nTop=2\n[Other]\nX=1\n[Settings]\nLeft=4\nZoom=1\n");
    QTest::newRow("our key in another section") << QByteArray("[Other]\nTop=9\n[Settings]\nTop=1\n")
                                                << Texts{{"Top", "2"}} << QByteArray("[Other]\nTop=9\n[Settings]\nTop=2\n");
    // Lines that are neither key nor header stay put. The header without a closing bracket still
    // counts as Settings, so Top is found below it and rewritten.
    QTest::newRow("lines that make no sense")
        << QByteArray("[Settings]\nnonsense\n=5\n\xc3\xbc\n[Settings\nTop=1\n") << Texts{{"Top", "2"}}
        << QByteArray("[Settings]\nnonsense\n=5\n\xc3\xbc\n[Settings\nTop=2\n");
    // The added line takes over the file's own line ends, so the file does not end up with a
    // mixture.
    QTest::newRow("Windows line ends") << QByteArray("[Settings]\r\nTop=1\r\n") << Texts{{"Top", "2"}, {"X1", "3"}}
                                       << QByteArray("[Settings]\r\nTop=2\r\nX1=3\r\n");
    // The last line has to be ended first, or the new header would run on from X=1. The blank line
    // then follows as usual.
    QTest::newRow("no final line end") << QByteArray("[Other]\nX=1") << Texts{{"Top", "1"}}
                                       << QByteArray("[Other]\nX=1\n\n[Settings]\nTop=1\n");
    QTest::newRow("no final line end in the section") << QByteArray("[Settings]\nTop=1") << Texts{{"Left", "1"}}
                                                      << QByteArray("[Settings]\nTop=1\nLeft=1\n");
    QTest::newRow("header alone") << QByteArray("[Settings]\n") << Texts{{"Top", "1"}}
                                  << QByteArray("[Settings]\nTop=1\n");
}

// The bytes are compared first, which covers the lines the store does not own. The second loop
// then needs to look only at the keys that were written.
void SettingsStoreTest::foreignLinesStayAsWritten()
{
    QFETCH(QByteArray, before);
    QFETCH(Texts, writes);
    QFETCH(QByteArray, after);
    const QString application = freshApplication();
    writeFile(application, before);
    {
        SettingsStore store(application, QStringLiteral("Settings"));
        for (auto it = writes.cbegin(); it != writes.cend(); ++it)
            store.write(it.key(), it.value());
    }
    QCOMPARE(readFile(application), after);
    // Read back now and by the earlier rules, every key gives what was written.
    const SettingsStore again(application, QStringLiteral("Settings"));
    const Texts earlier = earlierReading(after);
    for (auto it = writes.cbegin(); it != writes.cend(); ++it) {
        QCOMPARE(again.read(it.key(), QStringLiteral("<default>")), it.value());
        QCOMPARE(earlier.value(QStringLiteral("Settings/") + it.key()), it.value());
    }
}

// The modes are octal. A file that was there before passes on its mode whatever the umask says,
// while a new one gets 0666 less the bits of the umask: with 022 that is 0644.
void SettingsStoreTest::fileKeepsItsMode_data()
{
    QTest::addColumn<int>("mode");   // of the file there before, -1 for none
    QTest::addColumn<bool>("broken"); // whether that one is set aside as not a store
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("expected");
    QTest::newRow("600 stays 600") << 0600 << false << 022 << 0600;
    QTest::newRow("640 stays 640") << 0640 << false << 022 << 0640;
    // A read-only file can still be replaced, because putting a new file under its name takes
    // write permission on the folder and not on the file.
    QTest::newRow("444 stays 444") << 0444 << false << 022 << 0444;
    // A umask of 077 would cut a newly made file to 0600, so the old mode has to be set on the
    // replacement explicitly.
    QTest::newRow("666 stays 666") << 0666 << false << 077 << 0666;
    QTest::newRow("new, umask 022") << -1 << false << 022 << 0644;
    QTest::newRow("new, umask 077") << -1 << false << 077 << 0600;
    QTest::newRow("new, umask 002") << -1 << false << 002 << 0664;
    // It may have held a screen grant: the fresh one is no more open.
    QTest::newRow("fresh after a 600 one set aside") << 0600 << true << 022 << 0600;
    // The mode comes from the file set aside in this case too. The umask alone would have given
    // 0600.
    QTest::newRow("fresh after a 644 one set aside") << 0644 << true << 077 << 0644;
}

void SettingsStoreTest::fileKeepsItsMode()
{
    QFETCH(int, mode);
    QFETCH(bool, broken);
    QFETCH(int, mask);
    QFETCH(int, expected);
    const QString application = freshApplication();
    const QByteArray name = QFile::encodeName(fileOf(application));
    std::optional<gid_t> keptGroup;
    if (mode >= 0) {
        // The byte 0xff does not occur in UTF-8, which makes the file one that the store moves
        // aside.
        writeFile(application, broken ? QByteArray("[Settings]\nTop=\xff\n") : QByteArray("[Settings]\nTop=1\n"));
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
        // A group the user is not in can only be given by root, and must stay.
        if (::geteuid() == 0 && !broken) {
            if (const struct group *nogroup = ::getgrnam("nogroup")) {
                // An owner of -1 leaves the owner as it is, so only the group changes. The id is
                // kept for the check at the end.
                QCOMPARE(::chown(name.constData(), uid_t(-1), nogroup->gr_gid), 0);
                keptGroup = nogroup->gr_gid;
            }
        }
    }
    // The umask applies to the whole process. No check stands between this call and the one that
    // restores it, since a failed check would return and leave the mask changed for later tests.
    const mode_t before = ::umask(mode_t(mask));
    {
        SettingsStore store(application, QStringLiteral("Settings"));
        store.write(QStringLiteral("Top"), QStringLiteral("2"));
    }
    ::umask(before);
    struct stat status = {};
    QCOMPARE(::stat(name.constData(), &status), 0);
    // The mask keeps the permission bits and the three special ones above them, and drops the file
    // type that st_mode also carries.
    QCOMPARE(int(status.st_mode & 07777), expected);
    QCOMPARE(status.st_uid, ::geteuid());
    if (keptGroup)
        QCOMPARE(status.st_gid, *keptGroup);
    QCOMPARE(SettingsStore(application, QStringLiteral("Settings")).read(QStringLiteral("Top"), {}),
             QStringLiteral("2"));
}

// Putting a new file under the link's own name would replace the link and leave the real file old.
// The store therefore has to find the target first and do the replacing in that folder.
void SettingsStoreTest::linkedStoreIsWrittenThrough()
{
    // A dotfile manager's link: the file it points at, in a folder of its own, is replaced there;
    // the link stays a link, to the same file, and nothing is left lying about in either folder.
    const QString application = freshApplication();
    QTemporaryDir dotfiles;
    QVERIFY(dotfiles.isValid());
    const QByteArray target = QFile::encodeName(dotfiles.filePath(QStringLiteral("specklet.conf")));
    {
        QFile file(dotfiles.filePath(QStringLiteral("specklet.conf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# kept\n[Settings]\nTop=1\n");
    }
    QCOMPARE(::chmod(target.constData(), 0640), 0);
    QVERIFY(QDir().mkpath(m_config.filePath(application)));
    // A relative link is resolved from the folder that holds it and not from the working
    // directory, so its text is worked out from the application's folder.
    const QByteArray link = QFile::encodeName(fileOf(application));
    // Relative, as such links often are.
    QCOMPARE(::symlink(QFile::encodeName(QDir(m_config.filePath(application)).relativeFilePath(QFile::decodeName(target)))
                           .constData(),
                       link.constData()),
             0);
    {
        SettingsStore store(application, QStringLiteral("Settings"));
        QCOMPARE(store.read(QStringLiteral("Top"), {}), QStringLiteral("1"));
        store.write(QStringLiteral("Top"), QStringLiteral("2"));
    }
    QCOMPARE(QFileInfo(QFile::decodeName(link)).isSymLink(), true);
    QCOMPARE(QFile::encodeName(QFileInfo(QFile::decodeName(link)).canonicalFilePath()), target);
    QFile file(QFile::decodeName(target));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("# kept\n[Settings]\nTop=2\n"));
    struct stat status = {};
    QCOMPARE(::stat(target.constData(), &status), 0);
    QCOMPARE(int(status.st_mode & 07777), 0640);
    // Hidden entries are listed as well, so a temporary file left with a leading dot would be
    // noticed.
    QCOMPARE(QDir(dotfiles.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("specklet.conf")});
    // Qt lists a link that points at nothing only when System is asked for, so a dangling one left
    // here would show up too.
    QCOMPARE(QDir(m_config.filePath(application)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
             QStringList{application + QStringLiteral(".conf")});
}

// The close is all or nothing. Changing Top from 1 to 2 would fit, but the line for Auto Refresh
// adds 19 bytes, so neither change reaches the file.
void SettingsStoreTest::storeNeverGrowsPastTheLimit()
{
    // A file at the size limit is a store, but the keys a close adds would take it past: the old
    // file stays as it was rather than one that the next start would set aside.
    const QString application = freshApplication();
    QByteArray file = "[Settings]\nTop=1\n; ";
    // The filler leaves one byte for the line end, which brings the file to exactly MaxFileSize.
    // It follows a semicolon, so it is a comment and holds no key.
    file += QByteArray(SettingsStore::MaxFileSize - file.size() - 1, 'x') + '\n';
    writeFile(application, file);
    {
        SettingsStore store(application, QStringLiteral("Settings"));
        QCOMPARE(store.read(QStringLiteral("Top"), {}), QStringLiteral("1"));
        store.write(QStringLiteral("Top"), QStringLiteral("2"));
        store.write(QStringLiteral("Auto Refresh"), QStringLiteral("False"));
    }
    QCOMPARE(readFile(application), file);
}

// The rows do not say whether a file is kept or set aside. Either will do, as long as the store
// opens and later gives back what was written.
void SettingsStoreTest::rubbishStillOpensAndTakesWrites_data()
{
    QTest::addColumn<QByteArray>("file");
    // Fixed seeds give the same bytes on every run, so a row that fails can be repeated.
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u}) {
        QRandomGenerator random(seed);
        QByteArray bytes(4096, '\0');
        for (char &b : bytes)
            b = char(random.bounded(256));
        QTest::addRow("random bytes, seed %u", seed) << bytes;
        // Random bytes inside a section that holds a key with a random text.
        QTest::addRow("random section, seed %u", seed)
            << QByteArray("[Settings]\nTop=" + bytes.left(64) + "\n" + bytes.mid(64, 512));
    }
    // The length is passed explicitly because a QByteArray made from the bare pointer would stop
    // at the first NUL. One is taken off for the terminator that sizeof counts.
    static const char nul[] = "[Settings]\nTop=1\0\0\0\nLeft\0=2\n";
    QTest::newRow("nul bytes") << QByteArray(nul, sizeof nul - 1);
    // Long, but with room left for the keys under the size limit.
    QTest::newRow("one very long line") << QByteArray((1 << 20) - 1024, 'x');
    QTest::newRow("only headers") << QByteArray("[[[]]]\n[\n]\n[Settings]]]\n");
    QTest::newRow("invalid UTF-8") << QByteArray("[Settings]\nTop=\xff\xfe\xc3\n\xc3\x28=1\n");
}

void SettingsStoreTest::rubbishStillOpensAndTakesWrites()
{
    QFETCH(QByteArray, file);
    const QString application = freshApplication();
    writeFile(application, file);
    {
        SettingsStore store(application, QStringLiteral("Settings"));
        (void)store.read(QStringLiteral("Top"), QStringLiteral("0"));
        store.write(QStringLiteral("Top"), QStringLiteral("300"));
        store.write(QStringLiteral("Auto Refresh"), QStringLiteral("False"));
    }
    // A second store has only the file to go by, so these texts show what the close really saved.
    const SettingsStore again(application, QStringLiteral("Settings"));
    QCOMPARE(again.read(QStringLiteral("Top"), {}), QStringLiteral("300"));
    QCOMPARE(again.read(QStringLiteral("Auto Refresh"), {}), QStringLiteral("False"));
}

void SettingsStoreTest::onlyWhatCannotBeAStoreIsSetAside_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("setAside");
    // Whether dated names are taken already by files set aside before, this second and the next few.
    QTest::addColumn<bool>("namesTaken");
    const QByteArray store = "[Settings]\nTop=300\n";
    QByteArray largest = store;
    // Adds comment lines of at most 73 bytes until the limit is reached. With fewer than three
    // bytes to go the count of x is below zero and gives none, so the last line overshoots by a
    // byte or two, which the truncate below cuts off.
    while (largest.size() < SettingsStore::MaxFileSize)
        largest += "; " + QByteArray(std::min<qsizetype>(70, SettingsStore::MaxFileSize - largest.size() - 3), 'x') + '\n';
    largest.truncate(SettingsStore::MaxFileSize);
    QTest::newRow("text at the size limit: kept") << largest << false << false;
    QTest::newRow("one byte over: set aside") << largest + 'x' << true << false;
    // A NUL is valid UTF-8, so the encoding check alone would let it pass. It has to be looked for
    // separately.
    QTest::newRow("a NUL byte: set aside") << store + '\0' << true << false;
    QTest::newRow("not UTF-8: set aside") << store + "Left=\xff\n" << true << false;
    // 0xc3 announces a two-byte character, but 0x28 cannot be its second byte. The last column
    // makes the test take the dated names beforehand.
    QTest::newRow("not UTF-8, dated names taken: set aside beside them") << store + "\xc3\x28\n" << true << true;
}

void SettingsStoreTest::onlyWhatCannotBeAStoreIsSetAside()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, setAside);
    QFETCH(bool, namesTaken);
    const QString application = freshApplication();
    writeFile(application, file);
    QDir folder(m_config.filePath(application));
    QStringList before = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (namesTaken) {
        const QDateTime now = QDateTime::currentDateTime();
        // The store reads the clock itself a little later than this test does. Seven names, from
        // one second back to five ahead, make sure that the one it tries first is taken.
        for (int second = -1; second <= 5; ++second) {
            const QString name = application + QStringLiteral(".conf.broken-")
                + now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss"));
            QFile earlier(folder.filePath(name));
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("set aside before");
            // The new names join the earlier listing so that they do not count as added further
            // down. This leaves the list unsorted, which does no harm because the rows that
            // compare it in order take no names.
            before.append(name);
        }
    }

    // Nothing is written in this test, so opening alone has to move the file aside.
    const SettingsStore store(application, QStringLiteral("Settings"));
    QCOMPARE(store.read(QStringLiteral("Top"), QStringLiteral("none")),
             setAside ? QStringLiteral("none") : QStringLiteral("300"));
    const QStringList after = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (!setAside) {
        QCOMPARE(after, before);
        QCOMPARE(readFile(application), file);
        return;
    }
    // The store is gone from its place, and the file is whole under a name of its own; none that
    // was set aside before is overwritten.
    QStringList added;
    // What the second listing has beyond the first is what the store added. It must be a single
    // file.
    for (const QString &name : after)
        if (!before.contains(name))
            added.append(name);
    QCOMPARE(added.size(), 1);
    QVERIFY(!after.contains(application + QStringLiteral(".conf")));
    QVERIFY2(added.first().startsWith(application + QStringLiteral(".conf.broken-")), qPrintable(added.first()));
    // A dated name ends in a dash and six digits, so it cannot end in -2 by chance. That ending
    // appears only when the plain dated name was taken.
    QCOMPARE(added.first().endsWith(QLatin1String("-2")), namesTaken);
    QFile aside(folder.filePath(added.first()));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), file);
    // The earlier listing also holds the store's own file, which has been moved by now, so only
    // the files set aside before are opened.
    for (const QString &name : before) {
        if (name.contains(QLatin1String(".broken-"))) {
            QFile earlier(folder.filePath(name));
            QVERIFY(earlier.open(QIODevice::ReadOnly));
            QCOMPARE(earlier.readAll(), QByteArray("set aside before"));
        }
    }
}

void SettingsStoreTest::rootKeepsAUsersFolderTheUsers_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("the program's folder made too") << false;
    QTest::newRow("the program's folder there already") << true;
}

void SettingsStoreTest::rootKeepsAUsersFolderTheUsers()
{
    // Root started with a user's HOME (sudo keeping it): what it makes there is the user's, or the
    // user's own runs could never again save their settings. (Root's next run there leaves that
    // file alone, as it does any other user's.)
    QFETCH(bool, folderExists);
    if (::geteuid() != 0)
        QSKIP("only root makes files in another user's folder");
    const passwd *nobody = ::getpwnam("nobody");
    QVERIFY(nobody);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray config = QFile::encodeName(home.filePath(QStringLiteral(".config")));
    QCOMPARE(::mkdir(config.constData(), 0755), 0);
    // Only .config is given to nobody, while the folder above it stays root's. The new folder and
    // file must follow the owner of the folder they are made in.
    QCOMPARE(::chown(config.constData(), nobody->pw_uid, nobody->pw_gid), 0);
    const QString application = freshApplication();
    const QByteArray folder = config + '/' + QFile::encodeName(application);
    if (folderExists) {
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        QCOMPARE(::chown(folder.constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    // The guard puts the shared folder back even when a check fails, since the tests that follow
    // expect it.
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", before); });
    qputenv("XDG_CONFIG_HOME", config);
    {
        SettingsStore store(application, QStringLiteral("Settings"));
        store.write(QStringLiteral("Top"), QStringLiteral("300"));
    }
    const QByteArray file = folder + '/' + QFile::encodeName(application) + ".conf";
    // The folder and the file are both checked. A file of the user's in a folder of root's would
    // still keep that user from replacing it.
    for (const QByteArray &name : {folder, file}) {
        struct stat status = {};
        QVERIFY2(::stat(name.constData(), &status) == 0, name.constData());
        QCOMPARE(status.st_uid, nobody->pw_uid);
        QCOMPARE(status.st_gid, nobody->pw_gid);
    }
    QCOMPARE(QDir(QFile::decodeName(folder)).entryList(QDir::Files | QDir::Hidden),
             QStringList{application + QStringLiteral(".conf")});
    QFile written(QFile::decodeName(file));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("[Settings]\nTop=300\n"));
}

// The test plays both sides. This thread keeps making the folder as root, the other keeps swapping
// it for a link to a file of root's, and after each round that file must still belong to root.
void SettingsStoreTest::rootHandsOverNoLinkPutInTheNewFoldersPlace()
{
    // Root making its folder in a user's: between the folder's making and its handing over, that
    // user may move it away and put a link in its place; handed over by name, whatever the link
    // points at (a file of root's, such as the password database) would become the user's. Made
    // again and again while another thread does just that, as fast as it can.
    if (::geteuid() != 0)
        QSKIP("only root makes folders in another user's folder");
    const passwd *nobody = ::getpwnam("nobody");
    QVERIFY(nobody);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray victim = QFile::encodeName(dir.filePath(QStringLiteral("root's")));
    QFile made(QFile::decodeName(victim));
    QVERIFY(made.open(QIODevice::WriteOnly));
    made.close();
    const QByteArray users = QFile::encodeName(dir.filePath(QStringLiteral("user's")));
    QCOMPARE(::mkdir(users.constData(), 0755), 0);
    QCOMPARE(::chown(users.constData(), nobody->pw_uid, nobody->pw_gid), 0);
    const QByteArray folder = users + "/Specklet";
    const QByteArray aside = users + "/moved";

    // Both are shared by the two threads, so they are atomic. The first ends the loop, and the
    // second counts the links really put in place.
    std::atomic<bool> done{false};
    std::atomic<int> swapped{0};
    std::thread user([&] {
        while (!done.load()) {
            struct stat status = {};
            // lstat looks at the name itself, so a link from the last round is not taken for the
            // folder. Following it would lead to the file it points at.
            if (::lstat(folder.constData(), &status) == 0 && S_ISDIR(status.st_mode)
                && ::rename(folder.constData(), aside.constData()) == 0) {
                if (::symlink(victim.constData(), folder.constData()) == 0)
                    ++swapped;
                ::rmdir(aside.constData());
            }
        }
    });
    // The thread uses the locals above by reference, so it has to end before they go. A
    // std::thread destroyed while still joinable would also end the program, and a failed check
    // below returns early.
    const auto stop = qScopeGuard([&] {
        done = true;
        user.join();
    });
    // A failed stat gives an id that is not root's, so a vanished file fails the comparison as
    // well.
    const auto victimOwner = [&] {
        struct stat status = {};
        return ::stat(victim.constData(), &status) == 0 ? status.st_uid : uid_t(-1);
    };
    // The swap lands between the two steps now and then; a few thousand makings give it many
    // chances.
    QDeadlineTimer deadline(2000);
    // Both limits hold: at most 20000 rounds and about two seconds, so a slow machine does not
    // hold up the run.
    for (int i = 0; i < 20000 && !deadline.hasExpired(); ++i) {
        // Whatever the last round left has to go, or there would be no folder to make. A link goes
        // with unlink, and a real folder needs rmdir. The result of makeFolders is ignored because
        // a swap may rightly make it fail.
        if (::unlink(folder.constData()) != 0)
            ::rmdir(folder.constData());
        (void)safefile::makeFolders(folder);
        QCOMPARE(victimOwner(), uid_t(0));
    }
    // Without a single swap the checks above would have passed for nothing, so at least one must
    // have happened.
    QVERIFY(swapped > 0);
}

// This main function needs no display, since nothing here uses a window. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settingsstore.moc"
