#pragma once

// What the card page's tests share: pages written as the store server sends
// them (and read as the catalogue client reads them), the stand-in's record
// of the page requests, a page opened against the stand-in with its delays
// injected, and the load reports as text.
#include "../cards/cardsworld.h"
#include "benchfigures.h"

#include "page/indexwidget.h"
#include "services/catalogue/cardjson.h"
#include "services/cservicesinterfaceex.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <memory>

namespace PageTest {

inline QJsonObject cardDef(int type, const QString &id)
{
    return QJsonObject{{"id", id}, {"card_name", id}, {"card_type", type}, {"name", id}, {"max_rows", 1}};
}

// A card of a type with a body that makes it show.
inline QJsonObject card(int type, const QString &id, const QJsonValue &datas = QJsonValue())
{
    QJsonObject record{{"card_def", cardDef(type, id)}};
    if (!datas.isUndefined() && !datas.isNull()) {
        record.insert("datas", datas);
        return record;
    }
    switch (type) {
    case 14: record.insert("datas", QJsonObject{{"name", "Notice " + id}, {"desc", "One short line."}}); break;
    case 15:
        record.insert("datas", QJsonObject{{"name", "Title " + id}, {"enable_click_install", 0}, {"font_width", 0},
                                           {"font_size", 24}, {"isHover", 0}});
        break;
    case 16: record.insert("datas", QJsonObject{{"word", "Nothing found"}}); break;
    default: record.insert("datas", QJsonObject()); break;
    }
    return record;
}

inline QJsonObject pageTitle(const QString &id, int isHover, int clickInstall = 0)
{
    return card(15, id,
                QJsonObject{{"name", "Title " + id}, {"enable_click_install", clickInstall}, {"font_width", 0},
                            {"font_size", 24}, {"isHover", isHover}});
}

inline QJsonObject essentials(const QString &id, const QStringList &keys)
{
    QJsonArray apps;
    for (const QString &key : keys) {
        const QString name = key.section(QLatin1Char(':'), 0, 0);
        apps.append(QJsonObject{{"id", name}, {"appid", 1}, {"package_name", name}, {"name", name},
                                {"package_version", "1.0"}, {"pkgInstallMode", 1}, {"uri", "app/" + name}});
    }
    return card(12, id, apps);
}

// The envelope of a page reply.
inline QByteArray body(const QJsonArray &cards, int currentPage = 1, int hasNextPage = 0)
{
    const QJsonObject reply{{"status", 200}, {"desc", "success"}, {"current_page", currentPage},
                            {"has_next_page", hasNextPage}, {"datas", cards}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// The page record the catalogue client makes of a reply.
inline StoreService::_Business_Page record(const QJsonArray &cards, int currentPage = 1, int hasNextPage = 0)
{
    StoreService::_Business_Page page;
    CatalogueJson::parseNavInfoTabPageReplyData(body(cards, currentPage, hasNextPage), page);
    return page;
}

// "<page>/<page size>" of each page request of an address, in order.
inline QStringList pagesAsked(StoreServerControl &server, const QString &address)
{
    QStringList asked;
    const QString path = QStringLiteral("/getTabDetail/") + address.section(QLatin1Char('?'), 0, 0);
    for (const StoreServerRequest &request : server.requests(QStringLiteral("tabDetail"))) {
        if (!QUrl::fromPercentEncoding(request.path.toUtf8()).endsWith(path))
            continue;
        const QUrlQuery query = request.queryItems();
        asked.append(query.queryItemValue(QStringLiteral("req_page_num")) + QLatin1Char('/')
                     + query.queryItemValue(QStringLiteral("max_results")));
    }
    return asked;
}

// Serves `cards` as page `number` of `address` (has a next page when `more`).
inline bool servePage(StoreServerControl &server, const QString &address, int number, const QJsonArray &cards,
                      bool more)
{
    StoreServerFault fault = StoreServerFault::body(QStringLiteral("tabDetail"), body(cards, number, more ? 1 : 0));
    fault.matching(address + QStringLiteral("?req_page_num=%1&").arg(number));
    return server.addFault(fault) != 0;
}

using BenchFigures::figures;

inline QString stateName(StoreService::LoadingState state)
{
    static const char *const names[] = {"NoLoad", "Loading", "LoadSuccess", "LoadError", "LoadInterfaceError"};
    return int(state) >= 0 && int(state) < 5 ? QString::fromLatin1(names[int(state)]) : QString::number(int(state));
}

// A card page as the router makes it, its delays at nothing, shown at a
// size, and what it reported.
class OpenedPage
{
public:
    explicit OpenedPage(const QSize &size = QSize(1000, 800))
        : page(std::make_unique<IndexWidget>())
        , reports(page.get(), &PageItem::sigLoadComplete)
    {
        page->setFetchDelayMs(0);
        page->resize(size);
        page->show();
    }

    // The states reported so far, "Loading LoadSuccess ...".
    QString states() const
    {
        QStringList names;
        for (const QList<QVariant> &report : reports)
            names.append(stateName(report.at(0).value<StoreService::LoadingState>()));
        return names.join(QLatin1Char(' '));
    }

    // setParam, then the report that ends the load.
    bool open(const QString &address, int timeoutMs = 20000)
    {
        const qsizetype before = reports.size();
        page->setParam(address);
        return waitForEnd(before, timeoutMs);
    }

    // A report after the first `before` other than Loading.
    bool waitForEnd(qsizetype before, int timeoutMs = 20000)
    {
        return QTest::qWaitFor(
            [&] {
                for (qsizetype i = before; i < reports.size(); ++i) {
                    if (reports.at(i).at(0).value<StoreService::LoadingState>() != StoreService::Loading)
                        return true;
                }
                return false;
            },
            timeoutMs);
    }

    // No request is scheduled or under way and the queued scroll checks
    // have run.
    bool settle(int timeoutMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (!QTest::qWaitFor([this] { return !page->isFetching(); }, timeoutMs))
                break;
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            if (!page->isFetching())
                return true;
        }
        qWarning("still fetching: request %llu, %s", page->requestId(), qPrintable(states()));
        return false;
    }

    // The card types of the column, in build order.
    QString cardTypes() const
    {
        QStringList types;
        const StoreService::_Business_Page built = page->accumulatedPage();
        for (const StoreService::_CardDetailInfo &info : built.datas)
            types.append(QString::number(info.card_def.card_type));
        return types.join(QLatin1Char(' '));
    }

    std::unique_ptr<IndexWidget> page;
    QSignalSpy reports;
};

} // namespace PageTest
