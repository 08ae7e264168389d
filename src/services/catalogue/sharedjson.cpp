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
template <typename Obj>
int locationId(const Obj &obj)
{
    int id = -1;
    read(obj, "id"_L1, id);
    return id;
}

template <typename Obj>
bool envelope(const Obj &reply, const QString &label)
{
    int status = -1;
    read(reply, "status"_L1, status);
    if (status == 200)
        return true;
    QString desc;
    read(reply, "desc"_L1, desc);
    qCWarning(logMain()) << qUtf8Printable(label) << "failed:" << status << LogText::cut(desc);
    return false;
}

bool blank(const QByteArray &body, BodyCheck check)
{
    return check != BodyCheck::NoBlankTest && body.trimmed().isEmpty();
}

template <typename Obj>
StoreService::_EduCloudPlatform_Location_Def location(const Obj &obj)
{
    StoreService::_EduCloudPlatform_Location_Def result;
    result.id = locationId(obj);
    read(obj, "name"_L1, result.name);
    return result;
}

template <typename Obj>
StoreService::_EduCloudPlatform_Resource resourceOf(const Obj &obj)
{
    StoreService::_EduCloudPlatform_Resource result;
    result.id = locationId(obj);
    read(obj, "name"_L1, result.name);
    read(obj, "iconUrl"_L1, result.iconUrl);
    read(obj, "webSite"_L1, result.webSite);
    return result;
}

} // namespace

bool parseResponseQJsonObject(const QJsonObject &reply, const QString &label)
{
    return envelope(reply, label);
}

bool parseResponseQJsonObject(const JsonView::Object &reply, const QString &label)
{
    return envelope(reply, label);
}

bool openReply(const QByteArray &body, const char *failure, const QString &label, QJsonObject &reply,
               BodyCheck check)
{
    if (blank(body, check))
        return false;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    const bool anyDocument = check == BodyCheck::AnyDocument;
    if (error.error != QJsonParseError::NoError || (!anyDocument && !document.isObject())) {
        qCWarning(logMain()) << failure << error.errorString() << LogText::cut(body);
        return false;
    }
    reply = document.object();
    return parseResponseQJsonObject(reply, label);
}

bool openReply(const QByteArray &body, const char *failure, const QString &label, JsonView::Document &document,
               BodyCheck check)
{
    if (blank(body, check))
        return false;

    const bool parsed = document.parse(body);
    if (!parsed || (check != BodyCheck::AnyDocument && !document.isObject())) {
        qCWarning(logMain()) << failure << document.errorString() << LogText::cut(body);
        return false;
    }
    return envelope(document.object(), label);
}

QList<StoreService::_EduCloudPlatform_Location_Def> parseEduPlatformLocationDef(const QJsonArray &locations)
{
    const JsonView::Document document(locations);
    return parseEduPlatformLocationDef(document.array());
}

QList<StoreService::_EduCloudPlatform_Location_Def> parseEduPlatformLocationDef(const JsonView::Array &locations)
{
    QList<StoreService::_EduCloudPlatform_Location_Def> result;
    for (const JsonView::Value element : locations) {
        const JsonView::Object obj = element.toObject();
        StoreService::_EduCloudPlatform_Location_Def each = location(obj);
        read(obj, "uri"_L1, each.uri);
        result.append(each);
    }
    return result;
}

StoreService::_EduCloudPlatform_Location_Def parseEduPlatformLocation(const QJsonObject &location)
{
    return CatalogueJson::location(location);
}

StoreService::_EduCloudPlatform_Location_Def parseEduPlatformLocation(const JsonView::Object &location)
{
    return CatalogueJson::location(location);
}

StoreService::_EduCloudPlatform_Resource parseEduPlatformResource(const QJsonObject &resource)
{
    return resourceOf(resource);
}

StoreService::_EduCloudPlatform_Resource parseEduPlatformResource(const JsonView::Object &resource)
{
    return resourceOf(resource);
}

void appendApps(const JsonView::Value &array, QList<StoreService::_AppBriefInfo> &apps, NonObject nonObject)
{
    const JsonView::Array elements = array.toArray();
    apps.reserve(apps.size() + elements.size());
    // Each element read in place and each record made in the list.
    for (const JsonView::Value element : elements) {
        if (nonObject == NonObject::Skip && !element.isObject())
            continue;
        apps.emplaceBack(element.toObject());
    }
}

} // namespace CatalogueJson
