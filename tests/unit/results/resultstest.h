#pragma once

// What the result page's tests share: ranked and plain application records
// of the card tests' world, list pages as the store server sends them and as
// the card page hands them on, the rows of a list as text, and the list
// requests the store-server stand-in received.
#include "../page/pagetest.h"

#include "controls/app3adapterscrolllistwidget.h"
#include "controls/apppackagemodecheckbox.h"
#include "controls/appsmallrecommendwidget.h"
#include "controls/leaderboardcarditem.h"
#include "page/searchresultwidgetcard.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace ResultsTest {

// A list entry as JSON: ranked from 1, or not ranked (0).
inline QJsonObject entry(const QString &key, int number)
{
    const QString name = key.section(QLatin1Char(':'), 0, 0);
    return QJsonObject{{"package_name", name},  {"name", name},   {"appid", 1000 + number}, {"number", number},
                       {"package_version", "1.0"}, {"pkgInstallMode", 1}, {"brief_info", "What " + name + " does"},
                       {"uri", "app/" + name}};
}

// A list card of type 11 at `uri` with `entries`.
inline QJsonObject listCard(const QString &uri, const QJsonArray &entries, int page = 1, bool more = false)
{
    QJsonObject def = PageTest::cardDef(11, QStringLiteral("list"));
    def.insert("uri", uri);
    def.insert("name", "Ranked");
    return QJsonObject{{"card_def", def}, {"datas", entries}, {"current_page", page}, {"has_next_page", more ? 1 : 0}};
}

// `count` ranked entries from `first`, over the given package keys in turn.
inline QJsonArray rankedEntries(int first, int count, const QStringList &keys)
{
    QJsonArray entries;
    for (int i = 0; i < count; ++i) {
        QJsonObject one = entry(keys.at(i % keys.size()), first + i);
        // Each row a package of its own, so that none shares a status.
        one.insert("package_name", QStringLiteral("bench.row%1").arg(first + i));
        entries.append(one);
    }
    return entries;
}

// A ranking page of the world's applications (short names), numbered in order.
inline StoreService::_Business_Page rankingPage(CardsWorld &world, const QString &names, const QString &uri,
                                                bool more = false)
{
    StoreService::_Business_Page page = PageTest::record({PageTest::pageTitle("ranking", 0)});
    StoreService::_CardDetailInfo list;
    list.card_def.card_type = 11;
    list.card_def.name = QStringLiteral("Ranked");
    list.card_def.uri = uri;
    list.appList.card_def = list.card_def;
    list.appList.current_page = 1;
    list.appList.has_next_page = more ? 1 : 0;
    int number = 0;
    for (const QString &key : CardsWorld::keysOf(names)) {
        StoreService::_AppBriefInfo app = world.app(key);
        app.number = ++number;
        list.appList.datas.append(app);
    }
    page.datas.append(list);
    return page;
}

// "A1 C2 …": each row's short name and, when ranked, its number.
inline QString rowsText(App3AdapterScrollListWidget *list)
{
    QStringList rows;
    for (AppApplicationItem *item : list->entries()) {
        auto *control = qobject_cast<AppControlBaseWidget *>(item);
        const QString name = control ? CardsWorld::shortName(control->appData().package_name) : QStringLiteral("?");
        if (auto *ranked = qobject_cast<LeaderboardCardItem *>(item))
            rows.append(name + QString::number(ranked->badge()->num()));
        else
            rows.append(name);
    }
    return rows.join(QLatin1Char(' '));
}

// The list page requests the stand-in received ("getTabDetail/<path>"), in
// order: their path and their decoded query.
struct ListRequest
{
    QString path;
    QUrlQuery query;
    QString value(const char *name) const { return query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded); }
};

inline QList<ListRequest> listRequests(StoreServerControl &server)
{
    QList<ListRequest> asked;
    for (const StoreServerRequest &request : server.requests(QStringLiteral("tabDetail"))) {
        const QString path = QUrl::fromPercentEncoding(request.path.toUtf8());
        asked.append({path.section(QStringLiteral("/getTabDetail/"), 1), request.queryItems()});
    }
    return asked;
}

// The result page the card page shows, or null.
inline SearchResultWidgetCard *resultPage(IndexWidget *page)
{
    return qobject_cast<SearchResultWidgetCard *>(page->specialPage());
}

// "+" for each selected box, "-" for the others: package modes, a blank,
// install modes.
inline QString boxes(const SearchResultWidgetCard *page)
{
    QString text;
    for (AppPackageModeCheckBox *box : page->packageModeBoxes())
        text += box->isSelected() ? QLatin1Char('+') : QLatin1Char('-');
    text += QLatin1Char(' ');
    for (AppPackageModeCheckBox *box : page->installModeBoxes())
        text += box->isSelected() ? QLatin1Char('+') : QLatin1Char('-');
    return text;
}

// Runs the layouts and the lists' queued layouts that are pending, so that
// a picture shows the page as the user would.
inline void settleLayouts()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

} // namespace ResultsTest
