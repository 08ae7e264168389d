// The search flow of the main window against the store-server stand-in:
// scripts of keys typed in the box and what followed (completion requests in
// the stand-in's log, filter keywords, pages asked of the router). The
// typing pause is the flow's timers: long enough never to end by itself
// while a script types, and ended by the test.
#include "../catalogueclient/clientfixture.h"
#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "cards/searchhotwordcard.h"
#include "cards/searchrecommendlistcard.h"
#include "common/signalmanagersingleton.h"
#include "controls/appapplicationitem.h"
#include "mainwindow/scrollingsearchlineedit.h"
#include "mainwindow/searchcompletionwindow.h"
#include "mainwindow/searchflow.h"
#include "mainwindow/searchrecommendwindow.h"
#include "page/indexwidget.h"
#include "routing/urlmanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Ten minutes in milliseconds, far beyond the waits in these tests. init() sets it for each test,
// and endCompletionPause() and endSearchPause() stand in for the timeouts.
constexpr int kLongPause = 600000;

// A completion reply of `count` applications named "Match <n>", at "app/<n>".
QByteArray completionBody(int count)
{
    // `count` is what the server offers, which may be more than the pop-up keeps. The numbering
    // starts at 0, so the fifteenth entry is "app/14". All entries have application type 1; the
    // test of type 2 writes its own reply.
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{{"name", QStringLiteral("Match %1").arg(i)},
                                {"package_name", QStringLiteral("org.example.match%1").arg(i)},
                                {"uri", QStringLiteral("app/%1").arg(i)},
                                {"appType", 1}});
    }
    const QJsonObject reply{{"status", 200}, {"desc", "success"}, {"datas", QJsonObject{{"appBriefInfos", list}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// The decoded keyword of each recorded completion request.
QStringList askedKeywords(StoreServerControl &server)
{
    // There is one entry for each request, so a keyword asked twice shows twice. Decoding fully
    // turns "a%26b%3Dc" back into "a&b=c", which lets the tests compare with plain text.
    QStringList keywords;
    for (const StoreServerRequest &request : server.requests(QStringLiteral("completeSearchWord")))
        keywords << request.queryItems().queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded);
    return keywords;
}

// Types `text` as key presses, also characters that have no key of their own.
void typeText(QWidget *widget, const QString &text)
{
    // Text below 0x80 goes through keyClicks(). Other characters are sent as an unknown key that
    // carries the text, which a line edit inserts as typed. Each QChar becomes one key press, so
    // the text must consist of characters that fit in a single UTF-16 unit, as the Chinese ones
    // used here do.
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

class TestSearchFlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void typingScripts_data();
    void typingScripts();
    void pauseFollowsFirstOrLastKey_data();
    void pauseFollowsFirstOrLastKey();
    void nameCompletesToItsApplications();
    void atMostFifteenRows();
    void keywordsReachTheServerIntact_data();
    void keywordsReachTheServerIntact();
    void enterScripts_data();
    void enterScripts();
    void staleAndLateRepliesHide();
    void emptyBoxEnterSearchesTheHotWord();
    void searchAskedWhileNavigationFailedRunsAfterReload();
    void emptyFocusedBoxShowsRecommendations();
    void pageChangesKeepTheBoxInStep();
    void windowsApplicationGoesToTheEngine();
    void recommendationPicks_data();
    void recommendationPicks();
    void popupOpensAboveNearTheScreensBottom();

private:
    // Opens `address` as the router's current page.
    void onPage(const QString &address);
    void focusBox();
    // The window active again (a pop-up shown offscreen takes that from it)
    // and the box focused.
    void refocusBox();
    // Ends the completion pause now, as its timer would.
    void endCompletionPause();
    void endSearchPause();
    bool waitForPopup(int rows);
    // The stand-in answers `count` matches to "match", typed in the box.
    bool showCompletions(int count, int rows);
    // The answers of one kind ("completion", "page") on the client's signal
    // so far, once every request made until now has answered (each answers
    // once, and the ids count them all) and their callbacks have run.
    QList<ClientResult> answered(const QString &signal);
    // Waits until `count` completion answers came on the signal, then for
    // the callbacks of those answers.
    bool waitForCompletions(int count);

    ClientFixture m_fixture;
    // Fetched once in initTestCase() and then only read: each new router gets it, and it supplies
    // the address of the recommendation page.
    StoreService::_TemplateTabData m_navigation;
    // Owns m_box and m_other as child widgets, so those two pointers are valid only from init() to
    // cleanup().
    std::unique_ptr<QWidget> m_window;
    ScrollingSearchLineEdit *m_box = nullptr;
    QLineEdit *m_other = nullptr;
    std::unique_ptr<UrlManager> m_router;
    // Holds the box, window, router and client it was built with, so it has to go before them.
    std::unique_ptr<SearchFlow> m_flow;
    // Read through a lookup each time the flow asks, so a test can change the state after the flow
    // was built.
    StoreService::LoadingState m_loading = StoreService::LoadSuccess;
    // Filled from a signal of the process-wide signal manager, while m_pages is filled from the
    // current flow's own signal.
    QStringList m_filterKeywords;
    QStringList m_pages;
    int m_reloads = 0;
};

void TestSearchFlow::initTestCase()
{
    WidgetKit::useToolkitStyle();
    WidgetKit::movePointerAway();
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
    CServicesInterfaceEx *client = m_fixture.makeClient();
    const qulonglong id = client->getLeftNavInfoAsyn(false);
    const ClientResult navigation = m_fixture.waitForResult(id);
    QCOMPARE(navigation.ret, 1);
    m_navigation = navigation.navigation;
    // An empty address would make the later endsWith() check on the requested path true for any
    // path.
    QVERIFY(!m_navigation.search_recommend_tab_def.uri.isEmpty());
    // Connected once, because both the signal manager and this object outlive the single tests.
    // Connecting in init() would record each keyword several times from the second test on.
    connect(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigSearchKeywordChanged, this,
            [this](const QString &text) { m_filterKeywords << text; });
}

void TestSearchFlow::init()
{
    // The tests count requests from one, so the log must not hold those of an earlier test or of
    // initTestCase().
    QVERIFY(m_fixture.server().reset());
    CServicesInterfaceEx *client = m_fixture.makeClient();
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_box = new ScrollingSearchLineEdit(m_window.get());
    m_box->setFixedSize(250, 36);
    m_other = new QLineEdit(m_window.get());
    layout->addWidget(m_box);
    layout->addWidget(m_other);
    m_router = std::make_unique<UrlManager>();
    m_router->setLeftTabData(m_navigation);
    m_flow = std::make_unique<SearchFlow>(m_box, m_window.get(), m_router.get(), client);
    m_flow->setTypingPauseMs(kLongPause);
    m_loading = StoreService::LoadSuccess;
    m_flow->setLoadingStateLookup([this] { return m_loading; });
    m_reloads = 0;
    m_flow->setNavigationReload([this] { ++m_reloads; });
    m_filterKeywords.clear();
    m_pages.clear();
    // The connection ends with the flow in cleanup(), so connecting anew for each test doesn't
    // record pages twice.
    connect(m_flow.get(), &SearchFlow::pageRequested, this, [this](const QString &address) { m_pages << address; });
    m_window->show();
    m_window->activateWindow();
    // A widget has keyboard focus only in the active window, so hasFocus() below could not become
    // true before this.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The other field takes the focus first. Setting focus on a widget that already has it sends
    // no focus event, and focusBox() needs a real change to set off what the flow does on focus.
    m_other->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(m_other->hasFocus());
    // Each test starts on a page where typing asks for completions; tests of the local filter move
    // on to another page.
    onPage(QStringLiteral("tab/home"));
}

void TestSearchFlow::cleanup()
{
    // The flow goes first because it was given the box, the window and the router. Destroying the
    // window also destroys the box.
    m_flow.reset();
    m_window.reset();
    m_router.reset();
}

void TestSearchFlow::onPage(const QString &address)
{
    // Until the navigation allows pages the router holds requests back and
    // names the newest one as the current page.
    m_router->createPage(address);
    // A failing check in a helper like this one returns from the helper only. The failure is
    // recorded, but the calling test runs on.
    QCOMPARE(m_router->getCurrentUrl(), address);
}

void TestSearchFlow::focusBox()
{
    m_box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(m_box->hasFocus());
}

void TestSearchFlow::refocusBox()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    focusBox();
}

void TestSearchFlow::endCompletionPause()
{
    // An inactive timer means that the typing started no pause, which would otherwise go unnoticed
    // because the slot is called by hand. The timer is stopped first so that the slot doesn't run
    // a second time later.
    QVERIFY(m_flow->completionTimer()->isActive());
    m_flow->completionTimer()->stop();
    m_flow->onSearchKeychangeTimerOut();
}

void TestSearchFlow::endSearchPause()
{
    // The same for the pause between Enter and the search: it must be running, and after the stop
    // the slot runs once, before this function returns.
    QVERIFY(m_flow->searchTimer()->isActive());
    m_flow->searchTimer()->stop();
    m_flow->onSearchRetTimerOut();
}

bool TestSearchFlow::waitForPopup(int rows)
{
    // The window may not exist before the first completions. The row count is part of the
    // condition because a pop-up that is still open from an earlier reply is visible too: with
    // three old rows showing, waiting for two waits for the new reply.
    return QTest::qWaitFor([this, rows] {
        return m_flow->completionWindow() && m_flow->completionWindow()->isVisible()
               && m_flow->completionWindow()->results().size() == rows;
    });
}

bool TestSearchFlow::showCompletions(int count, int rows)
{
    // The prepared reply has no limit on its uses, so it answers later completion requests as well
    // until clearFaults(). `count` and `rows` differ only when more is offered than is kept, as
    // with 20 and 15.
    if (!m_fixture.server().addFault(
            StoreServerFault::body(QStringLiteral("completeSearchWord"), completionBody(count))))
        return false;
    m_box->setFocus(Qt::MouseFocusReason);
    if (!QTest::qWaitFor([this] { return m_box->hasFocus(); }))
        return false;
    QTest::keyClicks(m_box, QStringLiteral("match"));
    // Reports failure through the return value, so the caller's QVERIFY ends the test. The check
    // in endCompletionPause() would end just that helper.
    if (!m_flow->completionTimer()->isActive())
        return false;
    m_flow->completionTimer()->stop();
    m_flow->onSearchKeychangeTimerOut();
    return waitForPopup(rows);
}

QList<ClientResult> TestSearchFlow::answered(const QString &signal)
{
    // The probe is asked last, so its id is the highest. If it is 4, the ids 1 to 4 must each have
    // a result before the list is read.
    const qulonglong probe = m_fixture.client()->getLocalJsonPageDataAsyn(QStringLiteral("tab/none"));
    const bool all = QTest::qWaitFor([this, probe] {
        for (qulonglong id = 1; id <= probe; ++id) {
            if (m_fixture.resultsOf(id).isEmpty())
                return false;
        }
        return true;
    });
    // An empty list here would let a check for "no requests" pass after a timeout. This single
    // entry isn't empty, and its ret of -9 also fails a check for 1.
    if (!all || !m_fixture.settle())
        return {ClientResult{QStringLiteral("not every request answered"), 0, -9, {}, {}, {}}};
    // Keeps the order in which the answers arrived, not the order of asking.
    // staleAndLateRepliesHide() depends on that when it looks at the last one.
    QList<ClientResult> found;
    for (const ClientResult &result : m_fixture.results()) {
        if (result.signal == signal)
            found.append(result);
    }
    return found;
}

bool TestSearchFlow::waitForCompletions(int count)
{
    // Counts since the start of the test, so the reply fetched by showCompletions() is number one.
    // "At least" keeps the wait from missing its moment when two answers arrive together.
    const bool came = QTest::qWaitFor([this, count] {
        return std::count_if(m_fixture.results().cbegin(), m_fixture.results().cend(),
                             [](const ClientResult &result) { return result.signal == QLatin1String("completion"); })
               >= count;
    });
    return came && m_fixture.settle();
}

void TestSearchFlow::typingScripts_data()
{
    // keys: typed text, "<" a backspace. asked: the completion keywords in
    // the stand-in's log; filtered: the filter keywords, in order.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("filtered");
    // Three letters within one pause lead to a single request with the whole text, not to "f",
    // "fo" and "fox".
    QTest::newRow("home: one request for the burst") << "tab/home" << "fox" << QStringList{"fox"} << QStringList{};
    QTest::newRow("category page asks too") << "tab/category" << "ink" << QStringList{"ink"} << QStringList{};
    QTest::newRow("updates: one keyword, no request") << "tab/update" << "fox" << QStringList{} << QStringList{"fox"};
    QTest::newRow("installed: one keyword, no request") << "tab/manager" << "fox" << QStringList{}
                                                        << QStringList{"fox"};
    // The keyword list holds one empty string, which differs from an empty list: the filter is
    // told to clear. The "f" itself is never sent, because its pause hadn't ended.
    QTest::newRow("updates emptied: empty keyword at once") << "tab/update" << "f<" << QStringList{}
                                                            << QStringList{""};
    // The script reads "<" as a backspace, here in an empty box, so the typed text is ">?". Both
    // characters are cleaned away, which leaves no keyword to ask for.
    QTest::newRow("home: cleaned to nothing asks nothing") << "tab/home" << "<>?" << QStringList{} << QStringList{};
}

void TestSearchFlow::typingScripts()
{
    QFETCH(QString, page);
    QFETCH(QString, keys);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, filtered);
    onPage(page);
    focusBox();
    // Changing the page and the focus may send keywords too. Only those caused by the script
    // count.
    m_filterKeywords.clear();
    for (const QChar key : keys) {
        if (key == QLatin1Char('<'))
            QTest::keyClick(m_box, Qt::Key_Backspace);
        else
            QTest::keyClicks(m_box, QString(key));
    }
    // Nothing goes out while the pause runs.
    QVERIFY(answered(QStringLiteral("completion")).isEmpty());
    // Not every script leaves a pause running, for example one that ends with an empty box, so the
    // pause is ended only if there is one.
    if (m_flow->completionTimer()->isActive())
        endCompletionPause();
    QStringList keywords;
    for (const ClientResult &result : answered(QStringLiteral("completion")))
        keywords << result.text;
    QCOMPARE(keywords, asked);
    // The answers show what the client reported and the log shows what reached the server. On the
    // pages with a local filter both must be empty.
    QCOMPARE(askedKeywords(m_fixture.server()), asked);
    QCOMPARE(m_filterKeywords, filtered);
}

void TestSearchFlow::pauseFollowsFirstOrLastKey_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("restarted");
    // On the home page a second key leaves the running pause alone, so steady typing can't put off
    // the request. On the updates page each key starts the pause again, and the filter waits for
    // the typing to stop.
    QTest::newRow("home: from the first key") << "tab/home" << false;
    QTest::newRow("updates: from the last key") << "tab/update" << true;
}

void TestSearchFlow::pauseFollowsFirstOrLastKey()
{
    QFETCH(QString, page);
    QFETCH(bool, restarted);
    onPage(page);
    focusBox();
    // Below 20 s, where the timer keeps its milliseconds.
    m_flow->setTypingPauseMs(5000);
    QTest::keyClicks(m_box, QStringLiteral("a"));
    QTimer *timer = m_flow->completionTimer();
    QVERIFY(timer->isActive());
    const int afterFirst = timer->remainingTime();
    // Lets more than 50 ms pass so that the two cases can be told apart. If 4940 ms are left
    // before the second key, a restarted timer goes back to about 5000, while one left alone stays
    // at 4940 or less.
    QTRY_VERIFY(timer->remainingTime() < afterFirst - 50);
    const int beforeSecond = timer->remainingTime();
    QTest::keyClicks(m_box, QStringLiteral("b"));
    QVERIFY(timer->isActive());
    if (restarted)
        QVERIFY(timer->remainingTime() > beforeSecond);
    else
        QVERIFY(timer->remainingTime() <= beforeSecond);
}

void TestSearchFlow::nameCompletesToItsApplications()
{
    focusBox();
    QTest::keyClicks(m_box, QStringLiteral("Forge"));
    endCompletionPause();
    QTRY_VERIFY(m_flow->completionWindow() && m_flow->completionWindow()->isVisible());
    const QList<StoreService::_AppBriefInfo> shown = m_flow->completionWindow()->results();
    // Names first, then matches of the developer or the tags.
    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown.constFirst().name.contains(QStringLiteral("Forge")), qPrintable(shown.constFirst().name));
    QCOMPARE(askedKeywords(m_fixture.server()), QStringList{"Forge"});
    // The pop-up opens under the box.
    const QPoint below = m_box->mapToGlobal(QPoint(0, m_box->height() + 3));
    // The left edges line up, with a gap of 3 pixels below the box. The case without room below is
    // in popupOpensAboveNearTheScreensBottom().
    QCOMPARE(m_flow->completionWindow()->pos(), below);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_flow->completionWindow(), QStringLiteral("searchflow-completion")));
}

void TestSearchFlow::atMostFifteenRows()
{
    QVERIFY(showCompletions(20, 15));
    // Of "app/0" to "app/19" the first fifteen are kept in the server's order, so the last is
    // "app/14" and not "app/19".
    QCOMPARE(m_flow->completionWindow()->results().constLast().uri, QStringLiteral("app/14"));
    // The same height as for ten rows: 10 * 36 for the list and 36 around it. The remaining five
    // rows don't make the pop-up taller.
    QCOMPARE(m_flow->completionWindow()->height(), 396);
}

void TestSearchFlow::keywordsReachTheServerIntact_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("keyword");
    // Each keyword holds characters that mean something in a URL. Unencoded, "&" would end the
    // keyword, "#" would start a fragment and "%" would start an escape.
    QTest::newRow("ampersand and equals") << "a&b=c" << "a&b=c";
    QTest::newRow("hash") << "c#d" << "c#d";
    QTest::newRow("plus") << "g++" << "g++";
    QTest::newRow("percent and blank") << "50% off" << "50% off";
    QTest::newRow("non-ASCII") << QStringLiteral("文本编辑") << QStringLiteral("文本编辑");
    // The characters < > " and ? are taken out before the request, which leaves "bx". The other
    // rows must arrive unchanged.
    QTest::newRow("cleaned characters") << "<b>\"x\"?" << "bx";
}

void TestSearchFlow::keywordsReachTheServerIntact()
{
    QFETCH(QString, typed);
    QFETCH(QString, keyword);
    focusBox();
    typeText(m_box, typed);
    // The box keeps the text exactly as typed; the cleaning applies to the keyword that is sent.
    QCOMPARE(m_box->text(), typed);
    endCompletionPause();
    QVERIFY(m_fixture.server().waitForRequests(1, QStringLiteral("completeSearchWord")));
    QCOMPARE(askedKeywords(m_fixture.server()), QStringList{keyword});
    const QList<ClientResult> replies = answered(QStringLiteral("completion"));
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies.constFirst().ret, 1);
    // The answer carries the keyword it belongs to, and it too must be the cleaned one.
    QCOMPARE(replies.constFirst().text, keyword);

    // Enter opens the search page with the whole keyword encoded.
    m_flow->slot_hideSearchCompletionDialog();
    QTest::keyClick(m_box, Qt::Key_Return);
    endSearchPause();
    QCOMPARE(m_pages.size(), 1);
    const QString address = m_pages.constFirst();
    QVERIFY(address.startsWith(QStringLiteral("searchApp?keyword=")));
    QVERIFY(address.endsWith(QStringLiteral("&package_mode=0,1,2&pkg_install_mode=1,2")));
    // Cuts at the first "&", then takes what follows the first "=". For "a&b=c" the address has
    // "keyword=a%26b%3Dc", which yields "a%26b%3Dc" and decodes to the keyword. An unencoded "&"
    // would cut it down to "a" and fail the comparison.
    const QString encoded = address.section(QLatin1Char('&'), 0, 0).section(QLatin1Char('='), 1);
    QCOMPARE(QUrl::fromPercentEncoding(encoded.toUtf8()), keyword);
    // The signal alone would not show that the router was asked too, so its current page is
    // compared as well.
    QCOMPARE(m_router->getCurrentUrl(), address);
}

void TestSearchFlow::enterScripts_data()
{
    // Keys after three completions show: D down, U up, H the pop-up hidden,
    // T one more letter typed, E enter. opened: the page asked for.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("opened");
    // Built with the flow's own function, so these rows test which page is chosen. The exact form
    // of the address is pinned in emptyBoxEnterSearchesTheHotWord().
    const QString search = SearchFlow::searchAddress(QStringLiteral("match"));
    QTest::newRow("enter searches the text") << "E" << search;
    QTest::newRow("down enter opens the first") << "DE" << "app/0";
    QTest::newRow("up enter opens the last") << "UE" << "app/2";
    QTest::newRow("down down up enter") << "DDUE" << "app/0";
    // With three rows, four times Down goes 0, 1, 2 and then to none, so Enter searches the text.
    QTest::newRow("past the last searches") << "DDDDE" << search;
    QTest::newRow("enter after the pop-up was hidden") << "DHE" << search;
    QTest::newRow("down on the hidden pop-up chooses nothing") << "DHDE" << search;
    // The search uses the text at the time of Enter, "matchx", and not the "match" that the rows
    // belong to.
    QTest::newRow("a new letter drops the row") << "DTE" << SearchFlow::searchAddress(QStringLiteral("matchx"));
}

void TestSearchFlow::enterScripts()
{
    QFETCH(QString, keys);
    QFETCH(QString, opened);
    QVERIFY(showCompletions(3, 3));
    for (const QChar key : keys) {
        switch (key.toLatin1()) {
        case 'D': QTest::keyClick(m_box, Qt::Key_Down); break;
        case 'U': QTest::keyClick(m_box, Qt::Key_Up); break;
        case 'H': m_flow->slot_hideSearchCompletionDialog(); break;
        // The new letter starts another completion pause, which this test leaves running, so no
        // new reply changes the rows before Enter.
        case 'T': QTest::keyClicks(m_box, QStringLiteral("x")); break;
        case 'E': QTest::keyClick(m_box, Qt::Key_Return); break;
        default: QFAIL("unknown key");
        }
    }
    // Only a search goes through the pause. A chosen row opens at once and leaves the timer idle,
    // which is why ending the pause depends on the timer.
    if (m_flow->searchTimer()->isActive())
        endSearchPause();
    // Comparing the whole list also catches a search that is asked in addition to the opened
    // application.
    QCOMPARE(m_pages, QStringList{opened});
}

void TestSearchFlow::staleAndLateRepliesHide()
{
    const QString route = QStringLiteral("completeSearchWord");
    QVERIFY(showCompletions(3, 3));
    SearchCompletionWindow *popup = m_flow->completionWindow();

    // The reply of an older request that comes after a newer one's changes
    // nothing: "matchy" asked, then "matchz", whose two rows stay.
    QVERIFY(m_fixture.server().clearFaults());
    // The open-ended reply from showCompletions() had to be cleared first, as it would answer
    // these requests too. The answer to "matchy" is held back for 1000 ms, so the one to "matchz"
    // overtakes it.
    QVERIFY(m_fixture.server().addFault(
        StoreServerFault::body(route, completionBody(5)).matching(QStringLiteral("matchy")).after(1000)));
    QVERIFY(m_fixture.server().addFault(
        StoreServerFault::body(route, completionBody(2)).matching(QStringLiteral("matchz"))));
    refocusBox();
    QTest::keyClicks(m_box, QStringLiteral("y"));
    endCompletionPause();
    // "match" and "matchy" make two. Waiting for them ensures that "matchy" has reached the server
    // before the newer request is made.
    QVERIFY(m_fixture.server().waitForRequests(2, route));
    QTest::keyClick(m_box, Qt::Key_Backspace);
    QTest::keyClicks(m_box, QStringLiteral("z"));
    endCompletionPause();
    QVERIFY(waitForPopup(2));
    // Waits for "match", "matchy" and "matchz", that is, until the delayed reply is in. Checking
    // earlier would prove nothing about it.
    QVERIFY(waitForCompletions(3));
    // Confirms that the older request really answered last; without that order, the checks below
    // would pass for the wrong reason.
    QCOMPARE(answered(QStringLiteral("completion")).constLast().text, QStringLiteral("matchy"));
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->results().size(), 2);

    // A failed reply hides the pop-up.
    QVERIFY(m_fixture.server().clearFaults());
    // Fails one request only, so the reply prepared afterwards is not affected.
    QVERIFY(m_fixture.server().addFault(StoreServerFault::httpStatus(route, 500).times(1)));
    refocusBox();
    QTest::keyClicks(m_box, QStringLiteral("w"));
    endCompletionPause();
    // The pop-up is checked once the fourth answer has been handled. Until then it may still show
    // the two earlier rows.
    QVERIFY(waitForCompletions(4));
    QVERIFY(!popup->isVisible());

    // The focus left before the reply came: it is not shown.
    QVERIFY(m_fixture.server().addFault(StoreServerFault::body(route, completionBody(3))));
    QTest::keyClicks(m_box, QStringLiteral("e"));
    endCompletionPause();
    // The focus moves after the request was sent, so the reply is on its way while the box loses
    // the focus. The prepared reply has three rows, so it is not an empty result that keeps the
    // pop-up hidden.
    m_other->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(!m_box->hasFocus());
    // The fifth answer must have been handled first, since a pop-up that is still hidden before
    // the reply says nothing.
    QVERIFY(waitForCompletions(5));
    QVERIFY(!popup->isVisible());
}

void TestSearchFlow::emptyBoxEnterSearchesTheHotWord()
{
    m_box->setHotWords({QStringLiteral("a b"), QStringLiteral("Office")});
    focusBox();
    // The first hot word stands in as the placeholder, and Enter in the empty box searches for
    // that word.
    QCOMPARE(m_box->placeholderText(), QStringLiteral("a b"));
    QTest::keyClick(m_box, Qt::Key_Return);
    endSearchPause();
    // The address is written out here and not built with searchAddress(), so this line fixes its
    // format, including the blank as %20.
    QCOMPARE(m_pages, QStringList{"searchApp?keyword=a%20b&package_mode=0,1,2&pkg_install_mode=1,2"});
}

void TestSearchFlow::searchAskedWhileNavigationFailedRunsAfterReload()
{
    // The reload asks the stand-in for the navigation and hands its reply
    // to the flow, as the window's navigation reply does.
    CServicesInterfaceEx *client = m_fixture.client();
    // The flow is the context object, so the connection ends with it and the lambda doesn't
    // outlive the test's flow.
    connect(client, &CServicesInterfaceEx::sigReplyLeftNavInfoData, m_flow.get(),
            [this](qulonglong, StoreService::ServicesInterface ret, const StoreService::TemplateTabData &navigation) {
                // The state changes before the flow is told, so a lookup made while it takes up
                // the waiting search already reports success.
                m_loading = StoreService::LoadSuccess;
                m_flow->onNavigationLoaded(ret, navigation);
            });
    // Replaces the reload from init(), which only counts, with one that also sends the request.
    m_flow->setNavigationReload([this, client] {
        ++m_reloads;
        client->getLeftNavInfoAsyn(false);
    });
    m_loading = StoreService::LoadError;
    focusBox();
    QTest::keyClicks(m_box, QStringLiteral("Forge"));
    m_flow->slot_hideSearchCompletionDialog();
    QTest::keyClick(m_box, Qt::Key_Return);
    endSearchPause();
    // No events are handled between the failed attempt and these checks, so the reply can't have
    // arrived yet and the waiting search can be observed.
    QVERIFY(m_pages.isEmpty());
    QVERIFY(m_flow->searchPending());
    QCOMPARE(m_reloads, 1);
    QVERIFY(m_fixture.server().waitForRequests(1, QStringLiteral("navigation")));
    // The search runs without another Enter, with the keyword that was in the box when it was
    // asked.
    QTRY_COMPARE(m_pages, QStringList{SearchFlow::searchAddress(QStringLiteral("Forge"))});
    QVERIFY(!m_flow->searchPending());
    // The navigation's hot words reached the box.
    QVERIFY(m_box->hasHotWords());
}

void TestSearchFlow::emptyFocusedBoxShowsRecommendations()
{
    focusBox();
    const QString address = m_navigation.search_recommend_tab_def.uri;
    // Giving the focus to the empty box is enough to ask for the recommendation page; nothing is
    // typed.
    QVERIFY(m_fixture.server().waitForRequests(1, QStringLiteral("tabDetail")));
    QVERIFY(m_fixture.server().requests(QStringLiteral("tabDetail")).constFirst().path.endsWith(address));
    QTRY_VERIFY(m_flow->recommendWindow() && m_flow->recommendWindow()->isVisible());
    QVERIFY(WidgetPictures::saveInBothPalettes(m_flow->recommendWindow(), QStringLiteral("searchflow-recommend")));
    // Typing hides it.
    QTest::keyClicks(m_box, QStringLiteral("F"));
    // Checked right after the key, without waiting: the recommendations close with the text change
    // itself and not after the typing pause.
    QVERIFY(!m_flow->recommendWindow()->isVisible());

    // A reply that comes once the box has text is not shown.
    m_flow->slot_hideSearchRecommendDialog();
    // Asks for the page again while the box holds "F", which creates a reply that arrives too late
    // to be shown.
    m_flow->onShowSearchRecommendDialog();
    QVERIFY(m_fixture.server().waitForRequests(2, QStringLiteral("tabDetail")));
    const QList<ClientResult> pages = answered(QStringLiteral("page"));
    // Both replies must be in before the window is checked. Otherwise a hidden window could just
    // mean that the second one is still on its way.
    QVERIFY(pages.size() >= 2);
    QCOMPARE(pages.constLast().text, address);
    QVERIFY(!m_flow->recommendWindow()->isVisible());
}

void TestSearchFlow::pageChangesKeepTheBoxInStep()
{
    // Sending the router's signal by hand imitates a page change without opening a page. The
    // keyword is encoded in the address and must show decoded in the box.
    Q_EMIT m_router->sig_pageChanged(SearchFlow::searchAddress(QStringLiteral("a&b #文")));
    QCOMPARE(m_box->scrollingLabel()->displayText(), QStringLiteral("a&b #文"));
    QVERIFY(m_box->scrollingLabel()->isVisible());

    // The same local-filter page twice resets the box only the first time.
    m_box->setHotWords({QStringLiteral("a"), QStringLiteral("b")});
    // A page with a local filter stops the rolling words and shows a fixed placeholder instead.
    Q_EMIT m_router->sig_pageChanged(QStringLiteral("tab/update"));
    QCOMPARE(m_box->placeholderText(), QStringLiteral("Search"));
    QVERIFY(!m_box->rollTimer()->isActive());
    // Text set between the two signals acts as a marker: a second reset would wipe it.
    m_box->setTextByPorg(QStringLiteral("kept"));
    Q_EMIT m_router->sig_pageChanged(QStringLiteral("tab/update"));
    QCOMPARE(m_box->scrollingLabel()->displayText(), QStringLiteral("kept"));

    // An application picked from the list shows its name once its page shows.
    StoreService::_AppBriefInfo app;
    app.name = QStringLiteral("Glacier Chess");
    app.uri = QStringLiteral("app/10020");
    // The page is asked for at once, without the search pause. The name waits for the page change,
    // which is sent by hand below.
    m_flow->onEnterSearchApp(app);
    QCOMPARE(m_pages, QStringList{"app/10020"});
    Q_EMIT m_router->sig_pageChanged(QStringLiteral("app/10020"));
    QCOMPARE(m_box->scrollingLabel()->displayText(), QStringLiteral("Glacier Chess"));
}

void TestSearchFlow::windowsApplicationGoesToTheEngine()
{
    QList<std::pair<QString, QString>> handedOver;
    // The lambda fills a local list by reference, so it may only run during this test. cleanup()
    // destroys the flow before the next one.
    m_flow->setEngineHandOff([&handedOver](const StoreService::_EnjoyWineInfo &wine,
                                           const StoreService::_AppBriefInfo &app) {
        handedOver.append({wine.enjoyWineVersion, app.name});
    });
    // Written by hand because completionBody() makes only type 1 and has no engine version. The
    // version stands beside the list and applies to the whole reply.
    QVERIFY(m_fixture.server().addFault(StoreServerFault::body(
        QStringLiteral("completeSearchWord"),
        R"({"status":200,"desc":"success","datas":{"appBriefInfos":[{"name":"Paint 98","package_name":"com.vexa.paint98","uri":"app/77","appType":2}],"enjoyWineVersion":"7.2.0"}})")));
    focusBox();
    QTest::keyClicks(m_box, QStringLiteral("paint"));
    endCompletionPause();
    QVERIFY(waitForPopup(1));
    QTest::keyClick(m_box, Qt::Key_Down);
    QTest::keyClick(m_box, Qt::Key_Return);
    // The version comes from the reply and the name from the chosen row, so both must have been
    // kept until Enter.
    QCOMPARE(handedOver, (QList<std::pair<QString, QString>>{{"7.2.0", "Paint 98"}}));
    QVERIFY(m_pages.isEmpty());
    // The name shows at once here. No page is opened, so there is no page change to wait for.
    QCOMPARE(m_box->scrollingLabel()->displayText(), QStringLiteral("Paint 98"));
    QVERIFY(!m_flow->completionWindow()->isVisible());
}

void TestSearchFlow::recommendationPicks_data()
{
    // A chip of the stand-in's typed words, and the first row of its first
    // recommendation list.
    QTest::addColumn<bool>("hotWord");
    QTest::addColumn<QString>("opened");
    QTest::newRow("hot word searches") << true << "searchApp?keyword=pdf";
    QTest::newRow("recommended application opens") << false << "app/";
}

void TestSearchFlow::recommendationPicks()
{
    QFETCH(bool, hotWord);
    QFETCH(QString, opened);
    // Gives the box words to roll, so that the timer check at the end has something to show.
    m_box->setHotWords({QStringLiteral("a"), QStringLiteral("b")});
    focusBox();
    QTRY_VERIFY(m_flow->recommendWindow() && m_flow->recommendWindow()->isVisible());
    QWidget *target = nullptr;
    for (BaseCard *card : m_flow->recommendWindow()->innerPage()->visibleCards()) {
        // Keeps the first fitting card and skips the later ones. The word must be the first chip
        // of its card.
        if (auto *words = qobject_cast<SearchHotWordCard *>(card); words && hotWord && !target) {
            const QList<SearchHotWordLabel *> chips = words->wordLabels();
            if (!chips.isEmpty() && chips.constFirst()->fullText() == QLatin1String("pdf"))
                target = chips.constFirst();
        }
        // value(0) gives null for a list without rows, so the loop goes on to the next card. If
        // none fits, the check below fails before the click.
        if (auto *list = qobject_cast<SearchRecommendListCard *>(card); list && !hotWord && !target)
            target = list->shownRows().value(0);
    }
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!m_flow->recommendWindow()->isVisible());
    // The card opens its target through the process's router; the flow
    // itself asks for nothing.
    QVERIFY(m_pages.isEmpty());
    // This is the process-wide router, not the m_router given to the flow. It keeps its page
    // between data rows, but "searchApp?keyword=pdf" doesn't begin with "app/", so the page left
    // by the first row can't satisfy the second.
    const QString current = UrlManager::instance()->getCurrentUrl();
    QVERIFY2(current.startsWith(opened), qPrintable(current));
    // The box rolls its words again.
    QVERIFY(m_box->rollTimer()->isActive());
    // The placeholder is empty while the words roll, unlike the fixed "Search" on the local-filter
    // pages.
    QCOMPARE(m_box->placeholderText(), QString());
}

void TestSearchFlow::popupOpensAboveNearTheScreensBottom()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a window 100 high moved
    // to bottom - 99 ends exactly on it.
    m_window->move(screen.left() + 10, screen.bottom() - m_window->height() + 1);
    // The window system may carry out the move later. The pop-up chooses its side from the box's
    // position, so the test waits for the new place before opening it.
    QTRY_VERIFY(m_box->mapToGlobal(QPoint(0, 0)).y() > screen.bottom() - 200);
    QVERIFY(showCompletions(3, 3));
    SearchCompletionWindow *popup = m_flow->completionWindow();
    // Above the box, the pop-up's own height counts: three rows make 3 * 36 + 36 = 144, so its top
    // lies 147 pixels above the top of the box.
    QCOMPARE(popup->pos(), m_box->mapToGlobal(QPoint(0, -popup->height() - 3)));

    // The window's event watch: the pop-up and the box are the search's own.
    QVERIFY(m_flow->isSearchWidget(popup->listView()->viewport()));
    // The list's viewport sits deep inside another top-level window, and still it must count as
    // part of the search.
    QVERIFY(m_flow->isSearchWidget(m_box));
    QVERIFY(!m_flow->isSearchWidget(m_other));
    m_flow->hidePopups();
    QVERIFY(!popup->isVisible());
}

QTEST_MAIN(TestSearchFlow)
#include "tst_searchflow.moc"
