#pragma once

#include "common/storeservice.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>
#include <QString>

// The readers of the catalogue client's replies: pure functions from reply
// bodies or JSON objects to the StoreService records, callable on any thread.
// A reader of a body parses it once with QJsonDocument and reads the
// objects it holds. Only the navigation reader touches shared state
// (Utils::setTemplateId and Utils::setTabId). Keys follow JsonFields: read
// only when present, the conversion's default for a value of the wrong type.
namespace CatalogueJson {

// The reply envelope: true when "status" is 200 (a missing "status" counts
// as -1). Otherwise logs a warning of `label`, "failed:", the status and the
// "desc" text and returns false.
bool parseResponseQJsonObject(const QJsonObject &reply, const QString &label);

// How a reader opens its body; the readers differ only here.
enum class BodyCheck {
    Standard,      // blank body: false, silently; not an object: warning
    NoBlankTest,   // a blank body is parsed, and so fails with the warning
    AnyDocument,   // a document of another kind reads as an empty object
};

// The common start of the reply readers: parses `body` into `reply` and
// checks the envelope under `label`. A body that is not JSON (or, unless
// AnyDocument, not an object) logs `failure`, the parser's error text and the body.
bool openReply(const QByteArray &body, const char *failure, const QString &label, QJsonObject &reply,
               BodyCheck check = BodyCheck::Standard);

// Locations of the education-cloud card: one record per element, in order;
// a non-object element gives id -1 and empty texts.
QList<StoreService::_EduCloudPlatform_Location_Def> parseEduPlatformLocationDef(const QJsonArray &locations);

// The current location: "id" (-1 when absent, 0 when not a number) and
// "name"; `uri` stays empty.
StoreService::_EduCloudPlatform_Location_Def parseEduPlatformLocation(const QJsonObject &location);

// One education-cloud resource, its "id" read as for the location.
StoreService::_EduCloudPlatform_Resource parseEduPlatformResource(const QJsonObject &resource);

// What an application list makes of an element that is no object.
enum class NonObject {
    Defaults, // a record of default values in its place
    Skip,
};

// Appends the application records of an array's elements, in order; a
// value that is no array adds nothing.
void appendApps(const QJsonValue &array, QList<StoreService::_AppBriefInfo> &apps,
                NonObject nonObject = NonObject::Defaults);

// Calls `readElement` with each element of the array that `obj` holds under
// `key`, read as an object (an element of another kind as an empty one);
// nothing when the key is absent or holds no array.
template <typename ReadElement>
void forEachObject(const QJsonObject &obj, QLatin1String key, ReadElement readElement)
{
    const QJsonArray elements = obj.value(key).toArray();
    for (const QJsonValue &element : elements)
        readElement(element.toObject());
}

} // namespace CatalogueJson
