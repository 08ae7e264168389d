// The category page at 1920 x 1080 on a screen of that size, against the
// store-server stand-in, the real status hub and the package daemon
// stand-in on private buses. Each case is a script of the user's inputs
// (categories, sort buttons, scrolls, keys) and the replies, with the state
// and the requests they leave.
#include "categorytest.h"
#include "queuedspy.h"
#include "../cards/cardpage.h"
#include "widgetpictures.h"

#include "controls/expandbuttonwidget.h"
#include "controls/customspinner.h"
#include "page/indexwidget.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QtTest>

using namespace CategoryTest;

namespace {

QString pageOf(const QString &address, int page, int size)
{
    return QStringLiteral("%1 %2/%3").arg(address).arg(page).arg(size);
}

// The texts of the sort buttons, in order.
QStringList sortTexts(AllKindsAppCard *page)
{
    QStringList texts;
    for (SortSelectionButton *button : page->sortButtons()->findChildren<SortSelectionButton *>())
        texts.append(button->text());
    return texts;
}

// The card page's categories card: a category without sort rules (an empty
// list or none at all) before the stand-in's Office category.
QByteArray categoriesWithoutRules(StoreServerControl &server, bool emptyList)
{
    const QString picture = server.url(QStringLiteral("/pictures/category/office/96x96.png")).toString();
    QJsonObject unsorted{{"id", 77}, {"name", "Unsorted"}, {"image_url", picture}};
    if (emptyList)
        unsorted.insert("sort_rule", QJsonArray());
    const QJsonObject office{{"id", 1},
                             {"name", "Office"},
                             {"image_url", picture},
                             {"sort_rule", QJsonArray{QJsonObject{{"uri", "categoryApps/1?sort=downloads"},
                                                                  {"name", "Most downloaded"}}}}};
    const QJsonObject categories{{"card_def", QJsonObject{{"id", "category-all"}, {"card_type", 7}, {"name", "All"}}},
                                 {"datas", QJsonArray{unsorted, office}}};
    const QJsonObject reply{{"status", 200}, {"desc", "success"}, {"current_page", 1}, {"has_next_page", 0},
                            {"datas", QJsonArray{categories}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

} // namespace

class TestCategoryPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void pageSizeFillsTheScreen_data();
    void pageSizeFillsTheScreen();
    void cardPageHostsTheCategoryPage();
    void sortChangeStartsOver();
    void earlierReplyIgnored_data();
    void earlierReplyIgnored();
    void failedPageAskedAgain_data();
    void failedPageAskedAgain();
    void categoryWithoutSortRules_data();
    void categoryWithoutSortRules();
    void fullPageOfOneCategory();
    void stripFoldsWithScrolling();
    void upAndDownKeysStep_data();
    void upAndDownKeysStep();
    void backToTopFarDown();

private:
    StoreServerControl &server() { return m_world.staged().server(); }

    CardsWorld m_world;
};

void TestCategoryPage::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    // The page of a big window on a screen of its size.
    WindowStateManagerment::instance()->setWindowState(WindowStateManagerment::Wide);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1920, 1080));
    CSingleton<CServicesInterfaceEx>::getInstace()->setTimeoutMs(20000);
}

void TestCategoryPage::init()
{
    QVERIFY(server().reset());
}

void TestCategoryPage::pageSizeFillsTheScreen_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("strip");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("size");

    QTest::newRow("a folded strip over a 1080 px screen") << 1080 << 131 << 100 << 5 << 55;
    QTest::newRow("rows that end exactly at the screen's end") << 1080 << 80 << 100 << 5 << 55;
    QTest::newRow("a strip as high as the screen") << 1080 << 1080 << 81 << 5 << 5;
}

void TestCategoryPage::pageSizeFillsTheScreen()
{
    QFETCH(int, screen);
    QFETCH(int, strip);
    QFETCH(int, item);
    QFETCH(int, columns);
    QFETCH(int, size);
    QCOMPARE(AllKindsAppCard::pageSizeFor(screen, strip, item, columns), size);
}

void TestCategoryPage::cardPageHostsTheCategoryPage()
{
    IndexWidget page;
    page.resize(1920, 1080);
    page.show();
    page.setParam(QStringLiteral("tab/category"));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<AllKindsAppCard *>(page.specialPage()), 20000);
    auto *category = qobject_cast<AllKindsAppCard *>(page.specialPage());
    QTRY_COMPARE_WITH_TIMEOUT(category->appGrid()->getAllCount(), 7, 20000);
    QTRY_VERIFY(!category->isFetching());

    // The first category in its first sort order, page 1, in one request.
    QCOMPARE(category->categoryStrip()->categoryList()->rowCount(), 8);
    QCOMPARE(category->selectedCategory()->name, QStringLiteral("Office"));
    QCOMPARE(sortTexts(category), (QStringList{"Most downloaded", "Recently updated", "Top rated", "A to Z"}));
    QCOMPARE(asked(server()), QStringList{pageOf("1/downloads", 1, category->pageSize())});
    QCOMPARE(category->currentPage(), 1);
    QVERIFY(!category->hasNextPage());
    QCOMPARE(category->stackedWidget()->currentIndex(), 1);
    QCOMPARE(category->appGrid()->entries().first()->objectName(), QStringLiteral("appitem0"));
    QCOMPARE(category->categoryStrip()->currentStatus(), int(AllKindsInfoWidget::UnfoldedByPage));
    // Below the floating strip, 40 px lower.
    QCOMPARE(category->topSpacer()->sizeHint().height(), category->categoryStrip()->height() + 40);
    QCOMPARE(category->categoryStrip()->width(), 1920 - 80);

    QVERIFY(CardPage::picturesAnswered(20000));
    QCoreApplication::processEvents();
    QVERIFY(WidgetPictures::saveInBothPalettes(&page, QStringLiteral("category-page")));
}

void TestCategoryPage::sortChangeStartsOver()
{
    OpenedCategory opened;
    opened.page->loadConfigData(card({category(server(), kLong, QStringLiteral("Everything, again and again"))}));
    // Page 1 leaves the content within half a page of its end: page 2 follows.
    QTRY_COMPARE_WITH_TIMEOUT(opened.page->currentPage(), 2, 20000);
    QVERIFY(opened.settle());
    const int size = opened.page->pageSize();
    QCOMPARE(opened.state(), QStringLiteral("%1 items, page 2, next yes, list, idle").arg(2 * size));
    QCOMPARE(asked(server()), (QStringList{pageOf("91/downloads", 1, size), pageOf("91/downloads", 2, size)}));

    // Far down, the user picks "Recently updated": an empty grid at the top,
    // waiting for page 1.
    opened.bar()->setValue(opened.bar()->maximum() / 2);
    QVERIFY(opened.bar()->value() > 0);
    opened.clickSort(1);
    QCOMPARE(opened.state(), QStringLiteral("0 items, page 0, next yes, waiting, fetching"));
    QCOMPARE(opened.bar()->value(), opened.bar()->minimum());
    QCOMPARE(opened.page->selectedSortRule()->uri, QStringLiteral("categoryApps/91?sort=update"));

    QTRY_COMPARE_WITH_TIMEOUT(opened.page->currentPage(), 2, 20000);
    QVERIFY(opened.settle());
    const int newSize = opened.page->pageSize();
    QCOMPARE(opened.state(), QStringLiteral("%1 items, page 2, next yes, list, idle").arg(2 * newSize));
    QCOMPARE(asked(server()).mid(2), (QStringList{pageOf("91/update", 1, newSize), pageOf("91/update", 2, newSize)}));
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.page, QStringLiteral("category-page-recently-updated")));
}

void TestCategoryPage::earlierReplyIgnored_data()
{
    QTest::addColumn<int>("second");    // the category at the strip's second row; -1: none without rules
    QTest::addColumn<bool>("byCategory"); // the user picks that category, else the second sort order
    QTest::addColumn<QString>("state");

    QTest::newRow("a former sort choice's page") << kFullPage << false << "55 items, page 1, next no, list, idle";
    QTest::newRow("a former category's page") << kFullPage << true << "55 items, page 1, next no, list, idle";
    QTest::newRow("a former category's page, now one without sort rules")
        << -1 << true << "0 items, page 0, next no, list, idle";
}

void TestCategoryPage::earlierReplyIgnored()
{
    QFETCH(int, second);
    QFETCH(bool, byCategory);
    QFETCH(QString, state);
    // The first choice's page 1 waits in the stand-in.
    StoreServerFault held = StoreServerFault::held(QStringLiteral("tabDetail"));
    held.matching(QStringLiteral("categoryApps/%1?sort=downloads").arg(byCategory ? kLong : kFullPage));
    QVERIFY(server().addFault(held));
    const StoreService::_Total_Category first =
        byCategory ? category(server(), kLong, QStringLiteral("Long")) : category(server(), kFullPage, QStringLiteral("Full"));
    const StoreService::_Total_Category other = second < 0
                                                    ? category(server(), 77, QStringLiteral("Unsorted"), false)
                                                    : category(server(), second, QStringLiteral("Full"));
    OpenedCategory opened;
    opened.page->loadConfigData(card({first, other}));
    QVERIFY(server().waitForRequests(1, QStringLiteral("tabDetail")));
    const qulonglong earlier = opened.page->requestId();

    if (byCategory)
        opened.clickCategory(1);
    else
        opened.clickSort(1);
    QTRY_COMPARE_WITH_TIMEOUT(opened.state(), state, 20000);
    QVERIFY(opened.settle());

    // The earlier page arrives now and changes nothing.
    QueuedSpy replies(CSingleton<CServicesInterfaceEx>::getInstace(), &CServicesInterfaceEx::sigReplyCategoryAppsData);
    QCOMPARE(server().release(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(
        std::any_of(replies.cbegin(), replies.cend(),
                    [earlier](const QList<QVariant> &reply) { return reply.at(0).toULongLong() == earlier; }),
        20000);
    QCoreApplication::processEvents();
    QCOMPARE(opened.state(), state);
    QCOMPARE(asked(server()).size(), second < 0 ? 1 : 2);
}

void TestCategoryPage::failedPageAskedAgain_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("failing");

    for (const char *fault : {"network failure", "bad reply", "refused by the server"}) {
        QTest::addRow("page 2, %s", fault) << fault << 2;
        QTest::addRow("page 1, %s", fault) << fault << 1;
    }
}

void TestCategoryPage::failedPageAskedAgain()
{
    QFETCH(QString, fault);
    QFETCH(int, failing);
    const QString route = QStringLiteral("tabDetail");
    StoreServerFault failure = fault == QLatin1String("network failure") ? StoreServerFault::httpStatus(route, 503)
                               : fault == QLatin1String("bad reply")     ? StoreServerFault::garbage(route)
                                                                         : StoreServerFault::envelopeStatus(route, 500);
    failure.matching(QStringLiteral("req_page_num=%1&").arg(failing)).times(1);
    QVERIFY(server().addFault(failure));
    OpenedCategory opened;
    opened.page->loadConfigData(card({category(server(), kLong, QStringLiteral("Long"))}));
    QTRY_COMPARE_WITH_TIMEOUT(asked(server()).size(), failing, 20000);
    QVERIFY(opened.settle());
    const int size = opened.page->pageSize();
    const QString items = QString::number(failing == 1 ? 0 : size);
    // The items shown stay and nothing is asked for by itself.
    QCOMPARE(opened.state(), items + QStringLiteral(" items, page %1, next yes, list, idle").arg(failing - 1));
    QVERIFY(opened.page->appGrid()->spinner()->isHidden());

    // The next scroll to the end (or a resize, which checks as a scroll
    // does) asks for the failed page, not the one after it.
    if (failing == 1)
        opened.page->resize(1920, 1000);
    else
        opened.scrollToEnd();
    QTRY_COMPARE_WITH_TIMEOUT(opened.page->currentPage(), 2, 20000);
    QVERIFY(opened.settle());
    QStringList pages;
    for (int page : failing == 1 ? QList<int>{1, 1, 2} : QList<int>{1, 2, 2})
        pages.append(pageOf("91/downloads", page, size));
    QCOMPARE(asked(server()), pages);
    QCOMPARE(opened.state(), QStringLiteral("%1 items, page 2, next yes, list, idle").arg(2 * size));
}

void TestCategoryPage::categoryWithoutSortRules_data()
{
    QTest::addColumn<bool>("emptyList");

    QTest::newRow("an empty list of sort rules") << true;
    QTest::newRow("no sort rules at all") << false;
}

void TestCategoryPage::categoryWithoutSortRules()
{
    QFETCH(bool, emptyList);
    StoreServerFault categories =
        StoreServerFault::body(QStringLiteral("tabDetail"), categoriesWithoutRules(server(), emptyList));
    categories.matching(QStringLiteral("tab/category?"));
    QVERIFY(server().addFault(categories));
    IndexWidget host;
    host.resize(1920, 1080);
    host.show();
    host.setParam(QStringLiteral("tab/category"));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<AllKindsAppCard *>(host.specialPage()), 20000);
    OpenedCategory opened(qobject_cast<AllKindsAppCard *>(host.specialPage()));
    QVERIFY(opened.settle());

    // Selected without a sort order: no buttons, an empty list, no request,
    // and none at the end of the content either.
    QCOMPARE(opened.page->selectedCategory()->id, 77);
    QVERIFY(!opened.page->selectedSortRule());
    QVERIFY(opened.page->sortButtons()->isHidden());
    QCOMPARE(opened.state(), QStringLiteral("0 items, page 0, next no, list, idle"));
    Q_EMIT opened.bar()->valueChanged(opened.bar()->maximum());
    QCoreApplication::processEvents();
    QCOMPARE(asked(server()), QStringList());
    QVERIFY(WidgetPictures::saveInBothPalettes(&host, QStringLiteral("category-page-without-sort-rules")));

    // The next category has its order and its page.
    opened.clickCategory(1);
    QTRY_COMPARE_WITH_TIMEOUT(opened.state(), QStringLiteral("7 items, page 1, next no, list, idle"), 20000);
    QVERIFY(opened.page->sortButtons()->isVisible());
    QCOMPARE(sortTexts(opened.page), QStringList{"Most downloaded"});
    QCOMPARE(asked(server()), QStringList{pageOf("1/downloads", 1, opened.page->pageSize())});

    // Back to the one without: the list empties and nothing is asked for.
    opened.clickCategory(0);
    QCOMPARE(opened.state(), QStringLiteral("0 items, page 0, next no, list, idle"));
    QVERIFY(opened.page->sortButtons()->isHidden());
    QVERIFY(opened.settle());
    QCOMPARE(asked(server()).size(), 1);
}

void TestCategoryPage::fullPageOfOneCategory()
{
    OpenedCategory opened;
    opened.page->loadConfigData(card({category(server(), kFullPage, QStringLiteral("Everything"))}));
    QTRY_COMPARE_WITH_TIMEOUT(opened.page->appGrid()->getAllCount(), 55, 20000);
    QVERIFY(opened.settle());
    QVERIFY(opened.page->pageSize() >= 55);
    QCOMPARE(opened.state(), QStringLiteral("55 items, page 1, next no, list, idle"));
    QCOMPARE(asked(server()), QStringList{pageOf("90/downloads", 1, opened.page->pageSize())});
    // Every item is laid out in the content, in five columns.
    QCOMPARE(opened.page->appGrid()->getCurrentColumn(), 5);
    QCOMPARE(opened.page->stackedWidget()->height(), opened.page->appGrid()->height());
    QVERIFY(CardPage::picturesAnswered(20000));
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.page, QStringLiteral("category-page-55-items")));
}

void TestCategoryPage::stripFoldsWithScrolling()
{
    OpenedCategory opened;
    // Nine categories: two lines unfolded.
    QList<StoreService::_Total_Category> categories{category(server(), kLong, QStringLiteral("Long"))};
    for (int id = 1; id <= 8; ++id)
        categories.append(category(server(), id, QStringLiteral("Category %1").arg(id)));
    opened.page->loadConfigData(card(categories));
    QTRY_COMPARE_WITH_TIMEOUT(opened.page->currentPage(), 2, 20000);
    QVERIFY(opened.settle());
    AllKindsInfoWidget *strip = opened.page->categoryStrip();
    const auto status = [strip] { return strip->currentStatus(); };
    QCOMPARE(status(), int(AllKindsInfoWidget::UnfoldedByPage));
    const int unfolded = strip->height();
    QVERIFY(unfolded > 131);

    // Down past the sort row the page folds its strip; back near the top it
    // unfolds it again.
    opened.glideTo(200);
    QCOMPARE(status(), int(AllKindsInfoWidget::FoldedByPage));
    QCOMPARE(strip->height(), 131);
    QCOMPARE(opened.page->topSpacer()->sizeHint().height(), 131 + 40);
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.page, QStringLiteral("category-page-strip-folded")));
    opened.glideTo(40);
    QCOMPARE(status(), int(AllKindsInfoWidget::UnfoldedByPage));
    QCOMPARE(strip->height(), unfolded);

    // Folded by the user, it stays folded both ways.
    QTest::mouseClick(strip->expandButton(), Qt::LeftButton);
    QCOMPARE(status(), int(AllKindsInfoWidget::FoldedByUser));
    opened.glideTo(300);
    opened.glideTo(0);
    QCOMPARE(status(), int(AllKindsInfoWidget::FoldedByUser));
    QCOMPARE(strip->height(), 131);

    // Unfolded by the user, it folds at the first scroll past the sort row.
    QTest::mouseClick(strip->expandButton(), Qt::LeftButton);
    QCOMPARE(status(), int(AllKindsInfoWidget::UnfoldedByUser));
    opened.glideTo(120);
    QCOMPARE(status(), int(AllKindsInfoWidget::FoldedByPage));
    // The strip never asked for a page of its own.
    QCOMPARE(asked(server()).size(), 2);
}

void TestCategoryPage::upAndDownKeysStep_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("onStrip");
    QTest::addColumn<int>("steps");

    // A press the page gets comes with its shortcut override: two steps.
    QTest::newRow("Down pressed on the page") << int(QEvent::KeyPress) << int(Qt::Key_Down) << false << 2;
    QTest::newRow("Down released on the page") << int(QEvent::KeyRelease) << int(Qt::Key_Down) << false << 1;
    QTest::newRow("Up as a shortcut override on the page") << int(QEvent::ShortcutOverride) << int(Qt::Key_Up) << false << -1;
    QTest::newRow("Up released on the strip") << int(QEvent::KeyRelease) << int(Qt::Key_Up) << true << -1;
    QTest::newRow("Down as a shortcut override on the strip")
        << int(QEvent::ShortcutOverride) << int(Qt::Key_Down) << true << 1;
    QTest::newRow("another key") << int(QEvent::KeyPress) << int(Qt::Key_PageDown) << false << 0;
}

void TestCategoryPage::upAndDownKeysStep()
{
    QFETCH(int, type);
    QFETCH(int, key);
    QFETCH(bool, onStrip);
    QFETCH(int, steps);
    OpenedCategory opened;
    opened.page->loadConfigData(card({category(server(), kLong, QStringLiteral("Long"))}));
    QTRY_COMPARE_WITH_TIMEOUT(opened.page->currentPage(), 2, 20000);
    QVERIFY(opened.settle());
    opened.bar()->setValue(100);
    const int before = opened.bar()->value();
    QKeyEvent event(QEvent::Type(type), key, Qt::NoModifier);
    QObject *target = onStrip ? static_cast<QObject *>(opened.page->categoryStrip()) : opened.page;
    const bool consumed = QCoreApplication::sendEvent(target, &event);
    QCOMPARE(opened.bar()->value() - before, steps * opened.bar()->singleStep());
    if (steps != 0)
        QVERIFY(consumed);
}

void TestCategoryPage::backToTopFarDown()
{
    OpenedCategory opened;
    opened.page->loadConfigData(card({category(server(), kLong, QStringLiteral("Long"))}));
    QTRY_COMPARE_WITH_TIMEOUT(opened.page->currentPage(), 2, 20000);
    QVERIFY(opened.settle());
    QSignalSpy wishes(opened.page, &PageItem::sigBackToTopVisible);

    // More than two pages of content and more than two pages down: wanted.
    for (int page = 3; opened.page->contentWidget()->height() <= 2 * 1080 || page == 3; ++page) {
        opened.scrollToEnd();
        QTRY_COMPARE_WITH_TIMEOUT(opened.page->currentPage(), page, 20000);
        QVERIFY(opened.settle());
    }
    opened.bar()->setValue(2 * 1080 + 1);
    QVERIFY(opened.page->getBackToTopVisible());
    QCOMPARE(wishes.last().at(0).toBool(), true);

    // The host's button, through the card page's signal: back at the top at once.
    Q_EMIT opened.page->sigBackToTopClicked();
    QCOMPARE(opened.bar()->value(), 0);
    QVERIFY(!opened.page->getBackToTopVisible());
    QCOMPARE(wishes.last().at(0).toBool(), false);
}

QTEST_MAIN(TestCategoryPage)
#include "tst_categorypage.moc"
