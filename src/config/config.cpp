/*
 * Chooses the server and developer portal addresses and supplies the cache folders, with built-in
 * addresses as the fallback.
 */
#include "config/config.h"
#include "config/utils_config.h"

#include "common/logging.h"
#include "common/utils.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString ensureDir(const QString &path)
{
    if (!QDir(path).exists() && !QDir().mkpath(path))
        qCCritical(logMain()) << "Create dir failed:" << path;
    return path;
}

QString appDataPath(const char *leaf)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1String(leaf);
}

} // namespace

QString Config::getServerAddress()
{
    QString address;
    // True only means that the file could be opened; with nothing but blank or "#" lines the
    // address is still empty, hence the second test.
    if (Utils::checkServicesConfigFile(address)) {
        address = address.trimmed();
        if (!address.isEmpty())
            return address;
    }
    return QString::fromLatin1(kDefaultServerAddress);
}

QString Config::getWareloftDevAddress()
{
    constexpr int kCommunityEdition = 3;
    return QString::fromLatin1(Utils::getSystemEditionForActive() == kCommunityEdition ? kCommunityDevAddress
                                                                                        : kDevAddress);
}

QString Config::getImageResourceDownloadPath()
{
    // The path is worked out once, but the folder is checked on each call, so one deleted while
    // the client runs is created again.
    static const QString path = appDataPath("/image");
    return ensureDir(path);
}

QString Config::getEmojiResourcesPath()
{
    static const QString path = appDataPath("/emoji");
    return ensureDir(path);
}
