/*
 * Reads three small text files that override the client's defaults: a server address, a debug
 * switch and a login setup. The first two lie in the administrator's folder and the third in the
 * user's config folder. Each reader passes its open file to forEachTrimmedLine with a lambda that
 * keeps what it needs and says whether to go on.
 */
#include "common/systempaths.h"
#include "common/utils.h"
#include "config/config.h"
#include "config/utils_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <functional>

namespace {

constexpr char kLoginFile[] = "wareloft-login-0618.conf";

// Opens a file of the administrator's folder; false when folder or file is missing.
bool openAdminFile(const char *fixedPath, QFile &file)
{
    const QString dir = SystemPaths::resolve(QString::fromLatin1(SystemPaths::kWareLoftConfigDir));
    if (!QFileInfo(dir).isDir())
        return false;
    file.setFileName(SystemPaths::resolve(QString::fromLatin1(fixedPath)));
    return file.exists() && file.open(QIODevice::ReadOnly | QIODevice::Text);
}

// Calls `take` with each trimmed line until it returns false.
void forEachTrimmedLine(QFile &file, const std::function<bool(const QString &)> &take)
{
    QTextStream stream(&file);
    QString line;
    while (stream.readLineInto(&line)) {
        if (!take(line.trimmed()))
            return;
    }
}

} // namespace

bool Utils::checkServicesConfigFile(QString &address)
{
    QFile file;
    if (!openAdminFile(SystemPaths::kServicesConfigFile, file))
        return false;
    forEachTrimmedLine(file, [&address](const QString &line) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            return true;
        // Appends, so the caller must pass an empty string. The first line that is neither blank
        // nor a "#" comment ends the reading.
        address.append(line);
        return false;
    });
    return true;
}

bool Utils::checkOpenUrlDebug()
{
    QFile file;
    if (!openAdminFile(SystemPaths::kOpenUrlDebugFile, file))
        return false;
    bool on = false;
    forEachTrimmedLine(file, [&on](const QString &line) {
        // Each line overwrites the last answer and reading stops at the first "true", so one such
        // line anywhere switches it on. The match is case-sensitive.
        on = line == QLatin1String("true");
        return !on;
    });
    return on;
}

bool Utils::checkLoginConfigFile(LoginConfig &config)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (!QFileInfo(dir).isDir())
        return false;
    QFile file(dir + QLatin1Char('/') + QLatin1String(kLoginFile));
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    int counted = 0;
    forEachTrimmedLine(file, [&config, &counted](const QString &line) {
        if (line.isEmpty())
            return true;
        // Position decides the meaning, and blank lines do not count: the lines "ab", "", "x,y"
        // give the id "ab" and the scopes "x" and "y". A "#" line does count here.
        switch (counted++) {
        case 0: config.clientId = line; break;
        case 1: config.scopes = line.split(QLatin1Char(',')); break;
        case 2: config.address = line; break;
        default: break;
        }
        return true;
    });
    // The fields are filled as lines are read, so the caller's struct may be partly changed when
    // this is false.
    return !config.clientId.isEmpty() && !config.scopes.isEmpty() && !config.address.isEmpty();
}
