// The education-cloud page and its location selector, offscreen, against the
// store-server stand-in: the selector's rows, separators and height, its
// clicks and focus, the page's requests per location (a change while a
// request is on its way), paging, failed and empty answers, the rows'
// heights, opening a platform through the desktop opener (only web
// addresses), the card page hosting it, and pictures in both palettes.
#include "../widgets/widgetkit.h"
#include "queuedspy.h"
#include "messagecapture.h"
#include "stagedserver.h"
#include "widgetpictures.h"

#include "cache/imagemanager.h"
#include "common/csingleton.h"
#include "controls/app3adapterscrolllistwidget.h"
#include "controls/applicationtextlabel.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/custompushbutton.h"
#include "controls/customspinner.h"
#include "controls/educloudplatformcombobox.h"
#include "controls/imageitem.h"
#include "controls/inapplinks.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "page/educloudplatformcard.h"
#include "page/indexwidget.h"
#include "services/cservicesinterfaceex.h"

#include <rvk/widget/dlistview.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

using Location = StoreService::_EduCloudPlatform_Location_Def;
using Card = StoreService::_EduCloudPlatform_Card;

namespace {

// MessageCapture::count() gets this logging category along with the expected text of a warning.
const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");

// An empty uri is replaced by one derived from the id, so location(12, "Place 12") has the address
// "eduResources/12". The expected reports in the tests below are written in that form.
Location location(int id, const QString &name, const QString &uri = QString())
{
    Location l;
    l.id = id;
    l.name = name;
    l.uri = uri.isEmpty() ? QStringLiteral("eduResources/%1").arg(id) : uri;
    return l;
}

// Ids and names count up together: locations(11, 2) gives ids 11 and 12, named "Place 11" and
// "Place 12". A count of 0 gives an empty list, which is how a card gets a group without entries.
QList<Location> locations(int first, int count)
{
    QList<Location> list;
    for (int i = 0; i < count; ++i)
        list.append(location(first + i, QStringLiteral("Place %1").arg(first + i)));
    return list;
}

// A card with `all`, `nation` and `province` locations numbered from 0, 1 and
// 11 (all: "All platforms" and "All again"), its current location `current`.
Card card(int all, int nation, int province, int current = 0)
{
    Card c;
    c.card_def.name = QStringLiteral("Education cloud");
    c.currentLocation.id = current;
    const QStringList allNames{QStringLiteral("All platforms"), QStringLiteral("All again")};
    // The first entry has id 0, later ones 100 + i, so a second one gets 101 and stays clear of
    // the ids used for nation and province. Nation ids start at 1 and province ids at 11, so more
    // than ten national locations would repeat province ids.
    for (int i = 0; i < all; ++i)
        c.all.append(location(i == 0 ? 0 : 100 + i, allNames.value(i, QStringLiteral("All"))));
    c.nation = locations(1, nation);
    c.province = locations(11, province);
    return c;
}

// The stand-in's own locations (tests/standins/storeserver/data/edu.json).
Card standInCard(int current = 0)
{
    Card c;
    c.card_def.name = QStringLiteral("Education cloud");
    c.currentLocation.id = current;
    c.all = {location(0, QStringLiteral("All platforms"))};
    c.nation = {location(1, QStringLiteral("National platforms"), QStringLiteral("eduResources/1?scope=nation"))};
    c.province = {location(11, QStringLiteral("Beijing"), QStringLiteral("eduResources/11?scope=province")),
                  location(31, QStringLiteral("Shanghai"), QStringLiteral("eduResources/31?scope=province")),
                  location(44, QStringLiteral("Guangdong"), QStringLiteral("eduResources/44?scope=province"))};
    return c;
}

// The pop-up's rows: a location's name, "-" for a separator.
QString rowsOf(EduCloudPlatformComboBox &field)
{
    // A negative id marks a separator. Rows are joined by one space although names hold spaces
    // too, so one location of each kind reads "All platforms - Place 1 - Place 11".
    QStringList rows;
    QStandardItemModel *model = field.popup()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const Location l = EduCloudPlatformComboBoxItemDelegate::locationOf(model->index(row, 0));
        rows.append(l.id < 0 ? QStringLiteral("-") : l.name);
    }
    return rows.join(QLatin1Char(' '));
}

// One string per recorded emission, in order, so comparing the result checks the number of reports
// as well as their values.
QStringList firstArguments(const QSignalSpy &spy)
{
    QStringList values;
    for (const QList<QVariant> &call : spy)
        values.append(call.at(0).toString());
    return values;
}

// The names of the page's rows, in order.
QStringList rowNames(const EduCloudPlatformCard &page)
{
    QStringList names;
    // The cast is unchecked and relies on the page's list holding EduCloudPlatformCardItem rows.
    for (AppApplicationItem *entry : page.resourceList()->entries())
        names.append(static_cast<EduCloudPlatformCardItem *>(entry)->resource().name);
    return names;
}

// Object names carry the row's number within its reply, which the tests use to see where the
// numbering starts again.
QStringList rowObjectNames(const EduCloudPlatformCard &page)
{
    QStringList names;
    for (AppApplicationItem *entry : page.resourceList()->entries())
        names.append(entry->objectName());
    return names;
}

// A resources reply as the store server sends it.
QByteArray resourcesBody(const QJsonArray &resources, int currentPage, int hasNextPage)
{
    // The reply nests the same key twice: the outer "datas" is the paging object, the inner one
    // the array of platforms. The value of has_next_page decides whether the page asks for more.
    const QJsonObject datas{{"current_page", currentPage}, {"has_next_page", hasNextPage}, {"datas", resources}};
    return QJsonDocument(QJsonObject{{"status", 200}, {"desc", "success"}, {"datas", datas}})
        .toJson(QJsonDocument::Compact);
}

// resources("First", 3) gives "First 0" to "First 2" with ids from 7000. Ids restart with each
// call, so two pages built this way share ids. Without a site each row gets its own web address; a
// given site is used for all the rows.
QJsonArray resources(const QString &prefix, int count, const QString &site = QString())
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"id", 7000 + i},
                                {"name", QStringLiteral("%1 %2").arg(prefix).arg(i)},
                                {"iconUrl", QString()},
                                {"webSite", site.isEmpty() ? QStringLiteral("https://r%1.edu.example").arg(i) : site}});
    return list;
}

// The "<page>/<size>" of each resources request of `uri`'s path, in order.
QStringList pagesAsked(StoreServerControl &server, const QString &path)
{
    // The request's path is percent-decoded before its end is compared, so an escaped slash in a
    // location's address still matches. Matching the end also keeps locations apart: a path ending
    // in "eduResources/11" does not match "eduResources/1".
    QStringList asked;
    for (const StoreServerRequest &request : server.requests(QStringLiteral("tabDetail"))) {
        if (!QUrl::fromPercentEncoding(request.path.toUtf8()).endsWith(path))
            continue;
        const QUrlQuery query = request.queryItems();
        asked.append(query.queryItemValue(QStringLiteral("req_page_num")) + QLatin1Char('/')
                     + query.queryItemValue(QStringLiteral("max_results")));
    }
    return asked;
}

// A page shown at a size, loading `c`.
struct OpenedCard
{
    // The size matters to the tests: it decides whether the rows of one reply fill the view or
    // leave room, in which case the next page is asked for without scrolling.
    explicit OpenedCard(const QSize &size = QSize(1000, 800))
    {
        page.resize(size);
        page.show();
    }
    // No request is under way and the queued scroll check has run.
    bool settle()
    {
        // Loading has to end within 20 seconds, the same limit that initTestCase() gives the
        // service's requests.
        if (!QTest::qWaitFor([this] { return !page.isLoading(); }, 20000))
            return false;
        // Work queued by the last answer runs in these rounds and may start another request.
        // Loading is therefore checked once more at the end, and settle() returns false if the
        // page is busy again.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return !page.isLoading();
    }
    EduCloudPlatformCard page;
};

} // namespace

// All tests share one staged server, the service singletons and one desktop opener; init() clears
// what a test leaves in the server and in m_opened. The pages and selectors themselves are made
// anew in each test.
class TestEduCloud : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void popupRows_data();
    void popupRows();
    void currentRow_data();
    void currentRow();
    void clicksOpenAndClose();
    void choosingRows();
    void firstLoadAsksOnce();
    void locationChangeMidRequest();
    void failedOrEmptyAnswer_data();
    void failedOrEmptyAnswer();
    void paging();
    void shortPageAsksNextAtOnce();
    void rowHeights_data();
    void rowHeights();
    void openGoesToTheDesktop_data();
    void openGoesToTheDesktop();
    void hostedByTheCardPage();
    void pictures();

private:
    StoreServerControl &server() { return m_staged.server(); }

    // Set up once in initTestCase() and reached through server().
    StagedServer m_staged;
    // Addresses handed to the desktop opener during the current test, in order.
    QStringList m_opened;
};

void TestEduCloud::initTestCase()
{
    // Style and pointer are dealt with before the first widget of the tests is made.
    WidgetKit::useToolkitStyle();
    WidgetKit::movePointerAway();
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    QVERIFY(CSingleton<ImageManager>::getInstace());
    // Long enough for an answer that a test holds back on purpose: locationChangeMidRequest()
    // needs the held request still alive when it is released.
    CSingleton<CServicesInterfaceEx>::getInstace()->setTimeoutMs(20000);
    // Addresses are recorded instead of opened, and true reports success to the caller. The lambda
    // captures this object, so it has to be taken out again before the object goes.
    InAppLinks::setDesktopOpener([this](const QUrl &url) {
        m_opened.append(url.toString());
        return true;
    });
}

void TestEduCloud::init()
{
    // Several tests compare the complete list of requests or add faults for the same route, so
    // each starts from a reset server.
    QVERIFY(server().reset());
    m_opened.clear();
}

void TestEduCloud::cleanupTestCase()
{
    // An empty function replaces the lambda of initTestCase(), which would otherwise keep a
    // pointer to the destroyed test object.
    InAppLinks::setDesktopOpener({});
}

// Heights follow one sum: 8 pixels, plus 32 for each location and 17 for each separator, up to a
// limit of 253. The first row has four locations and two separators: 8 + 128 + 34 = 170.
void TestEduCloud::popupRows_data()
{
    QTest::addColumn<Card>("card");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("height");

    QTest::newRow("all, nation and province") << card(1, 1, 2) << "All platforms - Place 1 - Place 11 Place 12"
                                              << 8 + 4 * 32 + 2 * 17;
    // The second entry, "All again", gets no row and adds no height: 8 + 64 + 17 = 89.
    QTest::newRow("two all entries: only the first") << card(2, 1, 0) << "All platforms - Place 1" << 8 + 2 * 32 + 17;
    // Both separators stay although nothing lies between them, and both count in the height: 8 +
    // 64 + 34 = 106.
    QTest::newRow("no nation: two separators in a row")
        << card(1, 0, 1) << "All platforms - - Place 11" << 8 + 2 * 32 + 2 * 17;
    QTest::newRow("all only: no separator") << card(1, 0, 0) << "All platforms" << 8 + 32;
    // The separator before the national group belongs to the "all" row and goes with it; the one
    // before the provinces stays.
    QTest::newRow("no all: one separator before provinces") << card(0, 1, 1) << "Place 1 - Place 11" << 8 + 2 * 32 + 17;
    QTest::newRow("no all, no nation") << card(0, 0, 2) << "Place 11 Place 12" << 8 + 2 * 32;
    // The current id 5 is not in the card either, so this also covers a card with nothing to
    // select.
    QTest::newRow("no location: an empty list") << card(0, 0, 0, 5) << "" << 8;
    // One "all", one national and 18 province locations with two separators would need 8 + 640 +
    // 34 = 682 pixels, so the limit applies. The null QString() makes popupRows() count the rows
    // instead of comparing their names.
    QTest::newRow("twenty locations: 253 pixels") << card(1, 1, 18) << QString() << 253;
}

void TestEduCloud::popupRows()
{
    QFETCH(Card, card);
    QFETCH(QString, rows);
    QWidget host;
    host.resize(400, 400);
    // The host owns the selector and deletes it at the end of the test.
    auto *field = new EduCloudPlatformComboBox(&host);
    field->move(20, 20);
    host.show();
    field->setData(card);
    // Only the null string of the last data row takes this branch: 20 locations and 2 separators.
    if (rows.isNull())
        QCOMPARE(field->popup()->model()->rowCount(), 20 + 2);
    else
        QCOMPARE(rowsOf(*field), rows);
    QTEST(field->popup()->height(), "height");

    // Opened, the list scrolls where its rows pass the pop-up's height.
    QTest::mouseClick(field, Qt::LeftButton);
    QTRY_VERIFY(field->popup()->isVisible());
    // The pop-up is a child of the selector's host and not a window of its own, so its position is
    // in the host's coordinates: the same left edge as the selector and 28 pixels below its top.
    QCOMPARE(field->popup()->parentWidget(), &host);
    QCOMPARE(field->popup()->pos(), QPoint(20, 20 + 28));
    QCOMPARE(field->popup()->width(), 220);
    QScrollBar *bar = field->popup()->listView()->verticalScrollBar();
    // Compared as two booleans, so it fails both when a limited list cannot scroll and when a list
    // that fits can. The range is polled because it may settle only after the pop-up is shown.
    QTRY_COMPARE(bar->maximum() > 0, field->popup()->height() == 253);
}

// The third number after the card's group sizes is its current id; 12 is listed in the first row,
// 99 in none.
void TestEduCloud::currentRow_data()
{
    QTest::addColumn<Card>("card");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<QString>("warning");

    // The list's current row reports, then the card's current id again.
    QTest::newRow("listed current") << card(1, 1, 2, 12) << "Place 12"
                                    << QStringList{"eduResources/12", "eduResources/12"} << QString();
    // The ids here are 0, 1, 11 and 12. For 99 the selector falls back to id 0, reports that
    // address once and warns.
    QTest::newRow("unlisted current: the all row")
        << card(1, 1, 2, 99) << "All platforms" << QStringList{"eduResources/0"} << "Unknown location id: 99";
    // Without an "all" entry there is no id 0 to fall back to, so the first row, id 1, is taken.
    // The warning differs from the one for an unlisted id.
    QTest::newRow("no all, unlisted current: the first row")
        << card(0, 1, 2, 99) << "Place 1" << QStringList{"eduResources/1"}
        << "Need to select \"All Provinces\", but allLocationId is invalid";
}

void TestEduCloud::currentRow()
{
    QFETCH(Card, card);
    QFETCH(QString, warning);
    QWidget host;
    auto *field = new EduCloudPlatformComboBox(&host);
    // Before any data the selector shows a fixed text that belongs to no row.
    QCOMPARE(field->shownText(), QStringLiteral("All Provinces"));
    // Spy and capture are in place before setData(), because the reports and the warning come out
    // during that call.
    QSignalSpy reports(field, &EduCloudPlatformComboBox::sigValueChanged);
    MessageCapture messages;
    field->setData(card);
    QTEST(field->shownText(), "shown");
    // Two ways to read the text have to agree after the change.
    QCOMPARE(field->text(), field->shownText());
    QTEST(firstArguments(reports), "reported");
    if (!warning.isEmpty())
        QCOMPARE(messages.count(QtWarningMsg, kCategory, warning), 1);
}

void TestEduCloud::clicksOpenAndClose()
{
    QWidget host;
    host.resize(400, 400);
    auto *field = new EduCloudPlatformComboBox(&host);
    field->move(20, 20);
    auto *elsewhere = new QLineEdit(&host);
    elsewhere->move(20, 350);
    host.show();
    host.activateWindow();
    // Moving the focus works only in an active window, and the "focus elsewhere" step depends on
    // it.
    QVERIFY(QTest::qWaitForWindowActive(&host));
    field->setData(card(1, 1, 3));

    struct Step
    {
        const char *input;
        bool open;
    };
    // The order matters, since each step starts from the state the last one left. After the list
    // was closed by losing focus, a single click has to open it again, which shows that the
    // selector did not still take it for open.
    const Step steps[] = {{"click field", true}, {"click field", false}, {"click field", true},
                          {"focus elsewhere", false}, {"click field", true}, {"click field", false}};
    for (const Step &step : steps) {
        if (qstrcmp(step.input, "click field") == 0)
            QTest::mouseClick(field, Qt::LeftButton);
        else
            elsewhere->setFocus(Qt::MouseFocusReason);
        // Opening and closing may take effect after the input returns, so the state is polled for
        // up to five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(field->popup()->isVisible(), step.open, 5000);
        QVERIFY2(field->popup()->isVisible() == step.open, step.input);
    }
}

void TestEduCloud::choosingRows()
{
    QWidget host;
    host.resize(400, 400);
    auto *field = new EduCloudPlatformComboBox(&host);
    field->move(20, 20);
    host.show();
    field->setData(card(1, 1, 3));
    // Created after setData(), so the reports of the first selection are not counted here.
    QSignalSpy reports(field, &EduCloudPlatformComboBox::sigValueChanged);
    Rvk::Widget::DListView *view = field->popup()->listView();
    // Expects a closed list, since a click on the field would close an open one. The row's
    // rectangle is asked for only once the list is visible, and the click goes to the viewport
    // because visualRect() is in viewport coordinates.
    auto clickRow = [&](int row) {
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->popup()->isVisible());
        const QRect rect = view->visualRect(field->popup()->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    };

    // A province row: shown and reported, the list closes.
    clickRow(field->popup()->rowOf(12));
    QCOMPARE(field->shownText(), QStringLiteral("Place 12"));
    QCOMPARE(firstArguments(reports), QStringList{"eduResources/12"});
    QTRY_VERIFY(!field->popup()->isVisible());

    // A separator (row 1, after "all"): nothing at all.
    clickRow(1);
    QVERIFY(field->popup()->isVisible());
    // The earlier choice stays current, so a click on a separator moves neither the selection nor
    // the shown text, and no report is added.
    QCOMPARE(view->currentIndex().row(), field->popup()->rowOf(12));
    QCOMPARE(field->shownText(), QStringLiteral("Place 12"));
    QCOMPARE(reports.size(), 1);

    // Moving through the list passes over separators: up from the first
    // national row is "all".
    view->setCurrentIndex(field->popup()->model()->index(field->popup()->rowOf(1), 0));
    QTRY_VERIFY(!field->popup()->isVisible());
    QTest::mouseClick(field, Qt::LeftButton);
    QTRY_VERIFY(field->popup()->isVisible());
    // The rows are "all" at 0, a separator at 1 and the first national location at 2, so one key
    // press has to go from row 2 to row 0.
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(field->shownText(), QStringLiteral("All platforms"));
    QCOMPARE(firstArguments(reports), (QStringList{"eduResources/12", "eduResources/1", "eduResources/0"}));

    // An id the card does not list (as a separator would report) only closes the list.
    QTest::mouseClick(field, Qt::LeftButton);
    QTRY_VERIFY(field->popup()->isVisible());
    MessageCapture messages;
    // The slot is called directly, since a click on a separator does not reach it with an id, as
    // shown above.
    field->slotValueChanged(-1);
    QVERIFY(!field->popup()->isVisible());
    QCOMPARE(field->shownText(), QStringLiteral("All platforms"));
    // Still the three reports from before: an unknown id is not passed on.
    QCOMPARE(reports.size(), 3);
    QCOMPARE(messages.count(QtWarningMsg, kCategory, QStringLiteral("Unknown location id: -1")), 1);
}

void TestEduCloud::firstLoadAsksOnce()
{
    OpenedCard opened;
    opened.page.loadConfigData(standInCard(11));
    // The label holds only the caption with an empty name; the name of the location is shown by
    // the selector.
    QCOMPARE(opened.page.locationLabel()->text(), QObject::tr("Current Location: %1").arg(QString()));
    QVERIFY(opened.settle());
    QCOMPARE(rowNames(opened.page), (QStringList{"Homework Hub", "Capital Digital Library", "Beijing Science Lab",
                                                 "Safety Education"}));
    QCOMPARE(rowObjectNames(opened.page).first(), QStringLiteral("EduCloudPlatformCardItem_0"));
    // The selector reports its first choice twice; one request goes out.
    QCOMPARE(pagesAsked(server(), QStringLiteral("eduResources/11")), QStringList{"1/50"});
    // The same stack index is expected after empty and failed answers, so it shows that loading
    // ended and not that there are rows.
    QCOMPARE(opened.page.contentStack()->currentIndex(), 1);
    // The page keeps the location's full address with its query, while pagesAsked() compares the
    // path alone.
    QCOMPARE(opened.page.currentAddress(), QStringLiteral("eduResources/11?scope=province"));
}

void TestEduCloud::locationChangeMidRequest()
{
    OpenedCard opened;
    opened.page.loadConfigData(standInCard(0));
    QVERIFY(opened.settle());
    QCOMPARE(rowNames(opened.page).size(), 12);

    // Beijing's answer is held; Shanghai is chosen meanwhile.
    QVERIFY(server().addFault(StoreServerFault::held(QStringLiteral("tabDetail")).matching("eduResources/11")));
    // Attached after the first load has settled, so it counts just the two answers that follow:
    // Shanghai's and then the held one of Beijing.
    QueuedSpy answers(CSingleton<CServicesInterfaceEx>::getInstace(),
                      &CServicesInterfaceEx::sigReplyEduCloudPlatformResourcesData);
    EduCloudPlatformComboBox *selector = opened.page.locationSelector();
    selector->slotValueChanged(11);
    QVERIFY(server().waitForRequests(1, QStringLiteral("tabDetail")));
    QVERIFY(opened.page.isLoading());
    // The old rows go as soon as the location changes, before any answer is there.
    QVERIFY(rowNames(opened.page).isEmpty());
    selector->slotValueChanged(31);
    // The page settles while Beijing's request is still held, so its loading state follows the
    // newest request only.
    QVERIFY(opened.settle());
    QCOMPARE(rowNames(opened.page), (QStringList{"Shanghai Air Lessons", "Shanghai Exam Practice", "Safety Education"}));

    // Beijing's late answer changes nothing.
    QCOMPARE(server().release(), 1);
    // Waiting for the second reply signal makes sure the late answer has really arrived; otherwise
    // the next comparison could pass before the page had a chance to go wrong.
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, 20000);
    QCoreApplication::processEvents();
    QCOMPARE(rowNames(opened.page), (QStringList{"Shanghai Air Lessons", "Shanghai Exam Practice", "Safety Education"}));
    QCOMPARE(opened.page.currentAddress(), QStringLiteral("eduResources/31?scope=province"));
    QCOMPARE(selector->shownText(), QStringLiteral("Shanghai"));
}

// Both cases leave an empty list and page number 1.
void TestEduCloud::failedOrEmptyAnswer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("pageAfter");

    QTest::newRow("no platforms") << 200 << 1;
    // The page number stays, so scrolling asks for the same page again.
    QTest::newRow("server error") << 500 << 1;
}

void TestEduCloud::failedOrEmptyAnswer()
{
    QFETCH(int, status);
    const QString route = QStringLiteral("tabDetail");
    // Status 200 stands for a well-formed reply with no platforms and no next page; another status
    // makes the request itself fail.
    StoreServerFault fault = status == 200 ? StoreServerFault::body(route, resourcesBody({}, 1, 0))
                                           : StoreServerFault::httpStatus(route, status);
    // The fault is limited to Guangdong, the location the card starts with.
    QVERIFY(server().addFault(fault.matching("eduResources/44")));
    OpenedCard opened;
    opened.page.loadConfigData(standInCard(44));
    QVERIFY(opened.settle());
    QVERIFY(rowNames(opened.page).isEmpty());
    QCOMPARE(opened.page.contentStack()->currentIndex(), 1);
    // A spinner left running would look like an endless load, since no further answer is due.
    QVERIFY(!opened.page.resourceList()->spinner()->isVisible());
    QTEST(opened.page.currentPage(), "pageAfter");
}

void TestEduCloud::paging()
{
    const QString route = QStringLiteral("tabDetail");
    // The "&" in the pattern ends the number, so page 1 does not also match page 10 or 11. This
    // reply claims a next page, the second one does not.
    QVERIFY(server().addFault(
        StoreServerFault::body(route, resourcesBody(resources("First", 50), 1, 1)).matching("req_page_num=1&")));
    QVERIFY(server().addFault(
        StoreServerFault::body(route, resourcesBody(resources("Second", 3), 2, 0)).matching("req_page_num=2&")));
    // At 400 pixels high, fifty rows reach far beyond the view, so nothing but scrolling may ask
    // for page 2.
    OpenedCard opened(QSize(1000, 400));
    QSignalSpy backToTop(&opened.page, &EduCloudPlatformCard::sigBackToTopVisible);
    opened.page.loadConfigData(card(1, 0, 0));
    QVERIFY(opened.settle());
    // Fifty rows fill the page: the next page waits for the scroll.
    QCOMPARE(rowNames(opened.page).size(), 50);
    QCOMPARE(pagesAsked(server(), QStringLiteral("eduResources/0")), QStringList{"1/50"});
    QCOMPARE(opened.page.hasNextPage(), 1);

    SmoothScrollBar *bar = opened.page.scrollArea()->verticalScrollBar();
    // The list has to be much longer than the page for the back-to-top checks that follow to mean
    // anything.
    QVERIFY(bar->maximum() > 2 * opened.page.height());
    // Going to the end does two things: the back-to-top signal comes at once, before settle(), and
    // the request for page 2 starts.
    bar->setValue(bar->maximum());
    QVERIFY(backToTop.size() > 0);
    QCOMPARE(backToTop.last().at(0).toBool(), true);
    QVERIFY(opened.settle());
    QCOMPARE(pagesAsked(server(), QStringLiteral("eduResources/0")), (QStringList{"1/50", "2/50"}));
    const QStringList names = rowNames(opened.page);
    // The 3 new rows are appended to the 50 old ones, which stay in place.
    QCOMPARE(names.size(), 53);
    QCOMPARE(names.last(), QStringLiteral("Second 2"));
    // The second page's rows are numbered from 0 again.
    QCOMPARE(rowObjectNames(opened.page).at(50), QStringLiteral("EduCloudPlatformCardItem_0"));

    // No next page: the end of the list asks for nothing more.
    bar->setValue(bar->maximum());
    QVERIFY(opened.settle());
    QCOMPARE(pagesAsked(server(), QStringLiteral("eduResources/0")).size(), 2);

    // Back to top.
    Q_EMIT opened.page.sigBackToTopClicked();
    // The bar is at 0 right after the signal, without waiting for an animation, and the button is
    // reported hidden again.
    QCOMPARE(bar->value(), 0);
    QCOMPARE(backToTop.last().at(0).toBool(), false);
}

void TestEduCloud::shortPageAsksNextAtOnce()
{
    const QString route = QStringLiteral("tabDetail");
    // Three rows leave the 800-pixel page partly empty, so there is nothing to scroll and the next
    // page has to be asked for by the page itself.
    QVERIFY(server().addFault(
        StoreServerFault::body(route, resourcesBody(resources("First", 3), 1, 1)).matching("req_page_num=1&")));
    QVERIFY(server().addFault(
        StoreServerFault::body(route, resourcesBody(resources("Second", 2), 2, 0)).matching("req_page_num=2&")));
    OpenedCard opened;
    opened.page.loadConfigData(card(1, 0, 0));
    // Rows are awaited before settle(), because settle() returns false when it finds the second
    // request started after the first answer. Five rows, 3 + 2, mean that both replies are in.
    QTRY_COMPARE_WITH_TIMEOUT(rowNames(opened.page).size(), 5, 20000);
    QVERIFY(opened.settle());
    QCOMPARE(pagesAsked(server(), QStringLiteral("eduResources/0")), (QStringList{"1/50", "2/50"}));
}

// The two states with 75 pixels differ only in the divider, so height and divider are checked
// separately.
void TestEduCloud::rowHeights_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("divider");

    QTest::newRow("line") << 1 << 75 << true;
    QTest::newRow("gap without line") << 2 << 75 << false;
    QTest::newRow("no line") << 0 << 58 << false;
    QTest::newRow("unknown state: no height") << 3 << 0 << false;
}

void TestEduCloud::rowHeights()
{
    QFETCH(int, state);
    StoreService::_EduCloudPlatform_Resource resource;
    resource.name = QStringLiteral("Smart Classroom");
    QWidget host;
    auto *row = new EduCloudPlatformCardItem(resource, &host);
    row->setFixedWidth(300);
    host.show();
    // A new row has the height of the "line" state before any state is set.
    QCOMPARE(row->height(), 75);
    // The cast lets the data pass 3, which gives a row no height and no divider.
    row->setBottomLineState(AppApplicationItem::BottomState(state));
    QTEST(row->height(), "height");
    // isVisibleTo() asks for the divider's state within the row and does not depend on whether the
    // row's own parents are shown.
    QTEST(row->divider()->isVisibleTo(row), "divider");
}

void TestEduCloud::openGoesToTheDesktop_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QStringList>("opened");

    const QString https = QStringLiteral("https://classroom.edu-cloud.example/start");
    QTest::newRow("Open") << https << "button" << QStringList{https};
    QTest::newRow("the icon") << https << "icon" << QStringList{https};
    QTest::newRow("the name") << https << "name" << QStringList{https};
    // From here on the address has no web scheme: a local file, a text starting with a dash and a
    // relative path. None may reach the opener.
    QTest::newRow("a file: refused") << "file:///etc/passwd" << "button" << QStringList{};
    QTest::newRow("an option: refused") << "-remote=evil" << "button" << QStringList{};
    QTest::newRow("relative: refused") << "classroom/start" << "button" << QStringList{};
}

void TestEduCloud::openGoesToTheDesktop()
{
    QFETCH(QString, site);
    QFETCH(QString, clicked);
    // The single platform in this reply carries the address under test as its webSite.
    QVERIFY(server().addFault(
        StoreServerFault::body(QStringLiteral("tabDetail"), resourcesBody(resources("Platform", 1, site), 1, 0))
            .matching("eduResources/0")));
    OpenedCard opened;
    opened.page.loadConfigData(card(1, 0, 0));
    QVERIFY(opened.settle());
    QCOMPARE(opened.page.resourceList()->entries().size(), 1);
    auto *row = static_cast<EduCloudPlatformCardItem *>(opened.page.resourceList()->entries().first());
    // Started after loading, so only warnings caused by the click are counted.
    MessageCapture messages;
    // Icon, name and button have different types, so they are cast to QWidget to give the
    // conditional expression one type.
    QWidget *target = clicked == QLatin1String("icon") ? static_cast<QWidget *>(row->icon())
                      : clicked == QLatin1String("name") ? static_cast<QWidget *>(row->nameLabel())
                                                         : static_cast<QWidget *>(row->openButton());
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    QTEST(m_opened, "opened");
    const int refusals = messages.count(QtWarningMsg, kCategory, QStringLiteral("Refused to open the education resource"));
    // A click either opens the address or logs one refusal, never both and never neither.
    QCOMPARE(refusals, m_opened.isEmpty() ? 1 : 0);
}

void TestEduCloud::hostedByTheCardPage()
{
    IndexWidget page;
    // No delay before the page fetches, so the test does not wait for it.
    page.setFetchDelayMs(0);
    page.resize(1000, 800);
    page.show();
    page.setParam(QStringLiteral("tab/eduCloud"));
    // The education page is made only after the host has its own data, so the cast is retried
    // until it succeeds.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<EduCloudPlatformCard *>(page.specialPage()), 20000);
    auto *education = qobject_cast<EduCloudPlatformCard *>(page.specialPage());
    QTRY_COMPARE_WITH_TIMEOUT(education->resourceList()->entries().size(), 12, 20000);
    QCOMPARE(education->locationSelector()->shownText(), QStringLiteral("All platforms"));
}

void TestEduCloud::pictures()
{
    OpenedCard opened(QSize(1000, 700));
    opened.page.loadConfigData(standInCard(0));
    QVERIFY(opened.settle());
    // Icons arrive after the rows. Without this wait the saved picture could show the first row
    // without its icon, depending on timing.
    QTRY_VERIFY_WITH_TIMEOUT(!static_cast<EduCloudPlatformCardItem *>(opened.page.resourceList()->entries().first())
                                  ->icon()
                                  ->picture()
                                  .isNull(),
                             20000);
    QVERIFY(WidgetPictures::saveInBothPalettes(&opened.page, QStringLiteral("educloud-page")));
    // The list stays open for the second pair of pictures, which shows it over the page.
    QTest::mouseClick(opened.page.locationSelector(), Qt::LeftButton);
    QTRY_VERIFY(opened.page.locationSelector()->popup()->isVisible());
    QVERIFY(WidgetPictures::saveInBothPalettes(&opened.page, QStringLiteral("educloud-locations")));
}

QTEST_MAIN(TestEduCloud)
#include "tst_educloud.moc"
