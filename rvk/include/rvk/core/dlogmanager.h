#pragma once

#include <QString>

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

    // Drops every appender and gives Qt back its own message handler.
    static void reset();
};

} // namespace Core
} // namespace Rvk
