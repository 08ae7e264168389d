#pragma once

#include <QString>
#include <QtGlobal>

namespace Rvk {
namespace Core {

// Routes every Qt log message, with its category and source context, to the
// appenders that are registered: the console, a log file and the journal.
class DLogManager
{
public:
    DLogManager() = delete;

    static void registerConsoleAppender();
    // Appends to logFilePath(); its folder is made when missing.
    static void registerFileAppender();
    static void registerJournalAppender();

    // The log file: the given path, or <cache dir>/<app name>.log by default.
    static QString logFilePath();
    static void setLogFilePath(const QString &path);

    // The largest size of the log file, in bytes (kDefaultLogFileLimit; 0:
    // none). A line that would take the file past it first moves the file
    // to "<file>.1", in place of the one before, and starts the file anew;
    // a line longer than the limit is cut to it.
    static constexpr qint64 kDefaultLogFileLimit = 10 * 1024 * 1024;
    static void setLogFileLimit(qint64 bytes);
    static qint64 logFileLimit();
    // The rotated predecessor of the log file.
    static QString rotatedLogFilePath();

    // Drops every appender and gives Qt back its own message handler.
    static void reset();
};

} // namespace Core
} // namespace Rvk
