#pragma once

#include "common/storeservice.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The records of a catalogue page: the page, its cards with their per-kind
// payloads, the left-navigation template and the external-link description.
// Field names are the JSON keys the page parser reads into them.
namespace StoreService {

// What a page last reported about its loading; the values travel with every
// load report and are fixed.
enum LoadingState : int {
    NoLoad = 0,
    Loading = 1,
    LoadSuccess = 2,
    LoadError = 3,          // the network failed
    LoadInterfaceError = 4, // a reply arrived but could not be used
};

// The external-link description that tabs, banners and links carry.
struct _WebGameInfo
{
    QString uri;
    int open_with = 0;
    QList<_AppBriefInfo> reliant_apps;
    QStringList full_screen_idtfys;
    QStringList shield_link_dirs;

    // True when `uri` holds nothing but white space; a non-empty link opens
    // the address instead of a store page.
    bool isEmpty() const;
};
typedef _WebGameInfo WebGameInfo;

// The card header ("card_def").
struct _CardType
{
    QString id;
    QString card_name;
    QString name;       // the card's title
    int card_type = 0;  // selects the card class and the slot of _CardDetailInfo
    QString uri;
    int max_rows = 0;
    int enable_copywriting = 0;
    QString show_all_uri;
    int page_results = 50;
    // From "card_config".
    int fontSize = -1;
    QString fontColor;
    QString iconUrl;
    int img_direction = 0;
    int is_show_order = -1;
    int supportPageTurning = 0;
};
typedef _CardType CardType;

// Common base of the per-kind card records, so a card widget can take its
// slot through one pointer type together with the header.
struct _Card_Base
{
};
typedef _Card_Base Card_Base;

// Element records.

struct _RotationChart_Data
{
    QString id;
    QString slider_image_url;
    QString slider_bg_image_url;
    QString uri;
    _WebGameInfo external_link_info;
    QString show_name;
    QString type_name;
    QString main_title;
    QString sub_title;
    int ad_type = 0;
};
typedef _RotationChart_Data RotationChart_Data;

struct _CategorySort_Data
{
    QString uri;
    QString name;
};
typedef _CategorySort_Data CategorySort_Data;

struct _Total_Category
{
    int id = 0;
    QString name;
    QString image_url;
    QList<_CategorySort_Data> sort_rule;
};
typedef _Total_Category Total_Category;

struct _EduCloudPlatform_Location_Def
{
    int id = -1;
    QString name;
    QString uri;
};
typedef _EduCloudPlatform_Location_Def EduCloudPlatform_Location_Def;

struct _ScoreStar
{
    int star = 0;
    int persons = 0;
};
typedef _ScoreStar ScoreStar;

struct _ScreenShot
{
    QString screenshot_url;
    int sort = -1;
    int image_mode = 1;
};
typedef _ScreenShot ScreenShot;

struct _BundleApp
{
    int appid = 0;
    int package_mode = 0;
    int pkgInstallMode = 0;
    int sort = 0;
    QString uri;
};
typedef _BundleApp BundleApp;

struct _AppTagInfo
{
    int tagId = -1;
    QString tagName;
    QString uri;
};
typedef _AppTagInfo AppTagInfo;

struct _EduCloudPlatform_Resource
{
    int id = -1;
    QString name;
    QString iconUrl;
    QString webSite;
};
typedef _EduCloudPlatform_Resource EduCloudPlatform_Resource;

// One page of education-cloud resources.
struct _EduCloudPlatform_Resources_Card
{
    QString name; // not filled by the reader
    int current_page = 0;
    int has_next_page = 0;
    QList<_EduCloudPlatform_Resource> datas;
};
typedef _EduCloudPlatform_Resources_Card EduCloudPlatform_Resources_Card;

// Per-kind card records: each begins with its own header. The card type
// codes that fill each one are noted; "items only" types append to the list
// without copying their header.

// Types 1, 32 (items only).
struct _Big_SliderChart_Card : public _Card_Base
{
    _CardType card_def;
    QList<_RotationChart_Data> datas;
};
typedef _Big_SliderChart_Card Big_SliderChart_Card;

// Types 2, 20.
struct _Middle_SliderChart_Card : public _Card_Base
{
    _CardType card_def;
    QList<_RotationChart_Data> datas;
};
typedef _Middle_SliderChart_Card Middle_SliderChart_Card;

// Types 3, 28, 33 (items only).
struct _Small_SliderChart_Card : public _Card_Base
{
    _CardType card_def;
    QList<_RotationChart_Data> datas;
};
typedef _Small_SliderChart_Card Small_SliderChart_Card;

// Type 5.
struct _Hot_Recommendation_Big_Card : public _Card_Base
{
    _CardType card_def;
    QList<_AppBriefInfo> datas;
};
typedef _Hot_Recommendation_Big_Card Hot_Recommendation_Big_Card;

// Types 4, 35.
struct _Hot_Recommendation_Small_Card : public _Card_Base
{
    _CardType card_def;
    QList<_AppBriefInfo> datas;
};
typedef _Hot_Recommendation_Small_Card Hot_Recommendation_Small_Card;

// Type 6.
struct _Ranking_Card : public _Card_Base
{
    _CardType card_def;
    QList<_AppBriefInfo> datas;
};
typedef _Ranking_Card Ranking_Card;

// Type 7.
struct _Total_Category_Card : public _Card_Base
{
    _CardType card_def;
    QList<_Total_Category> datas;
};
typedef _Total_Category_Card Total_Category_Card;

// Type 12.
struct _Essential_Softwares_Card : public _Card_Base
{
    _CardType card_def;
    QList<_AppBriefInfo> datas;
};
typedef _Essential_Softwares_Card Essential_Softwares_Card;

// Type 10.
struct _CategoryApps_Card : public _Card_Base
{
    _CardType card_def;
    int current_page = 0;
    int has_next_page = 0;
    QList<_AppBriefInfo> datas;
};
typedef _CategoryApps_Card CategoryApps_Card;

// Type 13.
struct _LImangerRWord_Card : public _Card_Base
{
    _CardType card_def;
    QString name;
    QString main_title;
    QString type_name;
    QString desc;
    QString image_url;
};
typedef _LImangerRWord_Card LImangerRWord_Card;

// Type 14.
struct _Word_Card : public _Card_Base
{
    _CardType card_def;
    QString name;
    QString desc;
};
typedef _Word_Card Word_Card;

// Type 15.
struct _PageTitle_Card : public _Card_Base
{
    _CardType card_def;
    QString name;
    int enable_click_install = 0;
    int font_width = 0;
    int font_size = 24;
    int isHover = 0;
};
typedef _PageTitle_Card PageTitle_Card;

// Type 11.
struct _AppList_Card : public _Card_Base
{
    _CardType card_def;
    int current_page = 0;
    int has_next_page = 0;
    QList<_AppBriefInfo> datas;
};
typedef _AppList_Card AppList_Card;

// Type 16.
struct _SearchNoResult_Card : public _Card_Base
{
    _CardType card_def;
    QString small_image_url;
    QString medium_image_url;
    QString big_image_url;
    QString word;
};
typedef _SearchNoResult_Card SearchNoResult_Card;

// Type 36; also the rating inside the detail card.
struct _ScoreInfo : public _Card_Base
{
    _CardType card_def;
    int totalScore = 0;
    int totalPerson = 0;
    QList<_ScoreStar> scoreLevel;
    int myScore = 0;
};
typedef _ScoreInfo ScoreInfo;

// Types 8, 34: the application-detail card.
struct _DetailsPage_Card : public _Card_Base
{
    _CardType card_def;
    QString id;
    int appid = 0;
    QString package_name; // the package key
    QString package_version;
    QString app_package_url;
    qint64 file_size = 0;
    int category_id = 0;
    QString category_name;
    QString email;
    QString official_site;
    int devid = 0;
    QString dev_name;
    QString sha256;
    int package_mode = 0;
    int supportWayland = 0;
    int app_source_label = 0;
    QString update_date;
    qint64 down_count = 0;
    QList<_ScreenShot> screenshots;
    QList<_BundleApp> bundle_apps;
    QString name;
    QString brief_info;
    QString desc_info;
    QString update_desc;
    QString icon_url;
    _ScoreInfo score_info;
    QString uri;
    QList<_AppBriefInfo> related_recommend_apps;
    int is_forced_update = 0;
    QStringList tag_names;
    QList<_AppTagInfo> appTagInfos;
    QString channelPkgs; // JSON text of the channel list
    QMap<QString, _ChannelPkg> channelPkgMap;
    QString channelId;
    int isSpecificPkg = 0;
    int pkgInstallMode = 1; // PkgInstallMode
    int inAppPayment = 0;
    QString did;
};
typedef _DetailsPage_Card DetailsPage_Card;

// Type 18: the hot search words.
struct _HotWord_Card : public _Card_Base
{
    _CardType card_def;
    QList<_AppBriefInfo> datas;
};
typedef _HotWord_Card HotWord_Card;

// Type 19: recommendations under search results.
struct _SearchRecommend_Card : public _Card_Base
{
    _CardType card_def;
    QList<_AppBriefInfo> datas;
};
typedef _SearchRecommend_Card SearchRecommend_Card;

// Type 29.
struct _CategorySort_Card : public _Card_Base
{
    _CardType card_def;
    QList<_CategorySort_Data> datas;
};
typedef _CategorySort_Card CategorySort_Card;

// Type 30; the three lists come from "locationDefs".
struct _EduCloudPlatform_Card : public _Card_Base
{
    _CardType card_def;
    _EduCloudPlatform_Location_Def currentLocation;
    QList<_EduCloudPlatform_Location_Def> all;
    QList<_EduCloudPlatform_Location_Def> nation;
    QList<_EduCloudPlatform_Location_Def> province;
};
typedef _EduCloudPlatform_Card EduCloudPlatform_Card;

// One card of a page: its header and one slot per card kind, of which only
// the one that `card_def.card_type` selects is filled.
struct _CardDetailInfo
{
    _CardType card_def;
    _Big_SliderChart_Card bigSliderChart;
    _Middle_SliderChart_Card middleSliderChart;
    _Small_SliderChart_Card smallSliderChart;
    _Hot_Recommendation_Big_Card hotRecommendationBig;
    _Hot_Recommendation_Small_Card hotRecommendationSmall;
    _Ranking_Card ranking;
    _Total_Category_Card totalCategory;
    _Essential_Softwares_Card essentialSoftwares;
    _CategoryApps_Card categoryApps;
    _LImangerRWord_Card lImangerRWord;
    _Word_Card word;
    _PageTitle_Card pageTitle;
    _AppList_Card appList;
    _SearchNoResult_Card searchNoResult;
    _DetailsPage_Card detailsPage;
    _HotWord_Card hotWord;
    _SearchRecommend_Card searchRecommend;
    _CategorySort_Card categorySort;
    _EduCloudPlatform_Card eduCloudPlatform;
    _ScoreInfo scoreInfo;
    int current_results = 0;
};
typedef _CardDetailInfo CardDetailInfo;

// One catalogue page as the store server returns it.
struct _Business_Page
{
    int current_page = 0;
    int has_next_page = 0;
    QList<_CardDetailInfo> datas;
};
typedef _Business_Page Business_Page;

// One left-navigation tab.
struct _TabDefData
{
    QString uri;
    QString tab_name;
    QString tab_icon_url;
    _WebGameInfo external_link_info;

    // Every field, the link's reliant applications by application equality.
    bool operator==(const _TabDefData &other) const;
    bool operator!=(const _TabDefData &other) const { return !(*this == other); }
};
typedef _TabDefData TabDefData;

// The left-navigation template.
struct _TemplateTabData
{
    // "search_recommend_tab_def"
    struct SearchRecommendTabDef
    {
        QString uri;
        QString tab_name;
    };
    // "appDetailDef"; a navigation without one keeps the default detail tab.
    struct AppDetailDef
    {
        QString tabName = QStringLiteral("DefaultAppDetail");
        int type = 5;
        QString uri = QStringLiteral("tab/defaultAppDetail");
    };

    QString id;
    QString template_name;
    QList<_TabDefData> tab_defs;
    QStringList search_hot_word_defs;
    SearchRecommendTabDef search_recommend_tab_def;
    AppDetailDef appDetailDef;
};
typedef _TemplateTabData TemplateTabData;

// Registers the page records, and the lists of them that queued signals
// carry, under their typedef names. Called by registerMetaTypes().
void registerPageMetaTypes();

} // namespace StoreService

Q_DECLARE_METATYPE(StoreService::LoadingState)
Q_DECLARE_METATYPE(StoreService::WebGameInfo)
Q_DECLARE_METATYPE(StoreService::CardType)
Q_DECLARE_METATYPE(StoreService::RotationChart_Data)
Q_DECLARE_METATYPE(StoreService::Total_Category)
Q_DECLARE_METATYPE(StoreService::CategorySort_Data)
Q_DECLARE_METATYPE(StoreService::EduCloudPlatform_Resources_Card)
Q_DECLARE_METATYPE(StoreService::ScoreInfo)
Q_DECLARE_METATYPE(StoreService::DetailsPage_Card)
Q_DECLARE_METATYPE(StoreService::CardDetailInfo)
Q_DECLARE_METATYPE(StoreService::Business_Page)
Q_DECLARE_METATYPE(StoreService::TabDefData)
Q_DECLARE_METATYPE(StoreService::TemplateTabData)
