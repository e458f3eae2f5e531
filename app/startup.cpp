// SPDX-License-Identifier: MIT
#include "startup.h"

#include "assets.h"
#include "displaycheck.h"
#include "fmain.h"
#include "runguard.h"

#include <QApplication>
#include <QByteArrayView>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <memory>

namespace startup {

namespace {

// Exit status for a command line the program does not understand, as the shell's own tools use it.
constexpr int UsageError = 2;

// The texts of the command line and of the checks before the window opens.
class Startup
{
    Q_DECLARE_TR_FUNCTIONS(Startup)
};

void printLine(std::FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
}

// Whether the command line asks for nothing but an answer, --help or --version alone. That needs
// no display, so it also answers where there is none: over a remote shell, or in a package build
// that reads the help.
bool asksOnlyForAnAnswer(int argc, char *argv[])
{
    if (argc != 2)
        return false;
    const QByteArrayView argument(argv[1]);
    return argument == "-h" || argument == "--help" || argument == "-v" || argument == "--version";
}

int usageError(const QString &problem)
{
    printLine(stderr, QStringLiteral("specklet: ") + problem);
    printLine(stderr, Startup::tr("Try 'specklet --help' for more information."));
    return UsageError;
}

} // namespace

void loadTranslations(QCoreApplication &app)
{
    const QLocale locale;
    auto *qt = new QTranslator(&app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    auto *own = new QTranslator(&app);
    if (own->load(locale, QStringLiteral("specklet"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(own);
}

int run(int argc, char *argv[])
{
    // The names the desktop knows the program by: its desktop entry, its icon and its WM_CLASS.
    // No display name: Qt would append it to every window title, the About box's too.
    QApplication::setApplicationName(QStringLiteral("specklet"));
    QApplication::setApplicationVersion(QStringLiteral(SPECKLET_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("specklet"));
    const bool answerOnly = asksOnlyForAnAnswer(argc, argv);
    if (!answerOnly && !platform::displayProblem(argc, argv).isEmpty()) {
        // Said in the user's language, which takes an application object; asked again so that it
        // comes through the catalogue.
        QCoreApplication core(argc, argv);
        loadTranslations(core);
        printLine(stderr, QStringLiteral("specklet: ") + platform::displayProblem(argc, argv));
        return 1;
    }
    // A window-system application takes Qt's own options (-platform, -display, -style and the
    // like) out of the command line; what is left is Specklet's.
    const std::unique_ptr<QCoreApplication> app = answerOnly ? std::make_unique<QCoreApplication>(argc, argv)
                                                             : std::make_unique<QApplication>(argc, argv);
    loadTranslations(*app);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        Startup::tr("Shows a 32 x 32 block of the screen enlarged and reads the colour of its pixels."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            Startup::tr("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(QCoreApplication::arguments()); // prints the help with Qt's own options and exits
    if (parser.isSet(version)) {
        printLine(stdout, QStringLiteral("specklet ") + QCoreApplication::applicationVersion());
        return 0;
    }

    if (!platform::displayCanDrawWindows()) {
        printLine(stderr, Startup::tr("specklet: this display shows its colours through a palette (8 bits "
                                      "per pixel), where Qt cannot draw a window; start the X server "
                                      "with 16 or 24 bits per pixel"));
        return 1;
    }

    QApplication::setWindowIcon(assets::mainIcon());
    fMain window;
    const RunGuard guard(window);
    window.show();
    return QApplication::exec();
}

} // namespace startup
