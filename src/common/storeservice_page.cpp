/*
 * Compares link descriptions and navigation tabs by value, and gives the page records text names
 * in Qt's meta-type system. Tab equality includes a file-local link comparison, so a tab counts as
 * changed when its link does. The registration has to run before anything looks a type up by such
 * a name.
 */
#include "common/storeservice_page.h"

namespace StoreService {

namespace {

// Lists compare element by element, so the same entries in another order make two links differ.
bool sameLink(const _WebGameInfo &a, const _WebGameInfo &b)
{
    return a.uri == b.uri
        && a.open_with == b.open_with
        && a.reliant_apps == b.reliant_apps
        && a.full_screen_idtfys == b.full_screen_idtfys
        && a.shield_link_dirs == b.shield_link_dirs;
}

} // namespace

bool _WebGameInfo::isEmpty() const
{
    return uri.trimmed().isEmpty();
}

bool _TabDefData::operator==(const _TabDefData &other) const
{
    // Texts compare exactly: "tab/a" and "tab/a " are different tabs, although isEmpty() ignores
    // surrounding spaces.
    return uri == other.uri
        && tab_name == other.tab_name
        && tab_icon_url == other.tab_icon_url
        && sameLink(external_link_info, other.external_link_info);
}

void registerPageMetaTypes()
{
    // The typedef name becomes an alias: "StoreService::CardType" leads to the same type as
    // "StoreService::_CardType". An alias for an element gives none for its list, so the lists
    // have calls of their own.
    qRegisterMetaType<LoadingState>("StoreService::LoadingState");
    qRegisterMetaType<WebGameInfo>("StoreService::WebGameInfo");
    qRegisterMetaType<CardType>("StoreService::CardType");
    qRegisterMetaType<RotationChart_Data>("StoreService::RotationChart_Data");
    qRegisterMetaType<QList<RotationChart_Data>>("QList<StoreService::RotationChart_Data>");
    qRegisterMetaType<Total_Category>("StoreService::Total_Category");
    qRegisterMetaType<QList<Total_Category>>("QList<StoreService::Total_Category>");
    qRegisterMetaType<CategorySort_Data>("StoreService::CategorySort_Data");
    qRegisterMetaType<QList<CategorySort_Data>>("QList<StoreService::CategorySort_Data>");
    qRegisterMetaType<EduCloudPlatform_Resources_Card>("StoreService::EduCloudPlatform_Resources_Card");
    qRegisterMetaType<ScoreInfo>("StoreService::ScoreInfo");
    qRegisterMetaType<DetailsPage_Card>("StoreService::DetailsPage_Card");
    qRegisterMetaType<CardDetailInfo>("StoreService::CardDetailInfo");
    qRegisterMetaType<QList<CardDetailInfo>>("QList<StoreService::CardDetailInfo>");
    qRegisterMetaType<Business_Page>("StoreService::Business_Page");
    qRegisterMetaType<TabDefData>("StoreService::TabDefData");
    qRegisterMetaType<QList<TabDefData>>("QList<StoreService::TabDefData>");
    qRegisterMetaType<TemplateTabData>("StoreService::TemplateTabData");
}

} // namespace StoreService
