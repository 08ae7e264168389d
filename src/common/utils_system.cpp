/*
 * Answers the client's questions about the system it runs on: free disk space, D-Bus services, the
 * user's name, the date and a few process-wide flags, and prepares requests for TLS. The install
 * checks go through enoughSpaceFor() to GetDirPartitionSize(), which runs df and parses its
 * output. The user's name comes from the password database, with the lock service as fallback.
 * Shared state sits in atomics and in function-local statics, with a mutex around the date and its
 * clock.
 */
#include "common/logging.h"
#include "common/logtext.h"
#include "common/signalmanagersingleton.h"
#include "common/systempaths.h"
#include "common/toolrunner.h"
#include "common/utils.h"
#include "common/dbusendpoint.h"
#include "common/lockserviceidentity.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <limits>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// Process-wide flags behind their accessors.
std::atomic<bool> s_isYoungster{false};
std::atomic<bool> s_appIsFinished{false};
std::atomic<bool> s_filter{false};

// The last current date handed out; a QDateTime cannot be atomic.
struct CurrentDate
{
    QMutex mutex;
    QDateTime value;                  // guarded by mutex
    std::function<QDateTime()> clock; // guarded by mutex; empty: the system's
};

CurrentDate &currentDate()
{
    static CurrentDate instance;
    return instance;
}

constexpr int kDefaultTimeoutMs = 5000;
constexpr int kDfFieldCount = 6;
// Ceiling for the growing buffer in userNameOf(): 1 MiB.
constexpr size_t kMaxPasswdBuffer = 1 << 20;

struct SystemQuerySeams
{
    // A plain string without a lock, so it has to be set before another thread may measure disk
    // space.
    QString dfProgram = QStringLiteral("df");
    // Atomic, so a timeout can be changed from another thread; a query that has already read it
    // keeps the old value.
    std::atomic<int> dfTimeoutMs{kDefaultTimeoutMs};
    std::atomic<int> dbusTimeoutMs{kDefaultTimeoutMs};
};

SystemQuerySeams &seams()
{
    static SystemQuerySeams instance;
    return instance;
}


QString userNameOf(uid_t uid)
{
    // sysconf() returns -1 when the system names no size; 1024 bytes are the starting point then.
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 1024);
    passwd entry{};
    passwd *found = nullptr;
    int rc = 0;
    // ERANGE means the entry did not fit. The buffer doubles until it does or the ceiling is
    // reached, which from 1024 bytes takes ten doublings.
    while ((rc = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE
           && buffer.size() < kMaxPasswdBuffer)
        buffer.resize(buffer.size() * 2);
    // An unknown uid is no error for getpwuid_r(): it returns 0 and leaves found null, so both
    // have to be tested.
    if (rc != 0 || !found || !found->pw_name)
        return {};
    // pw_name points into the local buffer, so the text must be converted to a QString before
    // returning.
    return QString::fromLocal8Bit(found->pw_name);
}

// The data line of "df -k": exactly six fields, of which total, used and
// available are the second to fourth.
bool parseDfOutput(const QString &output, qint64 &total, qint64 &used, qint64 &available)
{
    const QStringList lines = output.split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return false;
    // simplified() folds the column padding into single spaces. "/dev/sda1 1000 400 600 40% /"
    // gives total 1000, used 400 and available 600; a mount point containing a space makes a
    // seventh field and is refused.
    const QStringList fields = lines.at(1).simplified().split(QLatin1Char(' '));
    if (fields.size() != kDfFieldCount)
        return false;
    total = fields.at(1).toLongLong();
    used = fields.at(2).toLongLong();
    available = fields.at(3).toLongLong();
    return true;
}

} // namespace

void Utils::setDfProgram(const QString &program)
{
    seams().dfProgram = program;
}

void Utils::setDfTimeoutMs(int ms)
{
    seams().dfTimeoutMs = ms;
}

void Utils::setDBusCallTimeoutMs(int ms)
{
    seams().dbusTimeoutMs = ms;
}

int Utils::dbusCallTimeoutMs()
{
    return seams().dbusTimeoutMs;
}

// The three figures are in KiB, as df -k prints them. They are written only on success; on false
// they keep what the caller put in.
bool Utils::GetDirPartitionSize(const QString &path, qint64 &total, qint64 &used, qint64 &available)
{
    // A program with a slash is run as given, a bare name is looked up in PATH, and an empty
    // result means it was not found.
    const QString configured = seams().dfProgram;
    const QString program = configured.contains(QLatin1Char('/')) ? configured
                                                                  : QStandardPaths::findExecutable(configured);
    if (program.isEmpty()) {
        qCWarning(logMain()) << "Get partition size: program not found:" << configured;
        return false;
    }
    ToolRunner::Command command;
    command.program = program;
    command.arguments = {QStringLiteral("-k"), path};
    command.timeoutMs = seams().dfTimeoutMs;
    // Asks for English messages, which matters for the logged error text; the parser goes by
    // position and skips the header line.
    command.environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
    const ToolRunner::Result df = ToolRunner::run(command);
    // Not started, timed out and failed are tested separately, so that each leaves its own message
    // in the log.
    if (!df.started) {
        qCWarning(logMain()) << "Get partition size: cannot start" << program << df.errorText;
        return false;
    }
    if (df.timedOut) {
        qCWarning(logMain()) << "Get partition size: no answer from" << program << "within" << command.timeoutMs
                             << "ms";
        return false;
    }
    if (!df.succeeded()) {
        qCCritical(logMain()) << "Get partition available size failed:" << LogText::cut(df.standardError);
        return false;
    }
    if (!parseDfOutput(QString::fromLocal8Bit(df.standardOutput), total, used, available)) {
        qCWarning(logMain()) << "Get partition size: unexpected output of" << program << "for" << path;
        return false;
    }
    return true;
}

namespace {

// The one free-space rule of every install path. A single install must
// leave more than the limit; a batch (Resume All, Install All) may leave
// exactly the limit, as the batch paths have always counted.
bool enoughSpaceFor(qint64 needKb, const QString &what, bool limitMayRemain)
{
    const QString varDir = SystemPaths::resolve(QString::fromLatin1(SystemPaths::kVarDir));
    qint64 total = 0;
    qint64 used = 0;
    qint64 available = 0;
    // A figure we cannot read says nothing about the disk: let the install
    // go on, the daemon reports a full disk itself.
    if (!QFileInfo::exists(varDir) || !Utils::GetDirPartitionSize(varDir, total, used, available)) {
        qCWarning(logMain()) << "Free space of" << varDir << "unknown, not refusing" << what;
        return true;
    }
    // All figures are in KiB. With 500 more available than kMinFreeSpaceKb, a need of 500 leaves
    // exactly the limit: a batch passes, a single install is refused. A need of 499 passes for
    // both.
    const qint64 left = available - needKb;
    if (left > Utils::kMinFreeSpaceKb || (limitMayRemain && left == Utils::kMinFreeSpaceKb))
        return true;
    qCWarning(logMain()) << "No enough space for" << what << ", available:" << available
                         << " - installedSize:" << needKb << " <=" << Utils::kMinFreeSpaceKb;
    return false;
}

} // namespace

bool Utils::isEnoughSpace(const StoreService::_AppBriefInfo &app)
{
    // The size is in bytes and the rule counts in KiB; the division drops a remainder below 1 KiB.
    return enoughSpaceFor(app.file_size / 1024, app.package_name, false);
}

bool Utils::isEnoughSpaceForAll(const QList<StoreService::_AppBriefInfo> &apps)
{
    qint64 bytes = 0;
    QStringList keys;
    for (const StoreService::_AppBriefInfo &app : apps) {
        // Summed in bytes and divided once at the end, so remainders add up: two apps of 1536
        // bytes need 3 KiB, where dividing each first would give 2.
        bytes += app.file_size;
        keys.append(app.package_name);
    }
    return enoughSpaceFor(bytes / 1024, keys.join(QLatin1Char(',')), true);
}

// The synchronous form: the caller's thread waits for the bus, with dbusCallTimeoutMs() as the
// limit. A failed query is logged here, since the return value alone does not tell it from a
// service that is not activatable.
bool Utils::checkDBusServiceAvailable(const QString &service, bool systemBus)
{
    const QDBusConnection bus = systemBus ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
    QString error;
    const bool activatable = DBusEndpoint::isActivatable(bus, service, dbusCallTimeoutMs(), &error);
    if (!error.isEmpty())
        qCWarning(logMain()) << "Failed to call ListActivatableNames:" << error;
    return activatable;
}

void Utils::checkDBusServiceAvailable(const QString &service, bool systemBus, QObject *context,
                                      std::function<void(bool available)> done)
{
    const QDBusConnection bus = systemBus ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
    // The callback takes ownership of done because it may run after this function has returned.
    // done is called after a failed query too, and without a test for empty, so callers must pass
    // a real function.
    DBusEndpoint::checkActivatable(bus, service, context,
                                   [done = std::move(done)](bool activatable, const QString &error) {
                                       if (!error.isEmpty())
                                           qCWarning(logMain()) << "Failed to call ListActivatableNames:" << error;
                                       done(activatable);
                                   });
}

void Utils::getLogname(QString &name)
{
    // The owner of the process, not the controlling terminal's login: a
    // client started by the desktop has no terminal, one started from su
    // has someone else's.
    name = userNameOf(getuid());
    // Reached when the password database has no usable entry for the process's uid.
    if (name.isEmpty())
        name = currentUserFromLockService();
}

QString Utils::currentUserFromLockService()
{
    // Whether kLockService1Name is activatable decides which service, path and interface are
    // called.
    const LockServiceForm form = lockServiceForm(checkDBusServiceAvailable(kLockService1Name, true));
    const DBusEndpoint lock(QDBusConnection::systemBus(), form.service, form.path, form.interface,
                            dbusCallTimeoutMs());
    const QDBusMessage reply = lock.call(QStringLiteral("CurrentUser"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(reply.arguments().first().toByteArray());
    // Text that does not parse gives an empty object, and a missing or non-numeric "Uid" gives -1,
    // so the range test below catches these cases together.
    const QJsonValue uid = document.object().value(QStringLiteral("Uid"));
    const qint64 id = uid.toInteger(-1);
    // Checked before the cast, which would wrap a larger number into some other user's id: with a
    // 32-bit uid_t, 4294967296 would become 0.
    if (id < 0 || id > std::numeric_limits<uid_t>::max())
        return {};
    return userNameOf(static_cast<uid_t>(id));
}

bool Utils::isEnableHttps()
{
    return true;
}

void Utils::setSslConfig(QNetworkRequest &request)
{
    // Starts from the request's own configuration so that its other settings survive. This is a
    // copy, so the changes take effect only through setSslConfiguration().
    QSslConfiguration configuration = request.sslConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    request.setSslConfiguration(configuration);
}

void Utils::setCurrentdate()
{
    // Refreshes the stored date; the returned value is not needed here.
    getCurrentdate();
}

QDateTime Utils::getCurrentdate()
{
    CurrentDate &current = currentDate();
    const QMutexLocker locker(&current.mutex);
    // The clock runs with the mutex held, so it must not call getCurrentdate() or setDateClock():
    // QMutex is not recursive and the thread would deadlock.
    current.value = current.clock ? current.clock() : QDateTime::currentDateTime();
    return current.value;
}

void Utils::setDateClock(std::function<QDateTime()> clock)
{
    CurrentDate &current = currentDate();
    const QMutexLocker locker(&current.mutex);
    // Passing an empty function brings back the system's time.
    current.clock = std::move(clock);
}

bool Utils::onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // False while no application object exists, even on the main thread.
    return app && QThread::currentThread() == app->thread();
}

void Utils::setBIsYoungster(bool value)
{
    // The release store pairs with the acquire load in the getter: a thread that sees the new
    // value also sees what was written before it. The other two flags work the same way.
    s_isYoungster.store(value, std::memory_order_release);
}

bool Utils::getBIsYoungster()
{
    return s_isYoungster.load(std::memory_order_acquire);
}

void Utils::setBAppIsFinished(bool value)
{
    s_appIsFinished.store(value, std::memory_order_release);
}

bool Utils::getBAppIsFinished()
{
    return s_appIsFinished.load(std::memory_order_acquire);
}

void Utils::setInstallFilter(bool value)
{
    s_filter.store(value, std::memory_order_release);
}

bool Utils::getInstallFilter()
{
    return s_filter.load(std::memory_order_acquire);
}
