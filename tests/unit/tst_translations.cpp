// SPDX-License-Identifier: MIT
// The window's texts in the user's language. This program runs once under LANG=de_DE.UTF-8 and
// once under LANG=C (tests/CMakeLists.txt), loads the catalogues as the program does and reads
// what the window shows: German in the first run, the English source texts in the second.
#include "controls.h"
#include "fabout.h"
#include "fmain.h"
#include "label.h"
#include "startup.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using testsupport::control;

class TranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void texts_data();
    void texts();
    void settingsFileIsTheSameInEveryLanguage();

private:
    QTemporaryDir m_config;
    bool m_german = false;
};

void TranslationsTest::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    const QByteArray lang = qgetenv("LANG");
    QVERIFY2(lang == "C" || lang == "de_DE.UTF-8", "run with LANG=C or LANG=de_DE.UTF-8");
    m_german = lang.startsWith("de");
    startup::loadTranslations(*QCoreApplication::instance());
}

void TranslationsTest::texts_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::newRow("File menu") << "mnuFile" << "&File" << "&Datei";
    QTest::newRow("Copy zoomed icon") << "mnuCopyZoom" << "&Copy zoomed icon" << "&Vergrößertes Symbol kopieren";
    QTest::newRow("Auto Refresh") << "mnuAutoRefresh" << "&Auto Refresh" << "&Automatisch aktualisieren";
    QTest::newRow("About menu") << "mnuAbout" << "&About" << "&Info";
    QTest::newRow("readout at start") << "lColour" << "RGB(Red,Green,Blue)" << "RGB(Rot,Grün,Blau)";
    // Picked from a table of untranslated texts when the copy happens.
    QTest::newRow("readout after a copy") << "lColour copied" << "HEX Copied to cliboard" << "HEX kopiert";
    QTest::newRow("About box title") << "fAbout" << "About" << "Info";
    QTest::newRow("About box button") << "bOk" << "&Ok" << "&OK";
    // Qt's own texts come from Qt's catalogue.
    QTest::newRow("standard button") << "Cancel" << "Cancel" << "Abbrechen";
}

void TranslationsTest::texts()
{
    QFETCH(QString, part);
    QFETCH(QString, english);
    QFETCH(QString, german);
    fMain window;
    QString text;
    if (part.startsWith(QLatin1String("mnu"))) {
        if (auto *menu = window.findChild<QMenu *>(part))
            text = menu->title();
        else
            text = control<QAction>(window, qPrintable(part))->text();
    } else if (part == QLatin1String("lColour")) {
        text = control<Label>(window, "lColour")->caption();
    } else if (part == QLatin1String("lColour copied")) {
        testsupport::selectColourFormat(window, 1);
        window.pView_MouseDown(1, 0, 10, 10);
        text = control<Label>(window, "lColour")->caption();
    } else if (part == QLatin1String("fAbout")) {
        text = fAbout().windowTitle();
    } else if (part == QLatin1String("bOk")) {
        text = fAbout().bOk->text();
    } else {
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        text = buttons.button(QDialogButtonBox::Cancel)->text();
    }
    QCOMPARE(text, m_german ? german : english);
}

void TranslationsTest::settingsFileIsTheSameInEveryLanguage()
{
    // The file is read back in whatever language the next run has: its words and numbers are
    // the same in all of them.
    {
        fMain window;
        window.close();
    }
    QFile file(m_config.filePath(QStringLiteral("Specklet/Specklet.conf")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const char *line : {"Auto Refresh=False\n", "OnTop=False\n", "X1=-32\n"})
        QVERIFY2(text.contains(line), text.constData());
    // Sizes in twips with a decimal point, never a comma, whatever the locale writes numbers with.
    const QRegularExpression size(QStringLiteral("^Width=-?[0-9]+(\\.[0-9]+)?$"),
                                  QRegularExpression::MultilineOption);
    QVERIFY2(size.match(QString::fromLatin1(text)).hasMatch(), text.constData());
}

QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
