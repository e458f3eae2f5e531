// SPDX-License-Identifier: MIT
// Which platform backend SPECKLET_BACKEND and the running platform choose, and what the user is told
// when the asked-for one cannot be had.
#include "backend.h"

#include <QTest>

using platform::Backend;

Q_DECLARE_METATYPE(platform::Backend)

class BackendChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
};

void BackendChoiceTest::choice_data()
{
    QTest::addColumn<QString>("forced");
    QTest::addColumn<bool>("x11Usable");
    QTest::addColumn<Backend>("expected");
    QTest::addColumn<QString>("complaint"); // empty: none; otherwise a part of it

    QTest::newRow("unset, on X11") << QString() << true << Backend::X11 << QString();
    QTest::newRow("unset, elsewhere") << QString() << false << Backend::Qt << QString();
    QTest::newRow("x11") << "x11" << true << Backend::X11 << QString();
    QTest::newRow("qt on X11") << "qt" << true << Backend::Qt << QString();
    QTest::newRow("any case") << "X11" << true << Backend::X11 << QString();
    QTest::newRow("x11 where it cannot run")
        << "x11" << false << Backend::Qt << "SPECKLET_BACKEND=x11 cannot be used here; using qt";
    QTest::newRow("unknown, on X11")
        << "gdi" << true << Backend::X11 << "SPECKLET_BACKEND=gdi names no backend (x11, qt); using x11";
    QTest::newRow("unknown, elsewhere") << "gdi" << false << Backend::Qt << "; using qt";
    QTest::newRow("not trimmed") << " qt" << true << Backend::X11 << "names no backend";
}

void BackendChoiceTest::choice()
{
    QFETCH(QString, forced);
    QFETCH(bool, x11Usable);
    QFETCH(Backend, expected);
    QFETCH(QString, complaint);
    const platform::BackendChoice choice = platform::chooseBackend(forced, [&](Backend backend) {
        return backend == Backend::X11 && x11Usable;
    });
    QCOMPARE(choice.backend, expected);
    if (complaint.isEmpty()) {
        QVERIFY2(choice.complaint.isEmpty(), qPrintable(choice.complaint));
    } else {
        QVERIFY2(choice.complaint.contains(complaint), qPrintable(choice.complaint));
        QVERIFY(!choice.complaint.contains(QLatin1Char('\n'))); // one line
    }
}

QTEST_GUILESS_MAIN(BackendChoiceTest)
#include "tst_backendchoice.moc"
