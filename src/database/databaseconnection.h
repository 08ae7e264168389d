#pragma once

#include <QSqlDatabase>
#include <QString>

// The parameters of a connection, in the order the driver takes them.
struct DatabaseConnectionConfig
{
    QString hostName;
    QString databaseName; // the database file
    QString userName;
    QString password;
    QString driver;
    QString port;
};

// One SQLite connection per thread and name, on the one database file of the
// process. A thread's connections are removed once it finishes (through the
// application object, when there is one); the main thread's live until the
// process ends. A connection may be used only on the thread it was opened on.
class DatabaseConnection
{
public:
    DatabaseConnection() = delete;

    // The database file every connection opens. Until an absolute path is
    // set, no connection opens. A connection opened on another file moves to
    // the new one the next time its thread opens it.
    static void setDatabasePath(const QString &path);
    static QString databasePath();

    // Driver "QSQLITE", port "0" and the database file; the rest empty.
    static DatabaseConnectionConfig config();

    // "conn_<thread>" or "conn_<thread>_<name>", where <thread> is unique to
    // the running thread: a thread that starts later never gets the name of
    // one that has ended, even at the same address.
    static QString connectionName(const QString &name = QString());

    // The current thread's connection of that name, opened; created on first
    // use. An invalid database when it cannot be opened.
    static QSqlDatabase openConnection(const QString &name = QString());
    // Creates and opens the connection `fullName`; an invalid database when
    // it cannot be opened (the connection stays, closed, for a later try).
    static QSqlDatabase createConnection(const QString &fullName);
};
