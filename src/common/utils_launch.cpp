/*
 * Starts desktop entries over D-Bus. Both public functions pack their arguments into a
 * LaunchRequest for launch(), which refuses a missing desktop file and then asks, without waiting,
 * whether the application manager can be activated. The answer runs launchNow(), which prefers the
 * application manager's object for the entry and falls back to the start manager when the service
 * or a usable object path is lacking. The caller gets no result: a refused launch shows only in
 * the log.
 */
#include "common/logging.h"
#include "common/utils.h"

#include <rvk/core/ddbussender.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QVariantMap>

namespace {

constexpr char kApplicationManagerService[] = "org.kelvaro.ApplicationManager1";
constexpr char kApplicationInterface[] = "org.kelvaro.ApplicationManager1.Application";
constexpr char kStartManagerService[] = "com.orvane.SessionManager";
constexpr char kStartManagerPath[] = "/com/orvane/StartManager";
constexpr char kStartManagerInterface[] = "com.orvane.StartManager";

// The D-Bus object path grammar: "/" or "/" separated non-empty elements of
// [A-Za-z0-9_], without a trailing slash.
bool isValidObjectPath(const QString &path)
{
    // The root is the one path that may end in a slash, so it has to be accepted before the
    // trailing-slash test.
    if (path == QLatin1String("/"))
        return true;
    if (!path.startsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('/')))
        return false;
    // mid(1) drops the leading slash, which would otherwise give an empty first element.
    // "/org/foo" splits into "org" and "foo", while "/a//b" yields an empty element and is refused
    // in the loop.
    const QStringList elements = path.mid(1).split(QLatin1Char('/'));
    for (const QString &element : elements) {
        if (element.isEmpty())
            return false;
        // Plain ASCII ranges, because QChar::isLetterOrNumber() would also accept letters such as
        // "é" that the grammar forbids.
        for (const QChar c : element) {
            const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
            if (!allowed)
                return false;
        }
    }
    return true;
}

bool desktopFileExists(const QString &desktopFilePath)
{
    if (QFileInfo::exists(desktopFilePath))
        return true;
    qCWarning(logMain()).noquote() << desktopFilePath << "not existed, abort launch";
    return false;
}

Rvk::Core::DDBusSender startManager()
{
    return Rvk::Core::DDBusSender()
        .service(QLatin1String(kStartManagerService))
        .path(QLatin1String(kStartManagerPath))
        .interface(QLatin1String(kStartManagerInterface));
}

// The application manager's object of the entry, or empty (with a warning)
// when the entry has none we could call; the caller then uses the start manager.
QString applicationObjectPath(const QString &desktopFilePath)
{
    const QString objectPath = Utils::parseDBusObjectPathFromDesktopFilePath(desktopFilePath);
    qCDebug(logMain()).noquote() << "Parse D-Bus object path from desktop path:" << objectPath;
    // An empty path fails this test too, having no leading slash, so callers need to check only
    // for an empty result.
    if (isValidObjectPath(objectPath))
        return objectPath;
    qCWarning(logMain()).noquote() << "Invalid D-Bus object path:" << objectPath;
    return QString();
}

// Fire and forget: no reply is read.
void launchThroughApplicationManager(const QString &objectPath, const QStringList &fields)
{
    // D-Bus arguments are matched by position and type, so the empty string and the empty map are
    // sent along with the fields.
    Rvk::Core::DDBusSender()
        .service(QLatin1String(kApplicationManagerService))
        .path(objectPath)
        .interface(QLatin1String(kApplicationInterface))
        .method(QStringLiteral("Launch"))
        .arg(QString())
        .arg(fields)
        .arg(QVariantMap())
        .call();
}

// One launch: the entry and, for the parameter form, its fields.
struct LaunchRequest
{
    QString desktopFilePath;
    QStringList fields;
    // Kept apart from the list because the parameter form may carry an empty one; it decides
    // between Launch and LaunchApp on the start manager.
    bool withFields = false;
};

void launchNow(const LaunchRequest &request, bool applicationManagerAvailable)
{
    if (applicationManagerAvailable) {
        const QString objectPath = applicationObjectPath(request.desktopFilePath);
        if (!objectPath.isEmpty()) {
            launchThroughApplicationManager(objectPath, request.fields);
            return;
        }
    }
    // Reached when the application manager is unavailable or the entry gave no valid object path.
    if (!request.withFields) {
        startManager().method(QStringLiteral("Launch")).arg(request.desktopFilePath).call();
        return;
    }
    startManager()
        .method(QStringLiteral("LaunchApp"))
        .arg(request.desktopFilePath)
        .arg(qint32(0))
        .arg(request.fields)
        .call();
}

// Asks the session bus for its activatable names and launches from the
// answer, on the application's thread; nothing waits, here or there.
void launch(const LaunchRequest &request)
{
    if (!desktopFileExists(request.desktopFilePath))
        return;
    if (request.withFields)
        qCDebug(logMain()).noquote() << QStringLiteral("Launch desktop path: %1, fields:").arg(request.desktopFilePath)
                                     << request.fields;
    else
        qCDebug(logMain()).noquote() << "Launch desktop path:" << request.desktopFilePath;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        qCWarning(logMain()).noquote() << "No application to launch" << request.desktopFilePath << "from";
        return;
    }
    // The lambda copies the request, since the answer may arrive after launch() has returned and
    // its reference parameter is gone.
    Utils::checkDBusServiceAvailable(QLatin1String(kApplicationManagerService), false, app,
                                     [request](bool available) { launchNow(request, available); });
}

} // namespace

void Utils::openApplication(const QString &desktopFilePath)
{
    launch({desktopFilePath, {}, false});
}

void Utils::openApplicationWithPara(const QString &desktopFilePath, const QStringList &fields)
{
    launch({desktopFilePath, fields, true});
}
