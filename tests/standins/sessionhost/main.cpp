// The session service manager's part for a whole session: loads the session
// plug-in, registers it on the session bus and keeps it running until
// SIGTERM or SIGINT, then unregisters and unloads it.
#include "sessionhost.h"

#include "app/quitonsignal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLoggingCategory>

#include <cstdio>

namespace {

const char kPluginCategory[] = "com.orvane.ware-loft.session-daemon";
const char kPluginService[] = "com.orvane.wareloft.daemon";

QLoggingCategory::CategoryFilter s_otherFilter = nullptr;

// The plug-in's lines from debug up, whatever the logging rules say of the
// others: its wake-up is a debug line.
void showPluginLog(QLoggingCategory *category)
{
    if (s_otherFilter)
        s_otherFilter(category);
    if (qstrcmp(category->categoryName(), kPluginCategory) != 0)
        return;
    for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
        category->setEnabled(type, true);
}

void fail(const QString &why)
{
    std::fprintf(stderr, "wareloft-standin-sessionhost: %s\n", qPrintable(why));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-sessionhost"));
    s_otherFilter = QLoggingCategory::installFilter(&showPluginLog);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs the session plug-in on the session bus until SIGTERM or SIGINT."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("plugin"),
                                 QStringLiteral("The plug-in's shared object (default: %1).")
                                     .arg(SessionHost::defaultPluginFile()),
                                 QStringLiteral("[plugin]"));
    parser.process(app);
    if (parser.positionalArguments().size() > 1) {
        fail(QStringLiteral("one plug-in file at most"));
        return 2;
    }

    SessionHost host(parser.positionalArguments().value(0));
    if (!host.load()) {
        fail(host.errorString());
        return 1;
    }
    const QuitOnSignal quitOnSignal;
    // No connection name: the plug-in claims its bus name on the session bus itself.
    host.registerPlugin();
    QDBusConnection bus = QDBusConnection::sessionBus();
    const bool owned = bus.isConnected()
        && bus.interface()->serviceOwner(QString::fromLatin1(kPluginService)).value() == bus.baseService();
    int result = 0;
    if (owned) {
        result = QCoreApplication::exec();
    } else {
        fail(QStringLiteral("the plug-in does not own %1 on the session bus").arg(QString::fromLatin1(kPluginService)));
        result = 1;
    }
    host.unregisterPlugin();
    if (!host.unload()) {
        fail(host.errorString());
        return 1;
    }
    return result;
}
