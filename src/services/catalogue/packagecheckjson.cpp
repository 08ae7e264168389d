/*
 * Reads the server's records for a set of packages into a map, with appendApps building the list
 * that is then indexed by package name.
 */
#include "services/catalogue/packagecheckjson.h"

#include "services/catalogue/sharedjson.h"


using namespace Qt::Literals::StringLiterals;

namespace CatalogueJson {

StoreService::ServicesInterface parseAppBriefInfosReplyData(const QByteArray &body,
                                                             QMap<QString, StoreService::_AppBriefInfo> &records)
{
    // Cleared before the parse, so a refused reply cannot leave the records of an earlier call
    // behind.
    records.clear();
    QJsonObject reply;
    if (!openReply(body, "Parse AppBriefInfos failed:", u"AppBriefInfos"_s, reply))
        return StoreService::ServicesBadReply;

    QList<StoreService::_AppBriefInfo> apps;
    appendApps(reply.value("datas"_L1), apps, NonObject::Skip);
    for (const StoreService::_AppBriefInfo &app : std::as_const(apps))
        records.insert(app.package_name, app);
    return StoreService::ServicesSuccess;
}

} // namespace CatalogueJson
