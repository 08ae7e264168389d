#include "../mainwindow/windowfixture.h"

#include "app/wareloftappliction.h"
#include "common/utils.h"
#include "dbus/daemonidentity.h"
#include "mainwindow/scrollingsearchlineedit.h"
#include "mainwindow/searchcompletionwindow.h"
#include "mainwindow/searchflow.h"
#include "mainwindow/wareloftmainwindow.h"
#include "controls/app3adapterscrolllistwidget.h"
#include "page/searchresultwidgetcard.h"
#include "routing/urlmanager.h"

#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/dstyle.h>

#include <QThreadPool>
#include <QUrlQuery>
#include <QtTest>

// The search flow as the main window owns it, against the stand-ins: the
// navigation's hot words reach the box, a name typed on the home page
// completes from the stand-in's catalogue, and Enter opens the search page,
// whose keyword the box then shows and whose result list shows the results.
class TestSearchWindow : public QObject
{
    Q_OBJECT
public:
    explicit TestSearchWindow(QTemporaryDir &home)
        : m_home(home)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void windowOwnsTheFlow();
    void typedNameCompletesAndEnterSearches();

private:
    // Held by reference, so whoever constructs the test must keep the directory alive for as long
    // as the test runs.
    QTemporaryDir &m_home;
    StoreServerControl m_server;
    StandinControl *m_daemon = nullptr;
    // Made without a parent in initTestCase and deleted by hand in cleanupTestCase.
    WareLoftMainwindow *m_window = nullptr;
};

void TestSearchWindow::initTestCase()
{
    QString why;
    QVERIFY2(WindowFixture::stageWithDaemon(m_home, m_server, this, m_daemon, why), qPrintable(why));
    m_window = new WareLoftMainwindow;
    // The cast is unchecked: the application object has to be a WareloftAppliction, and a plain
    // QApplication would not do here.
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(m_window);
    m_window->show();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->loadingState(), StoreService::LoadSuccess, 10000);
    QTRY_COMPARE(UrlManager::instance()->getCurrentUrl(), QStringLiteral("tab/home"));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestSearchWindow::cleanupTestCase()
{
    // Cleared before the delete, so the application does not hold a pointer to a destroyed window.
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(nullptr);
    delete m_window;
    Utils::setBAppIsFinished(false);
}

void TestSearchWindow::windowOwnsTheFlow()
{
    SearchFlow *flow = m_window->searchFlow();
    QVERIFY(flow);
    // The default pause is checked in this case because the next one shortens it to 50 ms and does
    // not put it back.
    QCOMPARE(flow->completionTimer()->interval(), SearchFlow::kTypingPauseMs);
    QVERIFY(m_window->searchBox()->hasHotWords());
    QCOMPARE(m_window->searchBox()->scrollingLabel()->displayText(), QStringLiteral("PDF"));
}

void TestSearchWindow::typedNameCompletesAndEnterSearches()
{
    SearchFlow *flow = m_window->searchFlow();
    ScrollingSearchLineEdit *box = m_window->searchBox();
    // A short pause, waited for on the stand-in's log.
    flow->setTypingPauseMs(50);
    // Empties the log first, so that the request waited for below can only come from the typing.
    QVERIFY(m_server.clearRequests());
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("Forge"));
    const auto asked = m_server.waitForRequests(1, QStringLiteral("completeSearchWord"));
    QVERIFY(asked);
    QCOMPARE(asked->constFirst().queryItems().queryItemValue(QStringLiteral("keyword")), QStringLiteral("Forge"));
    QTRY_VERIFY(flow->completionWindow() && flow->completionWindow()->isVisible());
    QVERIFY(flow->completionWindow()->results().constFirst().name.contains(QStringLiteral("Forge")));
    // Five keys were typed, F-o-r-g-e, yet one request went out: it is sent after the pause and
    // carries the whole word, not one request per letter.
    QCOMPARE(m_server.requests(QStringLiteral("completeSearchWord")).size(), 1);

    QTest::keyClick(box, Qt::Key_Return);
    const QString address = SearchFlow::searchAddress(QStringLiteral("Forge"));
    QTRY_COMPARE(UrlManager::instance()->getCurrentUrl(), address);
    QVERIFY(!flow->completionWindow()->isVisible());

    // The search ends on the result page, with the stand-in's results.
    const auto resultPage = [this, &address]() -> SearchResultWidgetCard * {
        // The pages are searched afresh on each call, since the result page may appear only while
        // the caller waits. Address and visibility must both match, which rules out a hidden page
        // or one of another search.
        for (SearchResultWidgetCard *page : m_window->findChildren<SearchResultWidgetCard *>()) {
            if (page->param() == address && page->isVisible())
                return page;
        }
        return nullptr;
    };
    // The null check comes first because the page may not exist yet in the early rounds of the
    // wait.
    QTRY_VERIFY_WITH_TIMEOUT(resultPage() && resultPage()->fullList()->getAllCount() > 0, 10000);
    SearchResultWidgetCard *page = resultPage();
    QCOMPARE(page->pageKind(), 1);
    QCOMPARE(page->listAddress(), address);
    QVERIFY(page->wishArea()->isVisible());
}

int main(int argc, char *argv[])
{
    return WindowFixture::runWindowTest<TestSearchWindow>(argc, argv);
}

#include "tst_searchwindow.moc"
