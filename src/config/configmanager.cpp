#include "config/configmanager.h"

#include "common/logging.h"
#include "common/logtext.h"
#include "common/pageaddress.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {

constexpr char kIniFile[] = "wareloft-config.conf";
// Room for the hash that keeps cut names distinct.
constexpr int kKeptPrefixLength = 150;

QString appConfigDir()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

bool isInside(const QString &path, const QString &dir)
{
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return cleaned.startsWith(dir + QLatin1Char('/')) && cleaned.size() > dir.size() + 1;
}

} // namespace

ConfigManager::ConfigManager(QObject *parent)
    : QObject(parent)
    , m_settings(std::make_unique<QSettings>(getWinInfoConfigPath(), QSettings::IniFormat))
{
}

ConfigManager::~ConfigManager()
{
    CSingleton<ConfigManager>::forget(this);
}

ConfigManager *ConfigManager::getInstance()
{
    return CSingleton<ConfigManager>::getInstace();
}

QSettings *ConfigManager::getSettings() const
{
    return m_settings.get();
}

QString ConfigManager::getWinInfoConfigPath()
{
    const QString dir = appConfigDir();
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + QLatin1String(kIniFile);
}

QString ConfigManager::encodePathComponent(const QString &text)
{
    // Unreserved characters stay; "/", "%", NUL and the rest are escaped.
    // "~" is escaped too: it marks a cut name below, so a short name can
    // never be written as a cut one.
    QByteArray encoded = QUrl::toPercentEncoding(text, QByteArray(), QByteArrayLiteral("~"));
    if (encoded.startsWith('.'))
        encoded = "%2E" + encoded.mid(1);
    if (encoded.size() > kMaxComponentLength) {
        QByteArray kept = encoded.left(kKeptPrefixLength);
        const int lastEscape = kept.lastIndexOf('%');
        if (lastEscape >= 0 && lastEscape > kept.size() - 3)
            kept.truncate(lastEscape);
        encoded = kept + '~' + QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex();
    }
    return QString::fromLatin1(encoded);
}

QString ConfigManager::getPageJsonPath(const QString &name, const QString &subDir)
{
    // A page kept only under an address its request would ask for.
    QString why;
    if (!PageAddress::isSafe(name, &why)) {
        qCWarning(logMain()) << "Refusing page copy:" << why;
        return {};
    }
    const QString base = appConfigDir();
    QString dir = base;
    if (!subDir.isEmpty())
        dir += QLatin1Char('/') + encodePathComponent(subDir);
    // Every "/" of the name is a folder level, also in its query; a level
    // that is empty, "." or ".." would step out of place, so such a name has
    // no copy.
    const QStringList levels = name.split(QLatin1Char('/'));
    QStringList encoded;
    for (const QString &level : levels) {
        if (level.isEmpty() || level == QLatin1String(".") || level == QLatin1String("..")) {
            qCWarning(logMain()) << "Refusing page copy outside its folder:" << LogText::cut(name)
                                 << LogText::cut(subDir);
            return {};
        }
        encoded.append(encodePathComponent(level));
    }
    const QString path = dir + QLatin1Char('/') + encoded.join(QLatin1Char('/')) + QStringLiteral(".json");
    if (!isInside(path, base)) {
        qCWarning(logMain()) << "Refusing page copy outside the config folder:" << LogText::cut(name)
                             << LogText::cut(subDir);
        return {};
    }
    if (!QDir().mkpath(dir))
        qCWarning(logMain()) << "Create dir failed:" << dir;
    return path;
}
