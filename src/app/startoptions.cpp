/*
 * Reads the command line into a plain StartOptions value. parse() needs the application object to
 * exist, and startAddress() later turns the first positional argument into a page address.
 */
#include "app/startoptions.h"

#include "common/utils.h"

#include <QCommandLineParser>
#include <QCoreApplication>

QString StartOptions::startAddress() const
{
    // Further positional arguments are kept in the list but not used here.
    return positional.isEmpty() ? QString() : Utils::getUrlFromOutWebParam(positional.first());
}

StartOptions StartOptions::parse(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption background(QStringList{QStringLiteral("b"), QStringLiteral("background")},
                                        QCoreApplication::translate("QObject", "Run in background."));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QCoreApplication::translate("QObject", "Set source URL to <source>."),
                                  QStringLiteral("source"));
    parser.addOption(background);
    parser.addOption(from);
    parser.addPositionalArgument(QStringLiteral("url"),
                                 QCoreApplication::translate("QObject", "Target URL to open, optionally."));
    // Does not return for help, version or a wrong option: it prints its text and ends the
    // process.
    parser.process(app);

    StartOptions options;
    options.background = parser.isSet(background);
    // Kept apart from the value, because an absent --from and an empty one both read as an empty
    // string.
    options.hasSource = parser.isSet(from);
    options.source = parser.value(from);
    options.positional = parser.positionalArguments();
    return options;
}
