/*
 * Routes Qt's log messages to the console, a size-limited file and syslog, in any combination.
 * Registering an output sets its state and installs one shared message handler, which formats each
 * message once and passes the line to the outputs that are switched on. All settings live in a
 * single state object under a mutex, so they can change while other threads log. The log file is
 * opened when the first line is written, not when it is registered.
 */
#include <rvk/core/dlogmanager.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <cstdio>
#include <syslog.h>

namespace Rvk {
namespace Core {
namespace {

// The settings and the open file, guarded by the mutex. There is no flag for file output: a
// non-empty filePath switches it on. A fileLimit of 0 means no limit.
struct LogState
{
    QMutex mutex;
    bool console = false;
    bool journal = false;
    QString filePath;
    QFile file;
    qint64 fileLimit = DLogManager::kDefaultLogFileLimit;
    bool installed = false;
};

LogState &state()
{
    // Never destroyed: Qt and other static destructors still log after
    // this file's statics are gone.
    static LogState *s = new LogState;
    return *s;
}

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "Debug";
    case QtInfoMsg: return "Info";
    case QtWarningMsg: return "Warning";
    case QtCriticalMsg: return "Critical";
    case QtFatalMsg: return "Fatal";
    }
    return "Debug";
}

int journalPriority(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return LOG_DEBUG;
    case QtInfoMsg: return LOG_INFO;
    case QtWarningMsg: return LOG_WARNING;
    case QtCriticalMsg: return LOG_ERR;
    case QtFatalMsg: return LOG_CRIT;
    }
    return LOG_DEBUG;
}

QString rotatedPath(const QString &path)
{
    return path + QStringLiteral(".1");
}

// Opens the file on demand and does nothing if it is open already. Appending keeps the lines of
// earlier runs; after a failure the next line tries again.
bool openFile(LogState &s)
{
    if (s.file.isOpen())
        return true;
    QDir().mkpath(QFileInfo(s.filePath).absolutePath());
    s.file.setFileName(s.filePath);
    return s.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

// Under s.mutex. The size is the file's own, not a count of ours: a second
// start of the program appends to the same file before it hands over.
void writeToFile(LogState &s, const QByteArray &line)
{
    if (!openFile(s))
        return;
    const qint64 limit = s.fileLimit;
    // A line too long for the whole limit is cut so that it fits with its newline: with a limit of
    // 10, a line of 20 bytes keeps 9.
    const QByteArray kept = limit > 0 && line.size() + 1 > limit ? line.left(qMax<qint64>(0, limit - 1)) : line;
    // The newline counts too: with a limit of 100 and 80 bytes in the file, 19 more fill it
    // exactly and 20 rotate it. An empty file is never rotated.
    if (limit > 0 && s.file.size() > 0 && s.file.size() + kept.size() + 1 > limit) {
        // As system loggers do: one predecessor, then a fresh file.
        s.file.close();
        // QFile::rename does not overwrite an existing target, so the older predecessor has to go
        // first.
        QFile::remove(rotatedPath(s.filePath));
        // If the file cannot be moved it is deleted, since reopening it for appending would let it
        // grow past the limit.
        if (!QFile::rename(s.filePath, rotatedPath(s.filePath)))
            QFile::remove(s.filePath);
        if (!openFile(s))
            return;
    }
    s.file.write(kept);
    s.file.write("\n");
    // Flushed line by line so that the last messages are out of the process before a crash; Qt
    // aborts after the handler returns from a fatal one.
    s.file.flush();
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Function and message are filled in together by the last arg call, so a "%1" inside the
    // message is not taken for a placeholder. The context pointers may be null, hence the
    // substitutes.
    const QByteArray line = QStringLiteral("%1 [%2] [%3] [%4:%5 %6] %7")
                                .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                                     QString::fromLatin1(levelName(type)),
                                     QString::fromLatin1(context.category ? context.category : "default"),
                                     QString::fromUtf8(context.file ? context.file : ""))
                                .arg(context.line)
                                .arg(QString::fromUtf8(context.function ? context.function : ""), message)
                                .toUtf8();
    LogState &s = state();
    // Taken after formatting, so threads wait only for the output itself, and their lines do not
    // mix.
    QMutexLocker locker(&s.mutex);
    if (s.console) {
        std::fprintf(stderr, "%s\n", line.constData());
        std::fflush(stderr);
    }
    if (!s.filePath.isEmpty())
        writeToFile(s, line);
    // The line is passed as an argument and not as the format, because percent signs in a message
    // would otherwise be interpreted.
    if (s.journal)
        syslog(journalPriority(type), "%s", line.constData());
}

// Call with the mutex held. Registering several outputs installs the handler once.
void install(LogState &s)
{
    if (!s.installed) {
        qInstallMessageHandler(handler);
        s.installed = true;
    }
}

QString defaultLogFile()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return dir + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral(".log");
}

} // namespace

void DLogManager::registerConsoleAppender()
{
    LogState &s = state();
    QMutexLocker locker(&s.mutex);
    s.console = true;
    install(s);
}

void DLogManager::registerFileAppender()
{
    LogState &s = state();
    QMutexLocker locker(&s.mutex);
    // A path set beforehand is kept. The default contains the application name and is fixed here,
    // so that name should be set before registering.
    if (s.filePath.isEmpty())
        s.filePath = defaultLogFile();
    install(s);
}

void DLogManager::registerJournalAppender()
{
    LogState &s = state();
    QMutexLocker locker(&s.mutex);
    s.journal = true;
    install(s);
}

QString DLogManager::logFilePath()
{
    LogState &s = state();
    QMutexLocker locker(&s.mutex);
    return s.filePath.isEmpty() ? defaultLogFile() : s.filePath;
}

// Closing the file makes the next line open the new path. With a handler installed, a non-empty
// path starts file output even without registerFileAppender, and an empty one stops it.
void DLogManager::setLogFilePath(const QString &path)
{
    LogState &s = state();
    QMutexLocker locker(&s.mutex);
    s.file.close();
    s.filePath = path;
}

void DLogManager::setLogFileLimit(qint64 bytes)
{
    LogState &s = state();
    QMutexLocker locker(&s.mutex);
    // Negative values become 0, which switches the limit off.
    s.fileLimit = qMax<qint64>(0, bytes);
}

qint64 DLogManager::logFileLimit()
{
    LogState &s = state();
    QMutexLocker locker(&s.mutex);
    return s.fileLimit;
}

QString DLogManager::rotatedLogFilePath()
{
    // No lock here: logFilePath takes it, and this mutex cannot be locked twice by one thread.
    return rotatedPath(logFilePath());
}

void DLogManager::reset()
{
    LogState &s = state();
    QMutexLocker locker(&s.mutex);
    // A null handler restores Qt's own. A message already waiting for the mutex then finds all
    // outputs off and writes nothing.
    qInstallMessageHandler(nullptr);
    s.installed = false;
    s.console = false;
    s.journal = false;
    s.file.close();
    s.filePath.clear();
    s.fileLimit = kDefaultLogFileLimit;
}

} // namespace Core
} // namespace Rvk
