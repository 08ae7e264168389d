// Logs to the file appender from a static destructor that runs after the
// log manager's own statics would have gone.
#include <rvk/core/dlogmanager.h>

#include <QCoreApplication>
#include <QtGlobal>

namespace {

struct LogsAtExit
{
    ~LogsAtExit() { qWarning("logged at exit"); }
} g_logsAtExit;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        Rvk::Core::DLogManager::setLogFilePath(QString::fromLocal8Bit(argv[1]));
    Rvk::Core::DLogManager::registerFileAppender();
    qWarning("logged in main");
    return 0;
}
