#pragma once

// What the category page's tests share: the categories as the store server
// names them, the page shown at 1920 x 1080 over the cards' world, the
// stand-in's record of the category requests and the page's state as text.
#include "../cards/cardsworld.h"

#include "controls/allkindsinfolistview.h"
#include "controls/allkindsinfowidget.h"
#include "controls/app3adapterscrolllistwidget.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "controls/sortselectionbuttonbox.h"
#include "page/allkindsappcard.h"
#include "services/cservicesinterfaceex.h"

#include <QLayout>
#include <QStandardItemModel>
#include <QStringList>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace CategoryTest {

// The long categories of the stand-in: 55 and 240 entries.
constexpr int kFullPage = 90;
constexpr int kLong = 91;

inline QStringList sortKeys()
{
    return {QStringLiteral("downloads"), QStringLiteral("update"), QStringLiteral("score"), QStringLiteral("name")};
}

// A category as the categories card names it; `sorts` false leaves it
// without sort rules.
inline StoreService::_Total_Category category(StoreServerControl &server, int id, const QString &name,
                                              bool sorts = true)
{
    StoreService::_Total_Category category;
    category.id = id;
    category.name = name;
    category.image_url = server.url(QStringLiteral("/pictures/category/utilities/96x96.png")).toString();
    if (sorts) {
        const QStringList names{QStringLiteral("Most downloaded"), QStringLiteral("Recently updated"),
                                QStringLiteral("Top rated"), QStringLiteral("A to Z")};
        for (int i = 0; i < sortKeys().size(); ++i)
            category.sort_rule.append({QStringLiteral("categoryApps/%1?sort=%2").arg(id).arg(sortKeys().at(i)),
                                       names.at(i)});
    }
    return category;
}

inline StoreService::_Total_Category_Card card(const QList<StoreService::_Total_Category> &categories)
{
    StoreService::_Total_Category_Card card;
    card.card_def.card_type = 7;
    card.card_def.name = QStringLiteral("All categories");
    card.datas = categories;
    return card;
}

// "<category>/<sort> <page>/<size>" of each category request, in order.
inline QStringList asked(StoreServerControl &server)
{
    QStringList asked;
    for (const StoreServerRequest &request : server.requests(QStringLiteral("tabDetail"))) {
        const QString path = QUrl::fromPercentEncoding(request.path.toUtf8());
        const qsizetype at = path.indexOf(QLatin1String("categoryApps/"));
        if (at < 0)
            continue;
        const QUrlQuery query = request.queryItems();
        asked.append(QStringLiteral("%1/%2 %3/%4")
                         .arg(path.mid(at + 13), query.queryItemValue(QStringLiteral("sort")),
                              query.queryItemValue(QStringLiteral("req_page_num")),
                              query.queryItemValue(QStringLiteral("max_results"))));
    }
    return asked;
}

// A category page at 1920 x 1080, shown.
class OpenedCategory
{
public:
    OpenedCategory()
        : m_owned(std::make_unique<AllKindsAppCard>())
        , page(m_owned.get())
    {
        page->resize(1920, 1080);
        page->show();
        QCoreApplication::processEvents();
    }
    // The category page a card page hosts.
    explicit OpenedCategory(AllKindsAppCard *hosted)
        : page(hosted)
    {
    }

    SmoothScrollBar *bar() const { return page->scrollArea()->verticalScrollBar(); }

    // No request is under way and the queued checks and layouts have run.
    bool settle(int timeoutMs = 20000)
    {
        if (!QTest::qWaitFor([this] { return !page->isFetching(); }, timeoutMs))
            return false;
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        return !page->isFetching();
    }

    // The user's scroll to the end of the content, as the bar's glide ends.
    void scrollToEnd()
    {
        page->scrollArea()->widget()->layout()->activate();
        QCoreApplication::processEvents();
        bar()->setValue(bar()->maximum());
    }

    // The user's scroll to `value`, as a glide goes: a step of 40 px at a
    // time, the page laid out between the steps.
    void glideTo(int value)
    {
        while (bar()->value() != value) {
            const int now = bar()->value();
            bar()->setValue(now < value ? qMin(value, now + 40) : qMax(value, now - 40));
            QCoreApplication::processEvents();
            if (bar()->value() == now)
                return;
        }
    }

    // A release on the sort button at `index`.
    void clickSort(int index)
    {
        const QList<SortSelectionButton *> buttons = page->sortButtons()->findChildren<SortSelectionButton *>();
        if (index < buttons.size())
            QTest::mouseClick(buttons.at(index), Qt::LeftButton);
    }

    // A press on the category at `row` of the strip.
    void clickCategory(int row)
    {
        AllKindsInfoListview *list = page->categoryStrip()->categoryList();
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    // "<items> items, page <n>, next <yes|no>, <waiting|list>, <fetching|idle>"
    QString state() const
    {
        return QStringLiteral("%1 items, page %2, next %3, %4, %5")
            .arg(page->appGrid()->getAllCount())
            .arg(page->currentPage())
            .arg(page->hasNextPage() ? QStringLiteral("yes") : QStringLiteral("no"),
                 page->stackedWidget()->currentIndex() == 0 ? QStringLiteral("waiting") : QStringLiteral("list"),
                 page->isFetching() ? QStringLiteral("fetching") : QStringLiteral("idle"));
    }

private:
    std::unique_ptr<AllKindsAppCard> m_owned;

public:
    AllKindsAppCard *page = nullptr;
};

} // namespace CategoryTest
