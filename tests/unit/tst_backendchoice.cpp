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
    QTest::addColumn<QString>("platform"); // the one backend besides Qt's that can run here, if any
    QTest::addColumn<Backend>("expected");
    QTest::addColumn<QString>("complaint"); // empty: none; otherwise a part of it

    QTest::newRow("unset, on X11") << QString() << "x11" << Backend::X11 << QString();
    QTest::newRow("unset, on Wayland") << QString() << "wayland" << Backend::Wayland << QString();
    QTest::newRow("unset, elsewhere") << QString() << "" << Backend::Qt << QString();
    QTest::newRow("x11") << "x11" << "x11" << Backend::X11 << QString();
    QTest::newRow("wayland") << "wayland" << "wayland" << Backend::Wayland << QString();
    QTest::newRow("qt on X11") << "qt" << "x11" << Backend::Qt << QString();
    QTest::newRow("qt on Wayland") << "qt" << "wayland" << Backend::Qt << QString();
    QTest::newRow("any case") << "X11" << "x11" << Backend::X11 << QString();
    QTest::newRow("x11 where it cannot run")
        << "x11" << "" << Backend::Qt << "SPECKLET_BACKEND=x11 cannot be used here; using qt";
    QTest::newRow("wayland on X11")
        << "wayland" << "x11" << Backend::X11 << "SPECKLET_BACKEND=wayland cannot be used here; using x11";
    QTest::newRow("x11 on Wayland")
        << "x11" << "wayland" << Backend::Wayland << "SPECKLET_BACKEND=x11 cannot be used here; using wayland";
    QTest::newRow("unknown, on X11")
        << "gdi" << "x11" << Backend::X11
        << "SPECKLET_BACKEND=gdi names no backend (x11, wayland, qt); using x11";
    QTest::newRow("unknown, elsewhere") << "gdi" << "" << Backend::Qt << "; using qt";
    QTest::newRow("not trimmed") << " qt" << "x11" << Backend::X11 << "names no backend";
}

void BackendChoiceTest::choice()
{
    QFETCH(QString, forced);
    QFETCH(QString, platform);
    QFETCH(Backend, expected);
    QFETCH(QString, complaint);
    const platform::BackendChoice choice = platform::chooseBackend(forced, [&](Backend backend) {
        return backendName(backend) == platform;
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
