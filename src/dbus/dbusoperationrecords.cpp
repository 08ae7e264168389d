/*
 * Turns the daemon's JSON texts into operation and history records. A record's parseJsonByteArray
 * hands the text to parseInto, which checks that it is an object and calls back the record's
 * fromJsonObject. That takes one key at a time through read, with a reader function that decides
 * which JSON forms count. An absent key leaves the field alone, while a present key of the wrong
 * type overwrites it with the reader's empty string or 0.
 */
#include "dbus/dbusoperationrecords.h"

#include "common/logging.h"
#include "common/logtext.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>

namespace {

// A number, null or any other value that is not a string gives an empty string.
QString readString(const QJsonValue &value)
{
    return value.toString();
}

// Strings, fractions and numbers outside int give 0. A present but unusable "pkgInstallMode" such
// as "1" in quotes therefore becomes 0, not the field's default of 1.
int readInt(const QJsonValue &value)
{
    return value.toInt(0);
}

// A string of a decimal integer, else 0. Sizes of 2 GiB and more are common,
// so the whole 64-bit range is kept.
qint64 readDecimalText(const QJsonValue &value)
{
    if (!value.isString())
        return 0;
    bool ok = false;
    // The whole text must be a number: "3221225472" gives 3221225472, while "3 GB" or a value
    // beyond 64 bits clears ok and gives 0.
    const qint64 number = value.toString().toLongLong(&ok, 10);
    return ok ? number : 0;
}

// A whole JSON number that fits 64 bits, else 0.
qint64 readWholeNumber(const QJsonValue &value)
{
    return value.isDouble() ? value.toInteger(0) : 0;
}

// A JSON number (a fraction is cut) or a decimal string, else 0.
qint64 readNumberOrText(const QJsonValue &value)
{
    if (value.isString())
        return readDecimalText(value);
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // Converting a double outside the qint64 range is undefined, so the limit is tested before the
    // cast below. 9.2e18 lies just under the largest qint64, about 9.223e18.
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
        return 0;
    // toInteger keeps a whole number exact even where a double would round it, as with
    // 9007199254740993. For a fraction it returns the fallback, so 10.7 becomes 10.
    return value.toInteger(static_cast<qint64>(number));
}

// The reader runs only for a key that is present, which is what keeps the defaults of absent
// fields.
template <typename Field, typename Reader>
void read(const QJsonObject &obj, const char *key, Field &field, Reader reader)
{
    const auto it = obj.constFind(QLatin1String(key));
    if (it != obj.constEnd())
        field = reader(*it);
}

// Parses `data` into `record`; a text that is not an object logs `warning`.
template <typename Record>
void parseInto(Record &record, const QByteArray &data, const char *warning)
{
    if (data.trimmed().isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(logMain()) << warning << error.errorString() << LogText::cut(data);
        return;
    }
    record.fromJsonObject(document.object());
}

} // namespace

// The reader has to match the form the daemon uses for each size: a JSON number under "totalSize"
// or a string under "packageSize" is read as 0.
void PackageOperation::fromJsonObject(const QJsonObject &obj)
{
    read(obj, "packagename", packagename, readString);
    read(obj, "pkgVer", pkgVer, readString);
    read(obj, "operation", operation, readString);
    read(obj, "name", name, readString);
    read(obj, "icon_url", icon_url, readString);
    read(obj, "downloadLink", downloadLink, readString);
    read(obj, "totalSize", totalSize, readDecimalText);
    read(obj, "downloadedSize", downloadedSize, readDecimalText);
    read(obj, "packageSize", packageSize, readWholeNumber);
    read(obj, "sh256", sh256, readString);
    read(obj, "packagemode", packagemode, readInt);
    read(obj, "isSpecificPkg", isSpecificPkg, readInt);
    read(obj, "pkgInstallMode", pkgInstallMode, readInt);
    read(obj, "channelId", channelId, readString);
    read(obj, "channelData", channelData, readString);
}

void PackageOperation::parseJsonByteArray(const QByteArray &data)
{
    parseInto(*this, data, "Parse PackageOperation failed:");
}

void HistoryInstalledPackageInfo::fromJsonObject(const QJsonObject &obj)
{
    read(obj, "packageName", packageName, readString);
    read(obj, "packageVersion", packageVersion, readString);
    read(obj, "packagePath", packagePath, readString);
    read(obj, "operation", operation, readString);
    read(obj, "time", time, readString);
    read(obj, "content", content, readString);
    read(obj, "result", result, readString);
    read(obj, "appName", appName, readString);
    read(obj, "iconUrl", iconUrl, readString);
    read(obj, "downloadLink", downloadLink, readString);
    read(obj, "appSize", appSize, readNumberOrText);
    read(obj, "packageSize", packageSize, readNumberOrText);
    read(obj, "sh256", sh256, readString);
    read(obj, "packageMode", packageMode, readInt);
    read(obj, "isSpecificPkg", isSpecificPkg, readInt);
    read(obj, "pkgInstallMode", pkgInstallMode, readInt);
    read(obj, "channelId", channelId, readString);
    // Text and map are replaced together so that they describe the same channels. With the key
    // absent both keep their values; a value that is not a string hands an empty text to the
    // parser.
    if (obj.contains(QLatin1String("channelData"))) {
        channelData = readString(obj.value(QLatin1String("channelData")));
        channelPkgMap = StoreService::_ChannelPkg::parseChannelPkgJsonStr(channelData);
    }
}

void HistoryInstalledPackageInfo::parseJsonByteArray(const QByteArray &data)
{
    parseInto(*this, data, "Parse HistoryInstalledPackageInfo failed:");
}

void registerOperationRecordMetaTypes()
{
    qRegisterMetaType<PackageOperation>("PackageOperation");
    qRegisterMetaType<QList<PackageOperation>>("QList<PackageOperation>");
    qRegisterMetaType<HistoryInstalledPackageInfo>("HistoryInstalledPackageInfo");
    qRegisterMetaType<QList<HistoryInstalledPackageInfo>>("QList<HistoryInstalledPackageInfo>");
}
