// The wish-list page and its rows, offscreen, against the store-server
// stand-in's wish routes, the account stand-ins (signed in through the
// client's login service) and the package daemon stand-in with the
// catalogue's packages, on private buses: what each status reads, "Installed"
// for an installed package named without its mode, where rows go when one is
// deleted, a failed delete, which names "View" opens, and a list request
// that a reload or a delete has superseded.
#include "../cards/cardsworld.h"
#include "queuedspy.h"
#include "../widgets/widgetkit.h"
#include "accountstandincontrol.h"
#include "loginservice.h"
#include "widgetpictures.h"

#include "cards/searchnoresultcard.h"
#include "common/csingleton.h"
#include "controls/applicationtextlabel.h"
#include "controls/commandlinkbuttons.h"
#include "controls/custompushbutton.h"
#include "controls/customspinner.h"
#include "controls/inapplinks.h"
#include "page/mywishlistpage.h"
#include "page/wishlistitem.h"
#include "routing/urlmanager.h"
#include "services/wishlistservice.h"

#include <rvk/widget/ddialog.h>
#include <rvk/widget/dlabel.h>
#include <rvk/widget/dmessagemanager.h>

#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

const QString kClientId = QStringLiteral("0123456789abcdef0123456789abcdef");
// The same route name sets faults and picks out recorded requests, so a fault and the count that
// checks it stay on one route.
const QString kWishes = QStringLiteral("wishes");
// An upper bound for each wait, not a delay: the waits poll and return as soon as their condition
// holds.
constexpr int kWaitMs = 20000;

const QString kAvailable = QStringLiteral("This app is available now, go check it out");
const QString kIncompatible = QStringLiteral("This app is available, but not compatible with your system");
const QString kLooking = QStringLiteral("Looking for this app");
const QString kInstalled = QStringLiteral("Installed");

// One wish as it stands in a list answer. The creation time is the same for each wish, so it
// cannot tell two of them apart.
QJsonObject wish(int id, const QString &name, const QString &pkgName, int status)
{
    return QJsonObject{{"id", id},         {"appName", name},   {"pkgName", pkgName},
                       {"uri", QString()}, {"status", status}, {"createTime", "2026-12-01 09:30:00"}};
}

// A list page as the server sends it.
QByteArray listBody(const QJsonArray &wishes, int page = 1, bool next = false)
{
    // "datas" occurs twice: the outer object carries the paging fields, and the array of wishes
    // sits under the same key inside it.
    const QJsonObject datas{{"currentPage", page}, {"hasNextPage", next}, {"datas", wishes}};
    return QJsonDocument(QJsonObject{{"status", 200}, {"desc", "success"}, {"datas", datas}})
        .toJson(QJsonDocument::Compact);
}

// The page as the router makes it, under a window of its own, shown.
struct Opened
{
    // Owns the page through Qt's parent link, so the plain pointer below must not be deleted and
    // is dead once the window goes.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    MyWishListPage *page = nullptr;

    Opened()
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new MyWishListPage(window.get());
        layout->addWidget(page);
        // The size matters to deleteWhileAListRequestIsOut: two rows must leave room in the view,
        // or the page would not ask for its second page of wishes.
        window->resize(1000, 700);
        window->show();
    }

    // setParam and onShow as the router calls them; true once the no-data
    // card exists and `rows` rows show.
    bool open(int rows)
    {
        page->setParam(QStringLiteral("wishlist"));
        // The card appears some time after setParam, so this waits for it before onShow; a timeout
        // returns false and the list is not asked for here.
        if (!QTest::qWaitFor([this] { return page->noDataCard() != nullptr; }, kWaitMs))
            return false;
        page->onShow();
        return settled(rows);
    }
    bool settled(int rows) const
    {
        // All three conditions must hold at once. With no rows the page has to have switched to
        // DefaultPage as well, so settled(0) does not pass on a page that is merely empty while it
        // loads.
        return QTest::qWaitFor(
            [&] {
                return !page->isBusy() && page->rows().size() == rows
                       && page->shownView() == (rows > 0 ? MyWishListPage::NormalPage : MyWishListPage::DefaultPage);
            },
            kWaitMs);
    }

    // "<name>@<row>,<column>" for every row in the grid, in creation order.
    QString places() const
    {
        QStringList out;
        for (WishListItem *row : page->rows()) {
            const int index = page->grid()->indexOf(row);
            // A row that is missing from the grid keeps these values and reads "Beta@-1,-1", so a
            // comparison fails with the row's name in it.
            int r = -1, c = -1, rs = 0, cs = 0;
            if (index >= 0)
                page->grid()->getItemPosition(index, &r, &c, &rs, &cs);
            out.append(QStringLiteral("%1@%2,%3").arg(row->data().appName).arg(r).arg(c));
        }
        return out.join(QLatin1Char(' '));
    }
    QStringList messages() const
    {
        QStringList texts;
        // Asks for the messages of this window alone, so those shown over another window do not
        // count.
        for (Rvk::Widget::DFloatingMessage *message : Rvk::Widget::DMessageManager::instance()->messages(window.get()))
            texts.append(message->message());
        return texts;
    }
    // "Delete" on the row of `name`, then the dialog's button `index`.
    bool deleteRow(const QString &name, int index)
    {
        for (WishListItem *row : page->rows()) {
            if (row->data().appName != name)
                continue;
            QTest::mouseClick(row->deleteLink(), Qt::LeftButton);
            // Checked straight after the click, so the dialog has to open without blocking: a
            // modal loop inside the click would keep the next line from pressing a button.
            if (!page->deleteDialog()->isVisible())
                return false;
            // Button 0 cancels and button 1 confirms. True means only that the button was clicked;
            // callers wait for the outcome of the delete themselves.
            page->deleteDialog()->getButton(index)->click();
            return true;
        }
        return false;
    }
};

// "<status text> | view <shown|hidden> | badge <on|off>"
QString rowState(const WishListItem *row)
{
    // isVisibleTo asks whether the link is hidden within its row, whatever the state of the window
    // around it. Passing the three texts to one arg call fills the places in a single pass, so a
    // percent sign in a label is not taken for a place marker.
    return QStringLiteral("%1 | view %2 | badge %3")
        .arg(row->statusLabel()->text(), row->viewLink()->isVisibleTo(row) ? "shown" : "hidden",
             row->isAvailable() ? "on" : "off");
}

} // namespace

class TestWishListPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void statusesFromTheStore();
    void rowStates_data();
    void rowStates();
    void deletingMovesTheRowsUp();
    void deletingTheLastShowsTheNoDataCard();
    void failedDeleteKeepsTheRows();
    void viewOpensOnlyPackageNames_data();
    void viewOpensOnlyPackageNames();
    void reloadWhileAListRequestIsOut();
    void deleteWhileAListRequestIsOut();
    void pictures();

private:
    StoreServerControl &server() { return m_world.staged().server(); }
    bool addWish(const QString &name);

    // Declared before the other members, so it is destroyed after them.
    CardsWorld m_world;
    AccountProxy *m_account = nullptr;
    AccountClientControl m_client;
    // The addresses the page opener was given since the last init(), in order of the calls.
    QStringList m_opened;
};

void TestWishListPage::initTestCase()
{
    QString why;
    // The world has to run before server() is asked for its address below. Each check returns on
    // failure, and Qt Test then skips the test functions instead of running them against a
    // half-made setup.
    QVERIFY2(m_world.start(why), qPrintable(why));
    QVERIFY2(m_client.reset(), qPrintable(m_client.lastError()));
    m_account = LoginService::startWithStandins(kClientId, server().baseAddress());
    QVERIFY(m_account);
    QVERIFY(LoginService::logIn(m_account, m_client, QStringLiteral("code-1")));
    QVERIFY(CSingleton<WishListService>::getInstace());
    // The router installs its own opener when it is made; the page asks it
    // which page is shown.
    QVERIFY(UrlManager::instance());
    // Set after UrlManager::instance(), because the opener the router installs would otherwise
    // replace this one and m_opened would stay empty.
    InAppLinks::setPageOpener([this](const QString &address, bool) { m_opened.append(address); });
}

void TestWishListPage::init()
{
    // A test that stops halfway can leave a fault unused, which would otherwise answer the next
    // test's request.
    QVERIFY(server().clearFaults());
    // Forgets the wishes; the client keeps its token.
    QVERIFY(server().reset());
    m_opened.clear();
}

void TestWishListPage::cleanupTestCase()
{
    // The opener captured this object, so it is taken out before the object is destroyed.
    InAppLinks::setPageOpener({});
    delete CSingleton<WishListService>::getInstace();
}

bool TestWishListPage::addWish(const QString &name)
{
    WishListService *service = CSingleton<WishListService>::getInstace();
    // Made before the request is sent, so that the answer cannot slip by unseen.
    QueuedSpy answers(service, &WishListService::sigReplyAddWishListFinished);
    const qulonglong id = service->requestAddWishList({{QStringLiteral("appName"), name}});
    return QTest::qWaitFor(
        [&] {
            // Matches on the request id, since the signal may also report other requests. A
            // refused wish gives false on each poll, so addWish reports it only after the full
            // wait.
            for (const QList<QVariant> &answer : answers) {
                if (answer.at(0).toULongLong() == id)
                    return answer.at(1).value<StoreService::ServicesInterface>() == StoreService::ServicesSuccess;
            }
            return false;
        },
        kWaitMs);
}

// The stand-in finds two of three wishes in its catalogue, one of them an
// Android application that this system cannot run.
void TestWishListPage::statusesFromTheStore()
{
    // Only names are sent. The list comes back newest first and fills two columns, so the first
    // wish added is third, index 2, and lands at row 1, column 0.
    QVERIFY(addWish(QStringLiteral("Sketchbook")));
    QVERIFY(addWish(QStringLiteral("Pocket Farm")));
    QVERIFY(addWish(QStringLiteral("Quill Writer")));
    Opened opened;
    QVERIFY(opened.open(3));
    QCOMPARE(opened.places(), QStringLiteral("Quill Writer@0,0 Pocket Farm@0,1 Sketchbook@1,0"));
    const QList<WishListItem *> rows = opened.page->rows();
    QCOMPARE(rows.at(0)->data().status, 101);
    // The wish was added without a package name; the store filled it in when it found the
    // application.
    QCOMPARE(rows.at(0)->data().pkgName, QStringLiteral("org.quillworks.writer"));
    QCOMPARE(rowState(rows.at(0)), kAvailable + " | view shown | badge on");
    QCOMPARE(rows.at(1)->data().status, 103);
    QCOMPARE(rowState(rows.at(1)), kIncompatible + " | view hidden | badge off");
    QCOMPARE(rows.at(2)->data().status, 0);
    QCOMPARE(rowState(rows.at(2)), kLooking + " | view hidden | badge off");
    QCOMPARE(server().requests(kWishes).first().query, QStringLiteral("reqPageNum=1&maxResults=50"));
}

void TestWishListPage::rowStates_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("pkgName");
    QTest::addColumn<QString>("state");

    // org.wayfarer.browser is installed ("org.wayfarer.browser:1" in the
    // installed-version map); a wish names the package without its mode.
    const QString browser = QStringLiteral("org.wayfarer.browser");
    QTest::newRow("101 not installed") << 101 << "org.quillworks.writer" << kAvailable + " | view shown | badge on";
    QTest::newRow("103 not installed") << 103 << "com.greenacre.pocketfarm"
                                       << kIncompatible + " | view hidden | badge off";
    QTest::newRow("0 not installed") << 0 << "" << kLooking + " | view hidden | badge off";
    // Having a package name is not enough for "View": status 102 reads the same as 0.
    QTest::newRow("102 not installed") << 102 << "org.glacier.chess" << kLooking + " | view hidden | badge off";
    // Being installed outweighs the status: 103 would otherwise hide "View", and 0 would read as
    // still being looked for.
    QTest::newRow("103 installed") << 103 << browser << kInstalled + " | view shown | badge on";
    QTest::newRow("0 installed") << 0 << browser << kInstalled + " | view shown | badge on";
    QTest::newRow("101 installed") << 101 << browser << kInstalled + " | view shown | badge on";
    QTest::newRow("installed, named with its mode") << 0 << browser + ":1" << kInstalled + " | view shown | badge on";
    // The match must cover the whole name: "org.wayfarer.browserx" begins with the installed name
    // but is another package.
    QTest::newRow("a longer name of an installed one") << 0 << browser + "x" << kLooking + " | view hidden | badge off";
}

void TestWishListPage::rowStates()
{
    QFETCH(int, status);
    QFETCH(QString, pkgName);
    QFETCH(QString, state);
    QVERIFY(server().addFault(
        StoreServerFault::body(kWishes, listBody({wish(7, QStringLiteral("Wished"), pkgName, status)}))));
    Opened opened;
    QVERIFY(opened.open(1));
    QCOMPARE(rowState(opened.page->rows().constFirst()), state);
}

void TestWishListPage::deletingMovesTheRowsUp()
{
    for (const char *name : {"Gamma", "Beta", "Alpha"})
        QVERIFY(addWish(QString::fromLatin1(name)));
    Opened opened;
    QVERIFY(opened.open(3));
    QCOMPARE(opened.places(), QStringLiteral("Alpha@0,0 Beta@0,1 Gamma@1,0"));

    // Cancel sends nothing.
    QVERIFY(opened.deleteRow(QStringLiteral("Beta"), 0));
    QCOMPARE(server().requests(QStringLiteral("deleteWish")).size(), 0);

    // Gamma moves from index 2 to index 1, that is from 1,0 to 0,1. The answer to the delete comes
    // later, hence the polling.
    QVERIFY(opened.deleteRow(QStringLiteral("Beta"), 1));
    QTRY_COMPARE_WITH_TIMEOUT(opened.places(), QStringLiteral("Alpha@0,0 Gamma@0,1"), kWaitMs);
    QCOMPARE(opened.page->shownView(), int(MyWishListPage::NormalPage));
    QCOMPARE(opened.messages(), QStringList());
    // Only the one list request: the row goes in place.
    QCOMPARE(server().requests(kWishes).size(), 1);
    QCOMPARE(server().requests(QStringLiteral("deleteWish")).size(), 1);
}

void TestWishListPage::deletingTheLastShowsTheNoDataCard()
{
    QVERIFY(addWish(QStringLiteral("Only")));
    Opened opened;
    QSignalSpy reports(opened.page, &PageItem::sigLoadComplete);
    QVERIFY(opened.open(1));
    // Drops the reports of the first load, so what is found below comes from the delete.
    reports.clear();
    QVERIFY(opened.deleteRow(QStringLiteral("Only"), 1));
    QVERIFY(opened.settled(0));
    QVERIFY(opened.page->noDataCard()->isVisibleTo(opened.window.get()));
    QVERIFY(opened.page->noDataCard()->addWishListButton()->isVisibleTo(opened.page->noDataCard()));
    QVERIFY(!reports.isEmpty());
    // An empty list is a successful load, not a failed one.
    QCOMPARE(reports.last().at(0).value<StoreService::LoadingState>(), StoreService::LoadSuccess);
}

void TestWishListPage::failedDeleteKeepsTheRows()
{
    for (const char *name : {"Gamma", "Beta", "Alpha"})
        QVERIFY(addWish(QString::fromLatin1(name)));
    // Only the delete route fails; the list still loads as usual.
    QVERIFY(server().addFault(StoreServerFault::httpStatus(QStringLiteral("deleteWish"), 500)));
    Opened opened;
    QVERIFY(opened.open(3));
    QVERIFY(opened.deleteRow(QStringLiteral("Beta"), 1));
    // The message shows that the failed answer has arrived, so the places checked next are not
    // read too early.
    QTRY_COMPARE_WITH_TIMEOUT(opened.messages(), QStringList{QStringLiteral("Failed to delete it")}, kWaitMs);
    QCOMPARE(opened.places(), QStringLiteral("Alpha@0,0 Beta@0,1 Gamma@1,0"));
    QCOMPARE(opened.page->shownView(), int(MyWishListPage::NormalPage));
}

void TestWishListPage::viewOpensOnlyPackageNames_data()
{
    QTest::addColumn<QString>("pkgName");
    // The addresses the opener should receive; an empty list means the click opens nothing.
    QTest::addColumn<QStringList>("opened");

    QTest::newRow("a package name") << "org.quillworks.writer"
                                    << QStringList{QStringLiteral("app_detail_info/org.quillworks.writer")};
    QTest::newRow("plus and digits") << "libc++1.0-dev" << QStringList{QStringLiteral("app_detail_info/libc++1.0-dev")};
    // The name becomes part of a page address, so one with slashes, a query or a scheme would
    // change which address is asked for.
    QTest::newRow("a path") << "../../tab/home" << QStringList();
    QTest::newRow("a query") << "writer?keyword=x" << QStringList();
    QTest::newRow("an address") << "https://example.org/x" << QStringList();
    QTest::newRow("upper case") << "Org.Writer" << QStringList();
    QTest::newRow("a space") << "org.writer app" << QStringList();
    // "View" still shows for an empty name, since status 101 decides that; it is the click that
    // must open nothing.
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("one letter") << "a" << QStringList();
}

void TestWishListPage::viewOpensOnlyPackageNames()
{
    QFETCH(QString, pkgName);
    QFETCH(QStringList, opened);
    // Status 101 shows "View" whatever the name, which leaves the name as the only thing that
    // varies.
    QVERIFY(server().addFault(StoreServerFault::body(kWishes, listBody({wish(3, QStringLiteral("Found"), pkgName, 101)}))));
    Opened page;
    QVERIFY(page.open(1));
    NoBearigCommandLinkButton *view = page.page->rows().constFirst()->viewLink();
    QVERIFY(view->isVisibleTo(page.window.get()));
    // Has to come before the click. Qt Test fails the test if the announced warning never arrives,
    // so a refusal must be logged as well as open nothing.
    if (opened.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Wish list: no page for package name")));
    QTest::mouseClick(view, Qt::LeftButton);
    QCOMPARE(m_opened, opened);
}

// A reload while a list request is out asks again at once; the answer of
// the superseded request changes nothing.
void TestWishListPage::reloadWhileAListRequestIsOut()
{
    QVERIFY(addWish(QStringLiteral("Alpha")));
    QueuedSpy replies(CSingleton<WishListService>::getInstace(), &WishListService::sigReplyGetAllWishListFinished);
    Opened opened;
    QVERIFY(opened.open(1));
    // Holds back one list answer only, so the third request is answered normally while the second
    // still waits.
    QVERIFY(server().addFault(StoreServerFault::held(kWishes).times(1)));
    opened.page->onShow();
    QVERIFY(server().waitForRequests(2, kWishes));
    QCOMPARE(opened.page->shownView(), int(MyWishListPage::LoadingPage));
    opened.page->onShow();
    QVERIFY(server().waitForRequests(3, kWishes));
    QVERIFY(opened.settled(1));
    QCOMPARE(server().release(), 1);
    // The first load, the second reload and then the released answer make three. Waiting for the
    // third ensures that the late answer has been delivered before the page is checked.
    QVERIFY(QTest::qWaitFor([&] { return replies.size() == 3; }, kWaitMs));
    QCOMPARE(opened.places(), QStringLiteral("Alpha@0,0"));
    QVERIFY(!opened.page->isBusy());
    QVERIFY(!opened.page->listSpinner()->isVisibleTo(opened.page));
}

// The next page is out when a delete takes the last request id: its answer
// is not shown, but it ends the wait, so the page loads again.
void TestWishListPage::deleteWhileAListRequestIsOut()
{
    QVERIFY(addWish(QStringLiteral("Beta")));
    QVERIFY(addWish(QStringLiteral("Alpha")));
    const QByteArray first = listBody({wish(2, QStringLiteral("Alpha"), QString(), 0), wish(1, QStringLiteral("Beta"), QString(), 0)}, 1, true);
    QVERIFY(server().addFault(StoreServerFault::body(kWishes, first).matching(QStringLiteral("reqPageNum=1"))));
    QVERIFY(server().addFault(StoreServerFault::held(kWishes).matching(QStringLiteral("reqPageNum=2")).times(1)));
    Opened opened;
    // The steps of open() are written out here because open() waits until the page is no longer
    // busy, and the held second page prevents that.
    opened.page->setParam(QStringLiteral("wishlist"));
    QVERIFY(QTest::qWaitFor([&] { return opened.page->noDataCard() != nullptr; }, kWaitMs));
    opened.page->onShow();
    // The first page does not fill the view: the second is asked for.
    QVERIFY(server().waitForRequests(2, kWishes));
    QVERIFY(opened.page->isBusy());
    QVERIFY(opened.deleteRow(QStringLiteral("Beta"), 1));
    QTRY_COMPARE_WITH_TIMEOUT(opened.places(), QStringLiteral("Alpha@0,0"), kWaitMs);
    QCOMPARE(server().release(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!opened.page->isBusy(), kWaitMs);
    QVERIFY(!opened.page->listSpinner()->isVisibleTo(opened.page));
    // The fault for page 1 has no limit on its uses, so without this the reload would get the
    // made-up page again, with Beta in it.
    QVERIFY(server().clearFaults());
    opened.page->onShow();
    QVERIFY(opened.settled(1));
    QCOMPARE(opened.places(), QStringLiteral("Alpha@0,0"));
}

void TestWishListPage::pictures()
{
    QVERIFY(server().addFault(StoreServerFault::body(
        kWishes, listBody({wish(4, QStringLiteral("Quill Writer"), QStringLiteral("org.quillworks.writer"), 101),
                           wish(3, QStringLiteral("Pocket Farm"), QStringLiteral("com.greenacre.pocketfarm"), 103),
                           wish(2, QStringLiteral("Wayfarer Browser"), QStringLiteral("org.wayfarer.browser"), 0),
                           wish(1,
                                QStringLiteral("A wished application with a name far too long for its column "
                                               "<b>in bold</b>"),
                                QString(), 0)}))));
    Opened opened;
    QVERIFY(opened.open(4));
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.window.get(), QStringLiteral("wishlistpage")));
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.page->rows().constFirst(), QStringLiteral("wishlistitem")));
    // A long name is cut to the column rather than widening it.
    const int left = opened.page->rows().at(2)->width();
    // Rows 2 and 3 share the grid's second line, one in each column. One pixel of difference is
    // allowed, as an odd width cannot be halved evenly.
    const int right = opened.page->rows().at(3)->width();
    QVERIFY2(qAbs(left - right) <= 1, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));

    // Clicked directly rather than through deleteRow(), which would press a button and close the
    // dialog before its picture is taken.
    QTest::mouseClick(opened.page->rows().constFirst()->deleteLink(), Qt::LeftButton);
    QVERIFY(opened.page->deleteDialog()->isVisible());
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.page->deleteDialog(), QStringLiteral("wishlistdeletedialog")));
    opened.page->deleteDialog()->getButton(0)->click();

    QVERIFY(server().clearFaults());
    opened.page->onShow();
    QVERIFY(opened.settled(0));
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.window.get(), QStringLiteral("wishlistpage-empty")));
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(TestWishListPage)
#include "tst_wishlistpage.moc"
