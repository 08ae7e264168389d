/*
 * Holds the steps the catalogue readers share. openReply takes a body from raw bytes to a root
 * object with an accepted status and logs what goes wrong, apart from a blank body, so its callers
 * can simply return. The other functions turn JSON values into application, location and resource
 * records and report no errors: unusable input gives default values or nothing.
 */
#include "services/catalogue/sharedjson.h"

#include "common/jsonfields.h"
#include "common/logging.h"
#include "common/logtext.h"

#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::Literals::StringLiterals;
using JsonFields::read;

namespace CatalogueJson {

namespace {

// "id" of a location or resource: absent keeps -1.
int locationId(const QJsonObject &obj)
{
    int id = -1;
    read(obj, "id"_L1, id);
    return id;
}

bool blank(const QByteArray &body, BodyCheck check)
{
    // Whitespace alone counts as blank, so " \n" does too. AnyDocument relaxes only the test for
    // an object and still refuses a blank body.
    return check != BodyCheck::NoBlankTest && body.trimmed().isEmpty();
}

} // namespace

bool parseResponseQJsonObject(const QJsonObject &reply, const QString &label)
{
    // Starts at -1 so that a missing "status" cannot pass for 200 and can be told apart in the
    // log.
    int status = -1;
    read(reply, "status"_L1, status);
    if (status == 200)
        return true;
    QString desc;
    read(reply, "desc"_L1, desc);
    qCWarning(logMain()) << qUtf8Printable(label) << "failed:" << status << LogText::cut(desc);
    return false;
}

bool openReply(const QByteArray &body, const char *failure, const QString &label, QJsonObject &reply,
               BodyCheck check)
{
    if (blank(body, check))
        return false;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    const bool anyDocument = check == BodyCheck::AnyDocument;
    // Valid JSON of the wrong kind, such as an array, also ends here; the logged error text then
    // says that no error occurred, and the body shows the cause.
    if (error.error != QJsonParseError::NoError || (!anyDocument && !document.isObject())) {
        qCWarning(logMain()) << failure << error.errorString() << LogText::cut(body);
        return false;
    }
    // Set before the envelope check, so after a false result the caller's object may hold the
    // refused reply. It is untouched when the parse fails.
    reply = document.object();
    return parseResponseQJsonObject(reply, label);
}

QList<StoreService::_EduCloudPlatform_Location_Def> parseEduPlatformLocationDef(const QJsonArray &locations)
{
    QList<StoreService::_EduCloudPlatform_Location_Def> result;
    for (const QJsonValue &element : locations) {
        const QJsonObject obj = element.toObject();
        // The shared reader takes only id and name; the address is added here because only the
        // entries of the list carry one.
        StoreService::_EduCloudPlatform_Location_Def each = parseEduPlatformLocation(obj);
        read(obj, "uri"_L1, each.uri);
        result.append(each);
    }
    return result;
}

StoreService::_EduCloudPlatform_Location_Def parseEduPlatformLocation(const QJsonObject &location)
{
    StoreService::_EduCloudPlatform_Location_Def result;
    result.id = locationId(location);
    read(location, "name"_L1, result.name);
    return result;
}

StoreService::_EduCloudPlatform_Resource parseEduPlatformResource(const QJsonObject &resource)
{
    StoreService::_EduCloudPlatform_Resource result;
    result.id = locationId(resource);
    read(resource, "name"_L1, result.name);
    read(resource, "iconUrl"_L1, result.iconUrl);
    read(resource, "webSite"_L1, result.webSite);
    return result;
}

void appendApps(const QJsonValue &array, QList<StoreService::_AppBriefInfo> &apps, NonObject nonObject)
{
    const QJsonArray elements = array.toArray();
    // Reserves for the full array, which is an upper bound when non-objects are skipped, so the
    // list grows at most once.
    apps.reserve(apps.size() + elements.size());
    for (const QJsonValue &element : elements) {
        if (nonObject == NonObject::Skip && !element.isObject())
            continue;
        apps.emplaceBack(element.toObject());
    }
}

} // namespace CatalogueJson
