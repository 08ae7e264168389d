// The completion pop-up: its size by row count, Up, Down and Enter, the
// mouse, and rows of each kind.
#include "mainwindow/searchcompletionwindow.h"
#include "widgetpictures.h"
#include "../widgets/widgetkit.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {

// The row number ends up in name, package name and uri, so a test can tell from a picked
// application which row it came from. A count of 0 skips the loop and gives an empty list.
QList<StoreService::_AppBriefInfo> apps(int count)
{
    QList<StoreService::_AppBriefInfo> list;
    for (int i = 0; i < count; ++i) {
        StoreService::_AppBriefInfo app;
        app.name = QStringLiteral("App %1").arg(i);
        app.package_name = QStringLiteral("org.example.app%1").arg(i);
        app.uri = QStringLiteral("app/%1").arg(i);
        list.append(app);
    }
    return list;
}

// What a script of keys ended with: "app <row>", "key" or "".
QString outcome(const QSignalSpy &appSpy, const QSignalSpy &keySpy)
{
    // An application signal wins over a key signal, so a run that sent both would read as "app".
    // That is why keyScripts() also checks that the two spies hold one signal together. For a last
    // pick with the uri "app/10", section('/', 1) keeps "10" and the result is "app 10".
    if (!appSpy.isEmpty())
        return QStringLiteral("app ") + appSpy.constLast().at(0).value<StoreService::_AppBriefInfo>().uri.section('/', 1);
    return keySpy.isEmpty() ? QString() : QStringLiteral("key");
}

} // namespace

// Drives the pop-up directly through its slots, its list view and synthetic events, with no search
// box or server behind it. Tests that need it on screen keep it in m_window. sizeFollowsTheRows()
// uses a local window because it must stay hidden.
class TestSearchCompletion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void sizeFollowsTheRows_data();
    void sizeFollowsTheRows();
    void keyScripts_data();
    void keyScripts();
    void hiddenPopupSearchesTheText();
    void leavingDropsTheRow();
    void onlyTheLeftButtonOpens_data();
    void onlyTheLeftButtonOpens();
    void rowsOfEachKind();

private:
    std::unique_ptr<SearchCompletionWindow> shown(int rows);
    // Held by the class because a failed check returns from the test early. cleanup() then still
    // destroys the window before the next data row starts.
    std::unique_ptr<SearchCompletionWindow> m_window;
};

void TestSearchCompletion::initTestCase()
{
    WidgetKit::useToolkitStyle();
    // A pointer resting where the pop-up opens could make a row current by itself, as
    // leavingDropsTheRow() does on purpose, and so upset the key scripts.
    WidgetKit::movePointerAway();
}

void TestSearchCompletion::cleanup()
{
    m_window.reset();
}

// Fills the window before it is shown and returns null when it isn't exposed in time. QVERIFY
// leaves with a plain return and can't be used in a function that returns a value, so callers
// check the pointer.
std::unique_ptr<SearchCompletionWindow> TestSearchCompletion::shown(int rows)
{
    auto window = std::make_unique<SearchCompletionWindow>();
    window->setSearchAnchorResult(apps(rows));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

void TestSearchCompletion::sizeFollowsTheRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("listHeight");
    QTest::addColumn<int>("windowHeight");
    // The list takes 36 pixels a row up to ten rows, and the window adds 36: four rows give 4 * 36
    // = 144 and 144 + 36 = 180. Eleven rows would need 396 but stay at 360. No rows give the full
    // ten-row height, not zero.
    QTest::newRow("none") << 0 << 360 << 396;
    QTest::newRow("one") << 1 << 36 << 72;
    QTest::newRow("four") << 4 << 144 << 180;
    QTest::newRow("ten") << 10 << 360 << 396;
    QTest::newRow("eleven") << 11 << 360 << 396;
    QTest::newRow("fifteen") << 15 << 360 << 396;
}

void TestSearchCompletion::sizeFollowsTheRows()
{
    QFETCH(int, rows);
    QFETCH(int, listHeight);
    QFETCH(int, windowHeight);
    // The window isn't shown here, so these sizes must come from setSearchAnchorResult() itself
    // and not from a layout pass on showing.
    SearchCompletionWindow window;
    window.setSearchAnchorResult(apps(rows));
    QCOMPARE(window.listView()->height(), listHeight);
    QCOMPARE(window.height(), windowHeight);
    // The width has the same 36 pixels around the list as the height and doesn't change with the
    // row count.
    QCOMPARE(window.width(), 254 + 36);
    QCOMPARE(window.listView()->model()->rowCount(), rows);
    QCOMPARE(window.results().size(), rows);
    // Filling does not show it.
    QVERIFY(!window.isVisible());
}

void TestSearchCompletion::keyScripts_data()
{
    // Keys: D down, U up, E enter. Row: the current row before Enter (-1 none).
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("picked");
    QTest::newRow("down picks the first") << 2 << "D" << 0 << "app 0";
    QTest::newRow("down down picks the second") << 2 << "DD" << 1 << "app 1";
    // "None" is a stop of its own in the cycle. With two rows, Down goes from -1 to 0, 1 and back
    // to -1, so a fourth Down lands on 0 again. Up walks the same ring backwards, from -1 to the
    // last row.
    QTest::newRow("past the last is none") << 2 << "DDD" << -1 << "key";
    QTest::newRow("down after none starts again") << 2 << "DDDD" << 0 << "app 0";
    QTest::newRow("up picks the last") << 3 << "U" << 2 << "app 2";
    QTest::newRow("up from the first is none") << 3 << "DU" << -1 << "key";
    QTest::newRow("up up") << 3 << "UU" << 1 << "app 1";
    QTest::newRow("enter alone searches") << 3 << "" << -1 << "key";
    // Row 10 lies past the ten rows that the list height covers, so the keys must also reach rows
    // below the visible part.
    QTest::newRow("eleventh row by down") << 15 << "DDDDDDDDDDD" << 10 << "app 10";
}

void TestSearchCompletion::keyScripts()
{
    QFETCH(int, rows);
    QFETCH(QString, keys);
    QFETCH(int, row);
    QFETCH(QString, picked);
    m_window = shown(rows);
    QVERIFY(m_window);
    QSignalSpy appSpy(m_window.get(), &SearchCompletionWindow::enterSearchApp);
    QSignalSpy keySpy(m_window.get(), &SearchCompletionWindow::enterSearchKey);
    for (const QChar key : keys) {
        if (key == QLatin1Char('D'))
            m_window->goDown();
        else
            m_window->goUp();
    }
    // The row has to be read before Enter, which hides the window and sets the row back to -1.
    QCOMPARE(m_window->currentRow(), row);
    m_window->onEnterPressed();
    QCOMPARE(outcome(appSpy, keySpy), picked);
    // Exactly one signal for each Enter: outcome() alone would not notice a second pick or a
    // search sent along with a pick.
    QCOMPARE(appSpy.size() + keySpy.size(), 1);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_window->currentRow(), -1);
}

void TestSearchCompletion::hiddenPopupSearchesTheText()
{
    // A row chosen, then the pop-up hidden (the focus left, the text was
    // emptied): Enter searches instead of opening the old row.
    m_window = shown(3);
    QVERIFY(m_window);
    m_window->goDown();
    m_window->goDown();
    QCOMPARE(m_window->currentRow(), 1);
    m_window->hide();
    QCOMPARE(m_window->currentRow(), -1);
    // The spies start after the hiding, so they record what the later keys and Enter cause and
    // nothing from choosing the row.
    QSignalSpy appSpy(m_window.get(), &SearchCompletionWindow::enterSearchApp);
    QSignalSpy keySpy(m_window.get(), &SearchCompletionWindow::enterSearchKey);
    // Keys that reach the hidden pop-up choose nothing.
    m_window->goDown();
    m_window->goUp();
    QCOMPARE(m_window->currentRow(), -1);
    m_window->onEnterPressed();
    QCOMPARE(appSpy.size(), 0);
    QCOMPARE(keySpy.size(), 1);
}

void TestSearchCompletion::leavingDropsTheRow()
{
    m_window = shown(3);
    QVERIFY(m_window);
    QListView *list = m_window->listView();
    // visualRect() is in viewport coordinates, which is why the mouse move goes to the viewport
    // and not to the list view.
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseMove(list->viewport(), second.center());
    QTRY_COMPARE(m_window->currentRow(), 1);
    // The Leave event goes straight to the window and the real pointer stays put. sendEvent() is
    // synchronous, so the row can be checked on the next line without waiting.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_window.get(), &leave);
    QCOMPARE(m_window->currentRow(), -1);
    QSignalSpy keySpy(m_window.get(), &SearchCompletionWindow::enterSearchKey);
    m_window->onEnterPressed();
    QCOMPARE(keySpy.size(), 1);
}

void TestSearchCompletion::onlyTheLeftButtonOpens_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left") << "left" << true;
    QTest::newRow("right") << "right" << false;
}

void TestSearchCompletion::onlyTheLeftButtonOpens()
{
    QFETCH(QString, button);
    QFETCH(bool, opens);
    m_window = shown(3);
    QVERIFY(m_window);
    QSignalSpy appSpy(m_window.get(), &SearchCompletionWindow::enterSearchApp);
    QListView *list = m_window->listView();
    const QRect third = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), WidgetKit::buttonNamed(button), {}, third.center());
    if (opens) {
        // wait() counts signals that arrive from now on. It succeeds because the pick is queued:
        // one sent from inside the click would already be over and the wait would time out.
        QVERIFY(appSpy.wait(2000));
        QCOMPARE(appSpy.at(0).at(0).value<StoreService::_AppBriefInfo>().uri, QStringLiteral("app/2"));
        QVERIFY(!m_window->isVisible());
    } else {
        // The queued pick would have come with the next pass of the loop.
        QCoreApplication::processEvents();
        QCOMPARE(appSpy.size(), 0);
        QVERIFY(m_window->isVisible());
    }
}

void TestSearchCompletion::rowsOfEachKind()
{
    // Row 0 stays an ordinary application, row 1 gets application type 2 and a name too long for
    // the row, and row 2 has a uri but no package name.
    QList<StoreService::_AppBriefInfo> list = apps(3);
    list[1].name = QStringLiteral("A Windows application with a rather long name that is elided");
    list[1].appType = 2;
    list[2].name = QStringLiteral("Start this entry");
    list[2].package_name.clear();
    m_window = std::make_unique<SearchCompletionWindow>();
    m_window->setSearchAnchorResult(list);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Qt paints nothing for an image it can't find, so the icon paths are checked directly instead
    // of relying on the pictures.
    QVERIFY(QFile::exists(QStringLiteral(":/images/icon_vexa.svg")));
    QVERIFY(QFile::exists(QStringLiteral(":/images/icon_16_start.png")));
    QCOMPARE(m_window->listView()->visualRect(m_window->listView()->model()->index(0, 0)).height(), 28);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_window.get(), QStringLiteral("searchcompletion-kinds")));
    // Down from no row makes row 0 current, so the second pair of pictures shows the highlight on
    // the ordinary application.
    m_window->goDown();
    QVERIFY(WidgetPictures::saveInBothPalettes(m_window.get(), QStringLiteral("searchcompletion-current-row")));
}

QTEST_MAIN(TestSearchCompletion)
#include "tst_searchcompletion.moc"
