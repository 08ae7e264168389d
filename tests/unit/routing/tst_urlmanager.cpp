/*
 * Tests how UrlManager turns addresses into pages, history and host views, using fake pages in
 * place of the built-in ones. Each script step goes through apply(), which calls the router; the
 * fakes and the router's success signal append to s_events, and the step's answer, host state and
 * events are compared. Fake pages report their loading state synchronously, so the order of events
 * is fixed. The event list, page ids and modes are shared statics, which cleanup() resets between
 * tests. A last test checks that the process-wide router dies with the application.
 */
#include "common/utils.h"
#include "controls/errorrefeshwidget.h"
#include "debuglines.h"
#include "messagecapture.h"
#include "routing/pagecontrolwidget.h"
#include "routing/pageitemfactory.h"
#include "routing/urlmanager.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// What the fake pages and the router did during one step, in order.
QStringList s_events;
// Incremented before use, so the first page of a row is #1. The scripts name pages by these
// numbers, which is why cleanup() has to set it back to 0.
int s_lastId = 0;
// How the pages of a key answer setParam(): "ok" (loaded at once), "wait"
// (loading), "fail" (network failure); "absent": nothing serves the key.
QMap<QString, QString> s_modes;
// Declared ahead because s_pages needs the type and the constructor of FakePage needs s_pages.
class FakePage;
// Lets a script send a report from a page that is no longer current. An entry turns null when its
// page is deleted.
QMap<int, QPointer<FakePage>> s_pages;

class FakePage : public PageItem
{
    Q_OBJECT

public:
    FakePage(const QString &key, QWidget *parent)
        : PageItem(parent)
        , m_id(++s_lastId)
        , m_key(key)
    {
        s_events.append(QStringLiteral("made %1 #%2").arg(key).arg(m_id));
        s_pages.insert(m_id, this);
    }
    // Writes to a static list, so pages must die before static destruction. The one held by the
    // process-wide router does, since the application object is destroyed inside main().
    ~FakePage() override { s_events.append(QStringLiteral("gone #%1").arg(m_id)); }

    int id() const { return m_id; }
    QString getParam() override { return m_param; }
    // Notes the parameter first and then reports before returning, so "param" comes ahead of
    // "loaded" in the events, and both come ahead of the "show" that follows. A key without a mode
    // counts as "ok". The mode is read on each call, so a script can make the same page fail first
    // and load later.
    void setParam(const QString &param) override
    {
        m_param = param;
        s_events.append(QStringLiteral("param #%1 %2").arg(m_id).arg(param));
        const QString mode = s_modes.value(m_key, QStringLiteral("ok"));
        if (mode == QLatin1String("wait"))
            emitLoadComplete(StoreService::Loading, param, QString());
        else if (mode == QLatin1String("fail"))
            emitLoadComplete(StoreService::LoadError, param, QStringLiteral("timed out"));
        else
            emitLoadComplete(StoreService::LoadSuccess, param, QString());
    }
    void onShow() override { s_events.append(QStringLiteral("show #%1").arg(m_id)); }
    void onLeave() override { s_events.append(QStringLiteral("leave #%1").arg(m_id)); }

private:
    int m_id;
    QString m_key;
    QString m_param;
};

// The position in this list is the template index of makeFake(), so the list and the registration
// can't drift apart.
const char *const kFakeKeys[] = {"tab", "record", "app", "update", "manager", "wishlist", "comment", "feedback"};

// The factory calls a plain function that receives only the parent, so the key has to be part of
// the function itself: makeFake<1> makes "record" pages. "absent" is looked up on each call and
// returns null before an id is used or an event written.
template <int Index>
PageItem *makeFake(QWidget *parent)
{
    const QString key = QString::fromLatin1(kFakeKeys[Index]);
    if (s_modes.value(key) == QLatin1String("absent"))
        return nullptr;
    return new FakePage(key, parent);
}

// The fold expands to one registration for each key, from "tab" with makeFake<0> to "feedback"
// with makeFake<7>.
template <int... Index>
void registerFakes(std::integer_sequence<int, Index...>)
{
    (PageItemFactory::instance()->registerPage(QString::fromLatin1(kFakeKeys[Index]), &makeFake<Index>), ...);
}

// One row of a script: an input, what it answered, what the host shows
// afterwards and what happened meanwhile.
//
// Inputs: open <address> [<buffer type>] [repeat] | back | allow |
// tabId [<address>] | later <ms> | mode <key> <mode> | report #<id> <state> |
// direct <state> (a report from no page) | refresh | refresh off|on |
// ask [<address>] (getCurrentUrl) | start <referer> [<address>] | nohost |
// closeall. Addresses in inputs stand without spaces; "open" also takes
// the address in quotes.
//
// Answers: "true", "false", the text asked for, or "-". The host: "loading"
// (shown or waiting for its delay), "error <state>", "page #<id>".
struct Step
{
    QString input;
    QString result;
    QString host;
    QString events;
};

// A page the process-wide router still holds when the application ends.
QPointer<PageItem> s_heldAtExit;

// Registered before the router exists, so it runs after the router's own
// clean-up when the application object is destroyed.
void checkGoneAfterExit()
{
    // The guarded pointer is null only if the page was really deleted, not merely released by the
    // router.
    if (UrlManager::instance() || s_heldAtExit) {
        std::fputs("the router or its page outlived the application\n", stderr);
        // The test results are already counted by now, so the exit code is the way left to report
        // a failure. _Exit() stops at once, without running static destructors.
        std::_Exit(EXIT_FAILURE);
    }
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestUrlManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void routes_data();
    void routes();
    void script_data();
    void script();

    void blankAddressLogsNothing();
    void refusedAddressIsLogged();
    void accessors();
    void instanceEndsWithTheApplication();

private:
    QString apply(const QString &input);
    QString hostState() const;

    // Members are destroyed in reverse order, so the router goes before its host here too, as in
    // cleanup().
    std::unique_ptr<PageControlWidget> m_host;
    std::unique_ptr<UrlManager> m_router;
    // The time the router sees during a script; only the "later" input moves it.
    QDateTime m_now;
};

void TestUrlManager::initTestCase()
{
    // Done in initTestCase() because it runs ahead of all the test functions, and so ahead of the
    // first call to UrlManager::instance() in them.
    qAddPostRoutine(&checkGoneAfterExit);
    // After static initialisation: the fakes replace the built-in pages.
    registerFakes(std::make_integer_sequence<int, int(std::size(kFakeKeys))>());
}

void TestUrlManager::cleanup()
{
    m_router.reset();
    m_host.reset();
    // Pages released with deleteLater() are destroyed here, while no event loop runs between rows.
    // Their destructors still append to s_events, so the lists are cleared afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The tab id is process-wide; left set, it would change how the next row rewrites application
    // addresses.
    Utils::setTabId(QString());
    s_modes.clear();
    s_events.clear();
    s_pages.clear();
    s_lastId = 0;
}

void TestUrlManager::routes_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("routingKey");
    QTest::addColumn<QString>("pageKey");

    QTest::newRow("updates") << "tab/update" << "update" << "update";
    QTest::newRow("installed") << "tab/manager" << "manager" << "manager";
    // The second part becomes the key only when the address ends there: "tab/update" gives
    // "update", but one more part gives "tab".
    QTest::newRow("below the updates") << "tab/update/x" << "tab" << "tab";
    // The name after "plugin/" is the routing key. No page is registered for it, so the
    // navigation's "tab" page serves it, and the same holds for an empty name.
    QTest::newRow("plug-in not loaded") << "plugin/foo" << "foo" << "tab";
    QTest::newRow("plug-in without a name") << "plugin/" << "" << "tab";
    QTest::newRow("record") << "record" << "record" << "record";
    QTest::newRow("below the record") << "record/x" << "record" << "record";
    QTest::newRow("wish list") << "wishlist" << "wishlist" << "wishlist";
    QTest::newRow("comments") << "comment" << "comment" << "comment";
    QTest::newRow("feedback") << "feedback" << "feedback" << "feedback";
    // Unlike other unknown keys this one doesn't fall back to "tab"; a script below shows that
    // opening it ends in the error view.
    QTest::newRow("web game without its plug-in") << "WebGamePage" << "WebGamePage" << "WebGamePage";
    // The key is cut at the first slash even inside the query, so "x/y" leaves only "x" in it.
    QTest::newRow("search") << "searchApp?keyword=x/y" << "searchApp?keyword=x" << "tab";
    QTest::newRow("detail page") << "app_detail_info" << "app_detail_info" << "app";
    QTest::newRow("fixed detail page") << "app/42" << "app" << "app";
    // Keys are compared with case, so "Record" is unknown and falls back to "tab".
    QTest::newRow("other case") << "Record" << "Record" << "tab";
    QTest::newRow("category") << "category/3" << "category" << "tab";
    QTest::newRow("navigation tab") << "tab/home" << "tab" << "tab";
}

void TestUrlManager::routes()
{
    QFETCH(QString, address);
    QFETCH(QString, routingKey);
    QFETCH(QString, pageKey);

    // Neither a host nor setCanCreate() is needed, because working out keys makes no page.
    UrlManager router;
    QCOMPARE(UrlManager::routingKey(address), routingKey);
    QCOMPARE(router.getClassName(routingKey), pageKey);
}

void TestUrlManager::script_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // Both requests answer false, but they are remembered. "allow" replays the open and then the
    // step back, which finds only one entry and so just adds "leave #1". The second "allow" has
    // nothing left to replay.
    QTest::newRow("requests wait for the navigation") << QList<Step>{
        {"open tab/home", "false", "loading", ""},
        {"back", "false", "loading", ""},
        {"ask", "tab/home", "loading", ""},
        {"allow", "-", "page #1", "made tab #1; param #1 tab/home; loaded; show #1; leave #1"},
        {"ask", "tab/home", "page #1", ""},
        {"allow", "-", "page #1", ""},
    };
    // The tab id is set after the request and before the replay, and still takes effect, so the
    // address is rewritten at replay time and not when it is held back.
    QTest::newRow("an application held back is rewritten when replayed") << QList<Step>{
        {"open app/42", "false", "loading", ""},
        {"tabId tab/appDetail", "-", "loading", ""},
        {"allow", "-", "page #1", "made tab #1; param #1 tab/appDetail/app/42; loaded; show #1"},
    };
    // "app/42" gains the tab id as a prefix, and "app_detail_info/org.demo" becomes
    // "tab/appDetail/apppkg/org.demo". An address under the default detail tab has that prefix
    // swapped for the tab id. A bare "app_detail_info" names no application, stays as it is and
    // goes to the "app" page.
    QTest::newRow("applications under the navigation's detail tab") << QList<Step>{
        {"tabId tab/appDetail", "-", "loading", ""},
        {"allow", "-", "loading", ""},
        {"open app/42", "true", "page #1", "made tab #1; param #1 tab/appDetail/app/42; loaded; show #1"},
        {"open app_detail_info/org.demo", "true", "page #2",
         "made tab #2; leave #1; param #2 tab/appDetail/apppkg/org.demo; loaded; show #2"},
        // Rewritten to the current address: shown again, nothing made.
        {"open tab/defaultAppDetail/apppkg/org.demo", "true", "page #2", "loaded"},
        {"open app_detail_info", "true", "page #3", "made app #3; leave #2; param #3 app_detail_info; loaded; show #3"},
    };
    // With no tab id set, "tab/defaultAppDetail" is the prefix, and an address already below it is
    // left alone.
    QTest::newRow("applications while the navigation names no detail tab") << QList<Step>{
        {"allow", "-", "loading", ""},
        {"open app/42", "true", "page #1", "made tab #1; param #1 tab/defaultAppDetail/app/42; loaded; show #1"},
        {"open tab/defaultAppDetail/x", "true", "page #2",
         "made tab #2; leave #1; param #2 tab/defaultAppDetail/x; loaded; show #2"},
    };
    // "gone #1" in the last step comes from the limit on page objects: the sixth page pushes out
    // the oldest.
    QTest::newRow("routing keys choose the page") << QList<Step>{
        {"allow", "-", "loading", ""},
        {"open tab/update", "true", "page #1", "made update #1; param #1 tab/update; loaded; show #1"},
        {"open tab/update/x", "true", "page #2", "made tab #2; leave #1; param #2 tab/update/x; loaded; show #2"},
        {"open plugin/foo", "true", "page #3", "made tab #3; leave #2; param #3 plugin/foo; loaded; show #3"},
        {"open searchApp?keyword=x", "true", "page #4",
         "made tab #4; leave #3; param #4 searchApp?keyword=x; loaded; show #4"},
        {"open Record", "true", "page #5", "made tab #5; leave #4; param #5 Record; loaded; show #5"},
        {"open record", "true", "page #6", "made record #6; leave #5; param #6 record; loaded; show #6; gone #1"},
    };
    // The address is trimmed before it is compared, so the quoted one with spaces equals the
    // current one. Going back from the only entry answers false and keeps the page, though the
    // page is still told to leave.
    QTest::newRow("the current address again makes nothing") << QList<Step>{
        {"allow", "-", "loading", ""},
        {"open record", "true", "page #1", "made record #1; param #1 record; loaded; show #1"},
        {"open record", "true", "page #1", "loaded"},
        {"open \" record \"", "true", "page #1", "loaded"},
        {"back", "false", "page #1", "leave #1"},
    };
    // The history keeps all six addresses while only five objects stay alive. Each step back
    // deletes the page it came from, so #6 to #2 go one by one; "tab/1" has lost its object and is
    // made again as #7, with "loaded" seen twice.
    QTest::newRow("six pages: the oldest object is rebuilt on the way back") << QList<Step>{
        {"allow", "-", "loading", ""},
        {"open tab/1", "true", "page #1", "made tab #1; param #1 tab/1; loaded; show #1"},
        {"open tab/2", "true", "page #2", "made tab #2; leave #1; param #2 tab/2; loaded; show #2"},
        {"open tab/3", "true", "page #3", "made tab #3; leave #2; param #3 tab/3; loaded; show #3"},
        {"open tab/4", "true", "page #4", "made tab #4; leave #3; param #4 tab/4; loaded; show #4"},
        {"open tab/5", "true", "page #5", "made tab #5; leave #4; param #5 tab/5; loaded; show #5"},
        {"open tab/6", "true", "page #6", "made tab #6; leave #5; param #6 tab/6; loaded; show #6; gone #1"},
        {"back", "true", "page #5", "leave #6; loaded; show #5; gone #6"},
        {"back", "true", "page #4", "leave #5; loaded; show #4; gone #5"},
        {"back", "true", "page #3", "leave #4; loaded; show #3; gone #4"},
        {"back", "true", "page #2", "leave #3; loaded; show #2; gone #3"},
        {"back", "true", "page #7", "leave #2; made tab #7; param #7 tab/1; loaded; loaded; show #7; gone #2"},
        {"ask", "tab/1", "page #7", ""},
        {"back", "false", "page #7", "leave #7"},
    };
    // The age counts from when the page was made, not from its last visit. At exactly 300000 ms #1
    // is still reused; one more millisecond makes it 300001 and it is rebuilt as #4, although it
    // was shown a moment before.
    QTest::newRow("a page kept for a while is rebuilt once it is older") << QList<Step>{
        {"allow", "-", "loading", ""},
        {"open record 1", "true", "page #1", "made record #1; param #1 record; loaded; show #1"},
        {"open tab/a", "true", "page #2", "made tab #2; leave #1; param #2 tab/a; loaded; show #2"},
        {"later 300000", "-", "page #2", ""},
        {"open record 1", "true", "page #1", "leave #2; loaded; show #1"},
        {"open tab/b", "true", "page #3", "made tab #3; leave #1; param #3 tab/b; loaded; show #3"},
        {"later 1", "-", "page #3", ""},
        {"open record 1", "true", "page #4", "made record #4; leave #3; param #4 record; loaded; show #4; gone #1"},
        // Every visit of the old page leads to the new one.
        {"back", "true", "page #3", "leave #4; loaded; show #3"},
        {"back", "true", "page #4", "leave #3; loaded; show #4; gone #3"},
    };
    // Buffer types 2 and 3 both outlast a wait far beyond the 300000 ms limit.
    QTest::newRow("pages kept for good never expire") << QList<Step>{
        {"allow", "-", "loading", ""},
        {"open record 2", "true", "page #1", "made record #1; param #1 record; loaded; show #1"},
        {"open wishlist 3", "true", "page #2", "made wishlist #2; leave #1; param #2 wishlist; loaded; show #2"},
        {"open tab/a", "true", "page #3", "made tab #3; leave #2; param #3 tab/a; loaded; show #3"},
        {"later 999999999", "-", "page #3", ""},
        {"open record 2", "true", "page #1", "leave #3; loaded; show #1"},
        {"open wishlist 3", "true", "page #2", "leave #1; loaded; show #2"},
    };
    // "record/x" has the routing key "record", so the kept page #1 is reused and given the new
    // address. The later requests use buffer type 0 and still find it. The history has separate
    // entries for each address, so going back loads "record/x" into the same object again, and
    // each such change shows the page twice.
    QTest::newRow("a kept page reached under another address loads it") << QList<Step>{
        {"allow", "-", "loading", ""},
        {"open record 2", "true", "page #1", "made record #1; param #1 record; loaded; show #1"},
        {"open tab/a", "true", "page #2", "made tab #2; leave #1; param #2 tab/a; loaded; show #2"},
        {"open record/x", "true", "page #1", "leave #2; param #1 record/x; loaded; show #1; show #1"},
        {"ask", "record/x", "page #1", ""},
        {"open record", "true", "page #1", "leave #1; param #1 record; loaded; show #1; show #1"},
        {"back", "true", "page #1", "leave #1; param #1 record/x; loaded; show #1; show #1"},
        {"back", "true", "page #2", "leave #1; loaded; show #2"},
    };
    // "tab/b2" was opened as a repeat of "tab/b", so one step back drops both and lands on
    // "tab/a". The answer is false even though the page changed, and #1 gets no "show".
    QTest::newRow("a step back over a repeated page goes one further") << QList<Step>{
        {"allow", "-", "loading", ""},
        {"open tab/a", "true", "page #1", "made tab #1; param #1 tab/a; loaded; show #1"},
        {"open tab/b", "true", "page #2", "made tab #2; leave #1; param #2 tab/b; loaded; show #2"},
        {"open tab/b2 0 repeat", "true", "page #3", "made tab #3; leave #2; param #3 tab/b2; loaded; show #3"},
        {"back", "false", "page #1", "leave #3; loaded; gone #3; gone #2"},
        {"ask", "tab/a", "page #1", ""},
    };
    // A success report from #1 is ignored because #2 is current by then. A refresh gives the
    // current page its address again, and does nothing while refreshing is switched off. A success
    // reported by no page shows the error view instead of being accepted.
    QTest::newRow("reports: late ones ignored, failures shown, refresh reloads") << QList<Step>{
        {"allow", "-", "loading", ""},
        {"mode tab wait", "-", "loading", ""},
        {"open tab/a", "true", "loading", "made tab #1; param #1 tab/a; show #1"},
        {"mode tab ok", "-", "loading", ""},
        {"open tab/b", "true", "page #2", "made tab #2; leave #1; param #2 tab/b; loaded; show #2"},
        {"report #1 2", "-", "page #2", ""},
        {"mode tab fail", "-", "page #2", ""},
        {"open tab/c", "true", "error 3", "made tab #3; leave #2; param #3 tab/c; show #3"},
        {"refresh", "-", "error 3", "param #3 tab/c; show #3"},
        {"refresh off", "-", "error 3", ""},
        {"refresh", "-", "error 3", ""},
        {"refresh on", "-", "error 3", ""},
        {"mode tab ok", "-", "error 3", ""},
        {"refresh", "-", "page #3", "param #3 tab/c; loaded; show #3"},
        {"report #3 1", "-", "loading", ""},
        {"report #3 4", "-", "error 4", ""},
        {"report #3 2", "-", "page #3", "loaded"},
        {"direct 2", "-", "error 4", ""},
    };
    // The failed address doesn't enter the history: "record" stays current, its page isn't told to
    // leave, and a refresh returns to it.
    QTest::newRow("an address no page serves shows the error view") << QList<Step>{
        {"allow", "-", "loading", ""},
        {"open record", "true", "page #1", "made record #1; param #1 record; loaded; show #1"},
        {"open WebGamePage", "false", "error 4", ""},
        {"ask", "record", "error 4", ""},
        {"refresh", "-", "page #1", "loaded"},
    };
    // The expired #1 is deleted although its replacement can't be made. Going back then drops
    // "tab/a" and fails on "record" too, but the address stays in the history, so a refresh builds
    // #3 once the key is served, and a later step back finds it.
    QTest::newRow("a failed rebuild leaves no empty slot") << QList<Step>{
        {"allow", "-", "loading", ""},
        {"open record 1", "true", "page #1", "made record #1; param #1 record; loaded; show #1"},
        {"open tab/a", "true", "page #2", "made tab #2; leave #1; param #2 tab/a; loaded; show #2"},
        {"later 300001", "-", "page #2", ""},
        {"mode record absent", "-", "page #2", ""},
        {"open record 1", "false", "error 4", "gone #1"},
        {"back", "false", "error 4", "leave #2; gone #2"},
        {"mode record ok", "-", "error 4", ""},
        {"refresh", "-", "page #3", "made record #3; param #3 record; loaded; loaded"},
        {"open tab/b", "true", "page #4", "made tab #4; leave #3; param #4 tab/b; loaded; show #4"},
        {"back", "true", "page #3", "leave #4; loaded; show #3; gone #4"},
    };
    // The first question about "tab/home" gets the referer, the second an empty text. Once the
    // page is open, the same question gets the address itself.
    QTest::newRow("the start referer is answered once") << QList<Step>{
        {"start ref/1 tab/home", "-", "loading", ""},
        {"ask tab/home", "ref/1", "loading", ""},
        {"ask tab/home", "", "loading", ""},
        {"open tab/home", "false", "loading", ""},
        {"allow", "-", "page #1", "made tab #1; param #1 tab/home; loaded; show #1"},
        {"ask tab/home", "tab/home", "page #1", ""},
    };
    QTest::newRow("a start referer without its address goes to the first page") << QList<Step>{
        {"start ref/1", "-", "loading", ""},
        {"allow", "-", "loading", ""},
        {"open tab/home", "true", "page #1", "made tab #1; param #1 tab/home; loaded; show #1"},
        {"ask", "tab/home", "page #1", ""},
    };
    // The check comes before holding back, so the first address isn't replayed by "allow". A part
    // that is exactly ".." is refused, also when percent-encoded in either case or followed by a
    // query. Two dots inside a name, or after the question mark, are accepted.
    QTest::newRow("addresses from outside are checked first") << QList<Step>{
        {"open ../etc/passwd", "false", "loading", ""},
        {"allow", "-", "loading", ""},
        {"open tab/../x", "false", "loading", ""},
        {"open http://example.org/", "false", "loading", ""},
        {"open //example.org/x", "false", "loading", ""},
        {"open /tab/home", "false", "loading", ""},
        {"open \"tab/a\x01b\"", "false", "loading", ""},
        {"open ..?", "false", "loading", ""},
        {"open tab/..?type=1", "false", "loading", ""},
        {"open tab/..%2F..%2Fetc", "false", "loading", ""},
        {"open tab%2F..", "false", "loading", ""},
        {"open %2e%2E", "false", "loading", ""},
        {"ask", "", "loading", ""},
        {"open tab/a..b", "true", "page #1", "made tab #1; param #1 tab/a..b; loaded; show #1"},
        {"open searchApp?keyword=../x", "true", "page #2",
         "made tab #2; leave #1; param #2 searchApp?keyword=../x; loaded; show #2"},
    };
    QTest::newRow("non-ASCII addresses keep their text") << QList<Step>{
        {"allow", "-", "loading", ""},
        {QStringLiteral("open searchApp?keyword=应用商店é"), "true", "page #1",
         QStringLiteral("made tab #1; param #1 searchApp?keyword=应用商店é; loaded; show #1")},
        {"ask", QStringLiteral("searchApp?keyword=应用商店é"), "page #1", ""},
    };
    // The test's own host still exists and is what hostState() reads; it stays at its loading view
    // because the router no longer reaches it.
    QTest::newRow("without a host nothing opens") << QList<Step>{
        {"nohost", "-", "loading", ""},
        {"allow", "-", "loading", ""},
        {"open tab/a", "false", "loading", ""},
        {"back", "false", "loading", ""},
    };
    // Even a page of buffer type 2 is released. The current address is still answered, while the
    // host is in its normal view with no page.
    QTest::newRow("closing lets go of every page, the history stays") << QList<Step>{
        {"allow", "-", "loading", ""},
        {"open record 2", "true", "page #1", "made record #1; param #1 record; loaded; show #1"},
        {"open tab/a", "true", "page #2", "made tab #2; leave #1; param #2 tab/a; loaded; show #2"},
        {"closeall", "-", "page -", "gone #2; gone #1"},
        {"ask", "tab/a", "page -", ""},
    };
}

void TestUrlManager::script()
{
    QFETCH(QList<Step>, steps);

    // A fixed start and a clock that moves only on request make the expiry steps exact to the
    // millisecond.
    m_now = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    m_host = std::make_unique<PageControlWidget>();
    m_router = std::make_unique<UrlManager>();
    // The router asks for the time through this function, which reads m_now on each call, so
    // "later" takes effect without telling the router.
    m_router->setClock([this]() { return m_now; });
    m_router->setMainWidget(m_host.get());
    // "loaded" comes from the router and not from the page, so a report the router ignores leaves
    // no trace in the events.
    connect(m_router.get(), &UrlManager::sig_pageLoadSuccess, this, []() { s_events.append(QStringLiteral("loaded")); });

    int number = 0;
    for (const Step &step : steps) {
        const QString where = QStringLiteral(" <- step %1 \"%2\"").arg(++number).arg(step.input);
        // Cleared before the input is applied, so the events belong to this step alone.
        s_events.clear();
        const QString result = apply(step.input);
        // Pages let go are deleted once control is back in the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The step's number and input are added to both sides: they can't change the outcome, but
        // they appear in the message when a comparison fails. The first mismatch ends the row.
        QCOMPARE(result + where, step.result + where);
        QCOMPARE(hostState() + where, step.host + where);
        QCOMPARE(s_events.join(QLatin1String("; ")) + where, step.events + where);
    }
}

// Runs one input and returns its answer. An unknown word returns a text that no script expects, so
// a typing error in a row fails at that step.
QString TestUrlManager::apply(const QString &input)
{
    QString text = input;
    QString quoted;
    const qsizetype quote = text.indexOf(QLatin1Char('"'));
    // The quoted address is cut out and "@" put in its place, so its spaces survive the split:
    // open " record " becomes the words "open" and "@", and word(1) gives back " record ". Text
    // after the closing quote is dropped.
    if (quote >= 0) {
        quoted = text.mid(quote + 1, text.lastIndexOf(QLatin1Char('"')) - quote - 1);
        text = text.left(quote) + QLatin1String("@");
    }
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    // A word past the end gives an empty string, so "ask" alone asks with an empty address and
    // "tabId" alone clears the id.
    auto word = [&](int i) { return words.value(i) == QLatin1String("@") ? quoted : words.value(i); };
    auto answer = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };

    if (verb == QLatin1String("open")) {
        // Without a third word the buffer type is 0. "repeat" is read only as the fourth word, so
        // the type has to be written out before it.
        const auto type = static_cast<PageBufferType>(words.value(2, QStringLiteral("0")).toInt());
        return answer(m_router->createPage(word(1), type, nullptr, words.value(3) == QLatin1String("repeat")));
    }
    if (verb == QLatin1String("back"))
        return answer(m_router->backPage(nullptr));
    if (verb == QLatin1String("ask"))
        return m_router->getCurrentUrl(word(1));
    if (verb == QLatin1String("allow"))
        m_router->setCanCreate();
    else if (verb == QLatin1String("tabId"))
        Utils::setTabId(word(1));
    else if (verb == QLatin1String("later"))
        m_now = m_now.addMSecs(word(1).toLongLong());
    else if (verb == QLatin1String("mode"))
        s_modes.insert(word(1), word(2));
    else if (verb == QLatin1String("report")) {
        // Skips the "#", so "#3" gives 3.
        const int id = word(1).mid(1).toInt();
        const auto state = static_cast<StoreService::LoadingState>(word(2).toInt());
        // A page that was deleted sends nothing. The report carries the page's own parameter, so
        // only the page and the state tell whether it counts.
        if (FakePage *page = s_pages.value(id))
            page->emitLoadComplete(state, page->getParam(), QString());
    } else if (verb == QLatin1String("direct")) {
        // Calls the slot itself, so no page is behind the report. It carries the current address,
        // which leaves the absent page as the reason for the error view.
        m_router->slotLoadComplete(static_cast<StoreService::LoadingState>(word(1).toInt()),
                                   m_router->getCurrentUrl(QString()), QString());
    } else if (verb == QLatin1String("refresh")) {
        // With "off" or "on" this sets the switch; alone it emits the host's signal, as a click on
        // refresh would.
        if (word(1) == QLatin1String("off"))
            m_router->setCanRefreshPage(false);
        else if (word(1) == QLatin1String("on"))
            m_router->setCanRefreshPage(true);
        else
            Q_EMIT m_host->refreshclicked();
    } else if (verb == QLatin1String("start"))
        m_router->setCurrentUrl(word(1), word(2));
    else if (verb == QLatin1String("nohost"))
        m_router->setMainWidget(nullptr);
    else if (verb == QLatin1String("closeall"))
        m_router->deleteAllPages();
    else
        return QStringLiteral("unknown input");
    // Inputs that have no answer of their own end here.
    return QStringLiteral("-");
}

QString TestUrlManager::hostState() const
{
    // Asked first, because while the loading view waits for its delay the current view can still
    // be another one.
    if (m_host->isLoadingPending())
        return QStringLiteral("loading");
    switch (m_host->currentView()) {
    case PageControlWidget::LoadingView:
        return QStringLiteral("loading");
    case PageControlWidget::RefreshView:
        // The number in "error 3" is the kind of message the error view shows, so the scripts also
        // check which failure is presented.
        return QStringLiteral("error %1").arg(int(m_host->findChild<ErrorRefeshWidget *>()->infoType()));
    case PageControlWidget::NormalView:
        break;
    }
    // The cast gives null for an empty host, which then reads "page -".
    const auto *page = qobject_cast<FakePage *>(m_host->getCurrentPage());
    return page ? QStringLiteral("page #%1").arg(page->id()) : QStringLiteral("page -");
}

void TestUrlManager::blankAddressLogsNothing()
{
    // Debug lines are switched on first; otherwise a count of zero messages would prove nothing.
    const DebugLinesOn debugLines("com.orvane.ware-loft.client");
    UrlManager router;
    MessageCapture capture;
    QVERIFY(!router.createPage(QStringLiteral(" \t\n ")));
    // The blank address must be silent both while requests are held back and once they are
    // allowed.
    router.setCanCreate();
    QVERIFY(!router.createPage(QString()));
    QCOMPARE(capture.messages().size(), 0);
    QCOMPARE(router.getCurrentUrl(QString()), QString());
    // The lines are seen when there is something to say.
    QVERIFY(!router.createPage(QStringLiteral("tab/x")));
    // The router has no host, so the page isn't made, but the attempt is logged once. This shows
    // that the capture works.
    QCOMPARE(capture.count(QtDebugMsg, QStringLiteral("com.orvane.ware-loft.client"), QStringLiteral("Creating page:")),
             1);
}

void TestUrlManager::refusedAddressIsLogged()
{
    UrlManager router;
    MessageCapture capture;
    QVERIFY(!router.createPage(QStringLiteral("file:/etc/passwd")));
    // The warning gives the reason for the refusal, and it comes even though creating pages isn't
    // allowed yet.
    QCOMPARE(capture.count(QtWarningMsg, QStringLiteral("com.orvane.ware-loft.client"),
                           QStringLiteral("Refused page address: \"scheme\"")),
             1);
    QCOMPARE(router.getCurrentUrl(QString()), QString());
}

void TestUrlManager::accessors()
{
    UrlManager router;
    // The first call answers true and uses that up, so the second answers false.
    QVERIFY(router.checkAppUpgradeManually());
    QVERIFY(!router.checkAppUpgradeManually());
    // The same limit, in milliseconds, that the expiry scripts step across.
    QCOMPARE(router.getWidgetTimeOut(), 300000);
    // The default detail tab is there before any navigation data is set; the scripts without a tab
    // id rely on its address.
    QCOMPARE(router.getLeftTabData().appDetailDef.uri, QStringLiteral("tab/defaultAppDetail"));
    QCOMPARE(router.getLeftTabData().appDetailDef.tabName, QStringLiteral("DefaultAppDetail"));
    QCOMPARE(router.getLeftTabData().appDetailDef.type, 5);
    QCOMPARE(router.getFirstLeftTabUrl(), QString());
    StoreService::TemplateTabData navigation;
    StoreService::TabDefData first;
    first.uri = QStringLiteral("tab/home");
    // The second tab has default values, so the answer must come from the first one.
    navigation.tab_defs = {first, StoreService::TabDefData()};
    router.setLeftTabData(navigation);
    QCOMPARE(router.getFirstLeftTabUrl(), QStringLiteral("tab/home"));
    QVERIFY(!router.getIsFirstLoadComplete());
    QVERIFY(!router.getCanBack());
}

// The client's router lets go of its pages while the application object is
// destroyed (checkGoneAfterExit); the host may be gone before.
void TestUrlManager::instanceEndsWithTheApplication()
{
    UrlManager *router = UrlManager::instance();
    QVERIFY(router);
    QCOMPARE(UrlManager::instance(), router);
    {
        // The inner block destroys the host while the router still holds the page, which is the
        // order this test is about.
        PageControlWidget host;
        router->setMainWidget(&host);
        router->setCanCreate();
        QVERIFY(router->createPage(QStringLiteral("record"), PageKeptAlways));
        // Kept in a static, so that checkGoneAfterExit() can look at the same page after this test
        // has ended.
        s_heldAtExit = qobject_cast<PageItem *>(host.getCurrentPage());
        QVERIFY(s_heldAtExit);
    }
    // The page must survive its host and have no parent, which leaves the router to delete it.
    // cleanup() doesn't touch this router, as it resets only m_router.
    QVERIFY(s_heldAtExit);
    QVERIFY(!s_heldAtExit->parent());
}

QTEST_MAIN(TestUrlManager)
#include "tst_urlmanager.moc"
