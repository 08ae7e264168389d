#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Which applications a list holds, and in which order.
struct AppQuery
{
    int category = -1;  // -1: any
    int tag = -1;       // -1: any
    QList<int> modes;   // package modes; empty: any
    QString sort;       // "downloads", "score", "update", "name"; empty: the order of the data
    int limit = -1;     // -1: all
};

// The catalogue of the data files, unlocalised: texts in several languages and "{base}"
// in addresses stay as the files give them (Localise resolves them per reply).
class Catalogue
{
public:
    bool load(const QString &dataDir, QString *error);

    // The navigation's "datas" and the address under which detail pages live.
    QJsonObject navigation() const;
    QString detailTab() const;

    // The cards of "tab/<name>", with their references to applications filled in.
    std::optional<QJsonArray> tabPage(const QString &name) const;
    // The cards of an application's detail page: the card page's, or the fixed layout's.
    QJsonArray detailCards(const QJsonObject &app) const;
    QJsonArray fixedDetailCards(const QJsonObject &app) const;

    const QList<QJsonObject> &apps() const;
    std::optional<QJsonObject> appById(int appid) const;
    // By package key ("name:mode") or bare package name.
    std::optional<QJsonObject> appByPackage(const QString &package) const;
    QList<QJsonObject> select(const AppQuery &query) const;
    // Applications whose name (in any language), package, developer or tags hold the
    // keyword, without case; the best matches first.
    QList<QJsonObject> search(const QString &keyword) const;

    // The application as a list entry, as a detail card's body, and its scores.
    QJsonObject brief(const QJsonObject &app, int number = -1) const;
    QJsonObject detail(const QJsonObject &app) const;
    QJsonObject scores(const QJsonObject &app) const;
    QJsonArray briefs(const QList<QJsonObject> &apps, bool numbered = false) const;

    // The categories in the form of a categories card; one category; one sort order's name.
    QJsonArray categoryCards() const;
    // A category of the categories card or a long one.
    std::optional<QJsonObject> category(int id) const;
    // A category's applications in a sort order; a long category names every
    // application in turn until its "length".
    QList<QJsonObject> categoryApps(const QJsonObject &category, const QString &sort) const;
    QJsonValue sortName(const QString &sort) const;
    std::optional<QJsonObject> tag(int id) const;
    std::optional<QJsonObject> ranking(const QString &key) const;
    AppQuery rankingQuery(const QJsonObject &ranking) const;

    QJsonObject eduLocations() const;
    // The resources of a location (0: every location).
    QJsonArray eduResources(int locationId) const;

    std::optional<QJsonObject> noDataPage(int pageType) const;
    QJsonObject wineInfo() const;
    QJsonObject readStatus(bool signedIn) const;
    QString deliveryLink() const;
    std::optional<QJsonObject> agreement(const QString &openid) const;
    QJsonObject completionSettings() const;

    // Every picture address that any reply can name, "{base}" unresolved.
    QStringList pictureAddresses() const;

private:
    QJsonValue expand(const QJsonValue &datas, const QJsonObject &pageApp, int cardType) const;
    QJsonValue expandReference(const QString &key, const QJsonValue &value, const QJsonObject &pageApp,
                               int cardType) const;
    QJsonArray expandCards(const QJsonArray &cards, const QJsonObject &pageApp) const;
    QList<QJsonObject> appsFor(const QJsonValue &reference, const QJsonObject &pageApp) const;
    QJsonArray bannerOf(const QJsonObject &app) const;
    QJsonArray relatedOf(const QJsonObject &app) const;

    QList<QJsonObject> m_apps;
    QHash<int, int> m_appIndexById;
    QHash<QString, int> m_appIndexByPackage;
    QHash<int, QJsonObject> m_developers;
    QList<QJsonObject> m_categories;
    QJsonArray m_sorts;
    // Categories no card names, each of "length" entries.
    QList<QJsonObject> m_longCategories;
    QHash<int, QJsonObject> m_tags;
    QList<QJsonObject> m_rankings;
    QJsonObject m_navigation;
    QHash<QString, QJsonArray> m_pages;
    QJsonArray m_detailTemplate;
    QJsonObject m_edu;
    QJsonObject m_service;
};

// "{base}/pictures/<group>/<name>/<width>x<height>.png"
QString pictureAddress(const QString &group, const QString &name, int width, int height);

// The picture of the emoji catalogue's emoji n, "&#" 1F000 + n ";", among the samples;
// drawn for n up to kEmojiPictureCount, which leaves room for added emojis.
inline constexpr int kEmojiPictureCount = 110;
QString emojiPictureAddress(int n);

// The QR picture of the feedback form among the samples, which
// "/feedback/qrcode.png" serves.
QString feedbackQrCodeAddress();
