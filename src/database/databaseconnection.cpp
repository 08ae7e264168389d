/*
 * Gives each thread its own SQLite connections, found by a name that contains a per-thread number,
 * and keeps them on the path set for the process. openConnection() reuses a registered connection
 * or arranges its removal and creates it. Both ways end in openOn(), which checks the path, moves
 * the connection to it if needed and opens it. Threads share the path under a mutex, and a
 * connection stays with its thread.
 */
#include "database/databaseconnection.h"

#include "common/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlError>
#include <QThread>

#include <atomic>

namespace {

struct PathSetting
{
    QMutex mutex;
    QString path; // guarded by mutex
};

PathSetting &pathSetting()
{
    static PathSetting setting;
    return setting;
}

// Counts threads as they first ask, so no two threads of the run share one.
quint64 currentThreadId()
{
    static std::atomic<quint64> lastId{0};
    // Initialised once per thread: the first thread to ask gets 1, the next 2, and later calls on
    // a thread repeat its number.
    thread_local const quint64 id = ++lastId;
    return id;
}

// A file on disk: not a resource (":/..."), nor SQLite's ":memory:", nor a
// path that depends on the working folder.
bool usablePath(const QString &path)
{
    // Qt counts resource paths such as ":/x" as absolute, so the leading colon needs a test of its
    // own.
    return QDir::isAbsolutePath(path) && !path.startsWith(QLatin1Char(':'));
}

// Opens `db` on the database file of `config`, creating its folder first.
bool openOn(QSqlDatabase &db, const DatabaseConnectionConfig &config)
{
    if (!usablePath(config.databaseName)) {
        qCWarning(logMain()).noquote() << QStringLiteral("Create connection error: no database file for %1")
                                              .arg(db.connectionName());
        return false;
    }
    // A new name takes effect only when the connection is opened, so an open one is closed first.
    // A fresh connection has an empty name and gets its file here too.
    if (db.databaseName() != config.databaseName) {
        db.close();
        db.setDatabaseName(config.databaseName);
    }
    if (db.isOpen())
        return true;
    const QDir folder = QFileInfo(config.databaseName).absoluteDir();
    // A failure here is just logged, because opening the file then fails as well and decides the
    // result.
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        qCWarning(logMain()) << "Create database folder failed:" << folder.path();
    if (!db.open()) {
        qCWarning(logMain()) << "Create connection error:" << db.lastError().text();
        return false;
    }
    return true;
}

} // namespace

void DatabaseConnection::setDatabasePath(const QString &path)
{
    PathSetting &setting = pathSetting();
    const QMutexLocker locker(&setting.mutex);
    setting.path = path;
}

QString DatabaseConnection::databasePath()
{
    PathSetting &setting = pathSetting();
    const QMutexLocker locker(&setting.mutex);
    return setting.path;
}

DatabaseConnectionConfig DatabaseConnection::config()
{
    DatabaseConnectionConfig config;
    config.databaseName = databasePath();
    config.driver = QStringLiteral("QSQLITE");
    config.port = QStringLiteral("0");
    return config;
}

QString DatabaseConnection::connectionName(const QString &name)
{
    // For the first thread to ask, an empty name gives "conn_1" and the name "cache" gives
    // "conn_1_cache".
    const QString base = QStringLiteral("conn_") + QString::number(currentThreadId());
    return name.isEmpty() ? base : base + QLatin1Char('_') + name;
}

QSqlDatabase DatabaseConnection::openConnection(const QString &name)
{
    const QString fullName = connectionName(name);
    if (QSqlDatabase::contains(fullName)) {
        qCDebug(logMain()).noquote() << QStringLiteral("Connection existed: %1").arg(fullName);
        // The false keeps Qt from opening the connection here, before openOn() has compared its
        // file with the current path.
        QSqlDatabase db = QSqlDatabase::database(fullName, false);
        return openOn(db, config()) ? db : QSqlDatabase();
    }
    // This is reached just for a name not yet registered, so reopening a connection adds no second
    // handler. The handler captures the name and not the database object, because a copy still
    // held would count as in use when the connection is removed.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        // Once per run of the thread: a QThread may be started again.
        QObject::connect(
            QThread::currentThread(), &QThread::finished, app,
            [fullName]() {
                if (!QSqlDatabase::contains(fullName))
                    return;
                QSqlDatabase::removeDatabase(fullName);
                qCDebug(logMain()).noquote() << QStringLiteral("Connection deleted: %1").arg(fullName);
            },
            Qt::SingleShotConnection);
    }
    return createConnection(fullName);
}

QSqlDatabase DatabaseConnection::createConnection(const QString &fullName)
{
    const DatabaseConnectionConfig settings = config();
    // Adding a name that already exists would replace that connection, so a registered one is
    // taken up again.
    QSqlDatabase db = QSqlDatabase::contains(fullName) ? QSqlDatabase::database(fullName, false)
                                                        : QSqlDatabase::addDatabase(settings.driver, fullName);
    db.setHostName(settings.hostName);
    db.setUserName(settings.userName);
    db.setPassword(settings.password);
    bool portOk = false;
    const int port = settings.port.toInt(&portOk, 10);
    // Text that is not a number falls back to port 0, the same value that config() supplies.
    db.setPort(portOk ? port : 0);
    if (!openOn(db, settings))
        return QSqlDatabase();
    qCDebug(logMain()).noquote() << QStringLiteral("Connection created: %1").arg(fullName);
    return db;
}
