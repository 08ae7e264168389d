/*
 * Turns download codes and JSON messages into values and translated texts for the client. The two
 * message parsers share parseObject(), which logs and refuses anything but a JSON object; after a
 * refusal the caller's output is left untouched. A download message's code goes through
 * getErrorCode(), and getDownLoadErrorMessage() maps such a code to a text.
 */
#include "common/logging.h"
#include "common/logtext.h"
#include "common/utils.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The lookup context is "QObject", so the catalogues must hold these texts under it; a text
// without a translation comes back unchanged.
QString tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// An object document, or a warning naming what failed to parse.
bool parseObject(const QString &text, const char *warning, QJsonObject &out)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Valid JSON that is not an object, such as "[1]", is refused as well; the parser has no error
    // to report then, so the logged text shows the cause.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qCWarning(logMain()) << warning << error.errorString() << LogText::cut(text);
        return false;
    }
    out = doc.object();
    return true;
}

} // namespace

DownloadErrorCode Utils::getErrorCode(const int &rawCode)
{
    switch (rawCode) {
    case 0: case 200:
    case 500: case 501: case 502: case 503: case 504: case 505: case 506: case 507:
    case 511: case 512: case 513: case 514: case 515:
        // The cast is limited to the numbers listed above. A number in the gap, such as 508,
        // becomes ErrorUnknown, and a new enumerator must be added to the list to get through.
        return static_cast<DownloadErrorCode>(rawCode);
    default:
        qCWarning(logMain()) << "Unknown download error code:" << rawCode;
        return ErrorUnknown;
    }
}

QString Utils::getDownLoadErrorMessage(const DownloadErrorCode &code)
{
    // There is no default label, so the compiler can warn about an enumerator without a case; a
    // value that matches none ends at the empty string below.
    switch (code) {
    case ErrorUnknown:
    case ErrorDownloadFailed:
    case ErrorDownloadError:
    case ErrorDownloadBroken:
        return tr("Download failed. Click \"Send feedback\" in the detail page to get support.");
    case ErrorSourceUpdateFailed:
    case ErrorSourceUpdateError:
    case ErrorSourceListFailed:
    case ErrorSourceSignatureFailed:
        return tr("Source update failed. Please try later.");
    case ErrorUnmetDependencies:
        return tr("Unmet dependencies. Click \"Send feedback\" in the detail page to get support.");
    case ErrorNetworkError:
    case ErrorNetworkUnreachable:
    case ErrorNetworkTimeout:
        return tr("Please check the network");
    case ErrorInstallDisabled:
        return tr("Installing apps from Ware Loft is set to be disabled on your device. Please contact the Administrator.");
    case ErrorInstallForbidden:
        return tr("Apps or related dependencies are forbidden to install. Please contact the Administrator.");
    case ErrorNone:
    case ErrorSuccess:
        break;
    }
    return QString();
}

QString Utils::getRemoveErrorMessage()
{
    return tr("Uninstall failed. Please try again later.");
}

void Utils::parseDownloadMessage(const QString &message, DownloadMessage &out)
{
    if (message.trimmed().isEmpty())
        return;
    QJsonObject obj;
    if (!parseObject(message, "Parse download message failed:", obj))
        return;
    // A message without a code gives -1, which getErrorCode() logs and maps to ErrorUnknown.
    const int raw = obj.contains(QLatin1String("code")) ? obj.value(QLatin1String("code")).toInt(0) : -1;
    out.code = getErrorCode(raw);
    out.output = obj.value(QLatin1String("output")).toString();
    out.error = obj.value(QLatin1String("error")).toString();
}

void Utils::parseInstallMessage(const QString &message, StoreService::_AppBriefInfo &out)
{
    if (message.trimmed().isEmpty())
        return;
    QJsonObject obj;
    if (!parseObject(message, "Parse install message failed:", obj))
        return;
    const QJsonValue info = obj.value(QLatin1String("appBriefInfo"));
    if (!info.isObject())
        return;
    const QJsonObject app = info.toObject();
    // Only keys that are present overwrite the output, so values the caller filled in beforehand
    // survive a partial message.
    if (app.contains(QLatin1String("package_name")))
        out.package_name = app.value(QLatin1String("package_name")).toString();
    if (app.contains(QLatin1String("package_mode")))
        out.package_mode = app.value(QLatin1String("package_mode")).toInt(0);
}
