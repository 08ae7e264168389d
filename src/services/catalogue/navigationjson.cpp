/*
 * Turns the navigation reply into the template record: hot search words, the search and detail
 * tabs, and the list of navigation tabs. Along the way it hands the template id and the detail
 * tab's address to Utils, so a successful call also changes state outside the record. Each tab's
 * link goes through readExternalLinkOf to parseExternalLinkInfo, and both can also be called for
 * other items that hold such a link.
 */
#include "services/catalogue/navigationjson.h"

#include "common/jsonfields.h"
#include "common/utils.h"
#include "services/catalogue/sharedjson.h"

using namespace Qt::Literals::StringLiterals;
using JsonFields::read;

namespace CatalogueJson {

namespace {

// Starts from a new record, so an element that is no object yields a tab with initial values and
// keeps its place in the list.
StoreService::_TabDefData readTab(const QJsonObject &obj)
{
    StoreService::_TabDefData tab;
    read(obj, "tab_icon_url"_L1, tab.tab_icon_url);
    read(obj, "tab_name"_L1, tab.tab_name);
    read(obj, "uri"_L1, tab.uri);
    readExternalLinkOf(obj, tab.external_link_info);
    return tab;
}

} // namespace

bool parseLeftNavInfoReplyData(const QByteArray &body, StoreService::_TemplateTabData &navigation)
{
    QJsonObject reply;
    if (!openReply(body, "Parse LeftNavInfo failed:", QStringLiteral("parseLeftNavInfoReplyData"), reply))
        return false;

    const QJsonObject datas = reply.value("datas"_L1).toObject();
    read(datas, "id"_L1, navigation.id);
    // Publishes the record's field, not the JSON value: when "id" is absent, the id the record
    // came in with is passed on. That is one reason to pass a new record.
    Utils::setTemplateId(navigation.id);
    read(datas, "template_name"_L1, navigation.template_name);
    JsonFields::appendStrings(datas.value("search_hot_word_defs"_L1), navigation.search_hot_word_defs);

    // Unlike the external link, this tab is read only from a real object; null or text leaves it
    // unchanged. The detail tab follows the same rule.
    const QJsonValue recommend = datas.value("search_recommend_tab_def"_L1);
    if (recommend.isObject()) {
        const QJsonObject obj = recommend.toObject();
        read(obj, "uri"_L1, navigation.search_recommend_tab_def.uri);
        read(obj, "tab_name"_L1, navigation.search_recommend_tab_def.tab_name);
    }

    const QJsonValue detail = datas.value("appDetailDef"_L1);
    if (detail.isObject()) {
        const QJsonObject obj = detail.toObject();
        read(obj, "tabName"_L1, navigation.appDetailDef.tabName);
        read(obj, "type"_L1, navigation.appDetailDef.type);
        read(obj, "uri"_L1, navigation.appDetailDef.uri);
    }
    // Stands outside the condition above, so the published tab address is replaced even when the
    // reply has no detail tab, and no address from an earlier template lingers.
    Utils::setTabId(navigation.appDetailDef.uri);

    const QJsonValue tabs = datas.value("tab_defs"_L1);
    if (tabs.isArray()) {
        const QJsonArray elements = tabs.toArray();
        for (const QJsonValue &element : elements)
            navigation.tab_defs.append(readTab(element.toObject()));
    }
    return true;
}

void parseExternalLinkInfo(const QJsonObject &obj, StoreService::_WebGameInfo &link)
{
    read(obj, "uri"_L1, link.uri);
    read(obj, "open_with"_L1, link.open_with);
    JsonFields::appendStrings(obj.value("full_screen_idtfys"_L1), link.full_screen_idtfys);
    JsonFields::appendStrings(obj.value("shield_link_dirs"_L1), link.shield_link_dirs);
    // Non-objects are skipped here, so the list gets no default records that name no application.
    appendApps(obj.value("reliant_apps"_L1), link.reliant_apps, NonObject::Skip);
}

void readExternalLinkOf(const QJsonObject &owner, StoreService::_WebGameInfo &link)
{
    // A null value is present and reaches the parser as an empty object, which changes nothing in
    // the link.
    const QJsonValue it = owner.value("external_link_info"_L1);
    if (!it.isUndefined())
        parseExternalLinkInfo(it.toObject(), link);
}

} // namespace CatalogueJson
