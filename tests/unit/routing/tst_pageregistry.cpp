/*
 * Checks how PageItemFactory makes pages by key and what a page does by itself as a PageItem. The
 * factory tests cover the keys it serves, a registration that replaces another, delayed deletion
 * and the log line for a report. The rest set up pages directly and read their signals, reports or
 * wheel events. The factory is one shared instance, so a test that swaps a registration has to
 * restore it for the tests that follow.
 */
#include "debuglines.h"
#include "messagecapture.h"
#include "page/indexwidget.h"
#include "routing/pageitem.h"
#include "routing/pageitemfactory.h"
#include "routing/urlmanager.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QtTest>

namespace {

// Must match the category the debug lines are switched on for further down, or the captured
// messages would not be counted.
const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");

// A page that overrides only how it reports.
class ReportingPage : public PageItem
{
    Q_OBJECT

public:
    using PageItem::PageItem;

    // Notes the report and then lets the base class do its work, so state and signals stay as they
    // are for an ordinary page.
    void emitLoadComplete(StoreService::LoadingState state, const QString &url, const QString &error) override
    {
        reports.append(QStringLiteral("%1 %2 [%3]").arg(int(state)).arg(url, error));
        PageItem::emitLoadComplete(state, url, error);
    }

    QStringList reports;
};

// The factory is given a plain function that takes the parent, the same shape as
// IndexWidget::init.
PageItem *makeReportingPage(QWidget *parent)
{
    return new ReportingPage(parent);
}

} // namespace

class TestPageRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtInPages_data();
    void builtInPages();
    void unservedKeys_data();
    void unservedKeys();
    void laterRegistrationReplaces();
    void pageLivesUntilTheEventLoop();
    void reportsReachTheRouterOnce();

    void basePageReportsSuccessAtOnce();
    void overriddenReportReceivesSetParam();
    void feedBackWishEmittedEveryTime();
    void enteringRepeatsTheBackToTopWish();
    void wheelOverPageDoesNotScrollItsParent();
};

// Registered while static data was initialised, whichever file came first.
void TestPageRegistry::builtInPages_data()
{
    // The class is compared by its meta-object name, so the page headers aren't needed here.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("className");

    QTest::newRow("category") << "category" << "AllKindsAppCard";
    QTest::newRow("manager") << "manager" << "AppManagerCard";
    QTest::newRow("update") << "update" << "AppUpdatePage";
    QTest::newRow("tab") << "tab" << "IndexWidget";
    QTest::newRow("app") << "app" << "InfoWidget";
    QTest::newRow("comment") << "comment" << "MycommentAndScorePage";
    QTest::newRow("record") << "record" << "MyDownloadRecord";
    QTest::newRow("feedback") << "feedback" << "MyFeedbackPage";
    QTest::newRow("wishlist") << "wishlist" << "MyWishListPage";
}

void TestPageRegistry::builtInPages()
{
    QFETCH(QString, key);
    QFETCH(QString, className);

    QWidget parent;
    const QSharedPointer<PageItem> page = PageItemFactory::instance()->create(key, &parent);
    QVERIFY(page);
    QCOMPARE(QString::fromLatin1(page->metaObject()->className()), className);
    QCOMPARE(page->parentWidget(), &parent);
    // Leaves the shared pointer as the sole owner. Otherwise the parent's destructor would delete
    // the page as its child.
    page->setParent(nullptr);
}

void TestPageRegistry::unservedKeys_data()
{
    QTest::addColumn<QString>("key");

    QTest::newRow("WebGamePage without its plug-in") << "WebGamePage";
    // Keys are case-sensitive: "tab" is served, "Tab" is not.
    QTest::newRow("other case") << "Tab";
    QTest::newRow("empty") << "";
    QTest::newRow("a routing key that is no page key") << "app_detail_info";
}

void TestPageRegistry::unservedKeys()
{
    QFETCH(QString, key);
    // An unknown key gives a null pointer, not a default page.
    QVERIFY(!PageItemFactory::instance()->create(key));
}

void TestPageRegistry::laterRegistrationReplaces()
{
    PageItemFactory *factory = PageItemFactory::instance();
    factory->registerPage(QStringLiteral("tab"), &makeReportingPage);
    const QSharedPointer<PageItem> replaced = factory->create(QStringLiteral("tab"));
    // Restored before the first check, because a failed QVERIFY leaves the function at once and
    // would leave the test page registered under "tab".
    factory->registerPage(QStringLiteral("tab"), &IndexWidget::init);
    QVERIFY(qobject_cast<ReportingPage *>(replaced.data()));
    QVERIFY(qobject_cast<IndexWidget *>(factory->create(QStringLiteral("tab")).data()));
}

// A page let go inside one of its own signals must outlive the signal.
void TestPageRegistry::pageLivesUntilTheEventLoop()
{
    QSharedPointer<PageItem> page = PageItemFactory::instance()->create(QStringLiteral("record"));
    // Becomes null by itself when the page is destroyed, which makes the moment of deletion
    // visible.
    const QPointer<PageItem> watch = page.data();
    page.reset();
    QVERIFY(watch);
    // Letting go of the last reference only queues the deletion. No event loop turns inside this
    // function, so the queued event is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!watch);
}

void TestPageRegistry::reportsReachTheRouterOnce()
{
    const DebugLinesOn debugLines("com.orvane.ware-loft.client");
    const QSharedPointer<PageItem> page = PageItemFactory::instance()->create(QStringLiteral("tab"));
    // Starts after the page is made, so messages from its creation are not captured. Two reports
    // must give exactly two lines; a report handled twice would give four.
    MessageCapture capture;
    page->emitLoadComplete(StoreService::LoadSuccess, QStringLiteral("tab/x"), QString());
    page->emitLoadComplete(StoreService::LoadError, QStringLiteral("tab/x"), QString());
    QCOMPARE(capture.count(QtDebugMsg, kCategory, QStringLiteral("Page load complete,")), 2);
}

void TestPageRegistry::basePageReportsSuccessAtOnce()
{
    PageItem page(nullptr);
    QSignalSpy reports(&page, &PageItem::sigLoadComplete);
    QCOMPARE(page.getLoadingState(), StoreService::NoLoad);
    QCOMPARE(page.isAlwaysOn(), PageNotKept);
    // The base page has nothing to load, so the report arrives before setParam() returns and no
    // waiting is needed. The address travels in the signal but is not kept, which is why
    // getParam() is still empty below.
    page.setParam(QStringLiteral("tab/home"));
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.at(0).at(0).value<StoreService::LoadingState>(), StoreService::LoadSuccess);
    QCOMPARE(reports.at(0).at(1).toString(), QStringLiteral("tab/home"));
    QCOMPARE(reports.at(0).at(2).toString(), QString());
    QCOMPARE(page.getLoadingState(), StoreService::LoadSuccess);
    QCOMPARE(page.getParam(), QString());
}

void TestPageRegistry::overriddenReportReceivesSetParam()
{
    ReportingPage page;
    page.setParam(QStringLiteral("record"));
    // setParam() reports through the virtual function, so the override sees it. The 2 is
    // LoadSuccess as an integer, and the empty brackets are the missing error text.
    QCOMPARE(page.reports, QStringList{QStringLiteral("2 record []")});
}

void TestPageRegistry::feedBackWishEmittedEveryTime()
{
    PageItem page(nullptr);
    QSignalSpy wishes(&page, &PageItem::sigFeedBackVisible);
    page.setFeedBackVisible(true);
    // The value is unchanged the second time, yet the signal must go out again.
    page.setFeedBackVisible(true);
    QCOMPARE(wishes.count(), 2);
    QVERIFY(page.getFeedBackVisible());
}

void TestPageRegistry::enteringRepeatsTheBackToTopWish()
{
    PageItem page(nullptr);
    QSignalSpy wishes(&page, &PageItem::sigBackToTopVisible);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // Nothing has asked for the button yet, so entering the page repeats the initial wish, false.
    QCoreApplication::sendEvent(&page, &enter);
    QCOMPARE(wishes.count(), 1);
    QCOMPARE(wishes.at(0).at(0).toBool(), false);
}

// As the window system delivers it: spontaneous, so that an event nobody
// accepts travels on to the parents.
bool sendWheel(QWidget *target)
{
    QWheelEvent wheel(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // The helper takes any event in spite of its name, wheel events included.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // sendEvent() would clear the flag.
    QCoreApplication::instance()->notify(target, &wheel);
    // Tells whether the event ended up accepted, by the target or by a parent it travelled on to.
    return wheel.isAccepted();
}

// Counts the wheel events that reach a widget.
class WheelCounter : public QObject
{
public:
    int wheels = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Counts and passes the event on, so the watched widget still handles it as usual.
        if (event->type() == QEvent::Wheel)
            ++wheels;
        return QObject::eventFilter(watched, event);
    }
};

void TestPageRegistry::wheelOverPageDoesNotScrollItsParent()
{
    QWidget enclosing;
    enclosing.resize(300, 300);
    auto *page = new PageItem(&enclosing);
    auto *plain = new QWidget(&enclosing);
    // The page and the plain widget fill one half each without overlapping, so each wheel event
    // has one clear target.
    page->setGeometry(0, 0, 150, 300);
    plain->setGeometry(150, 0, 150, 300);
    WheelCounter counter;
    enclosing.installEventFilter(&counter);
    enclosing.show();
    QVERIFY(QTest::qWaitForWindowExposed(&enclosing));

    QVERIFY(sendWheel(page));
    QCOMPARE(counter.wheels, 0);
    // Over a widget that ignores it, the same wheel reaches the parent.
    sendWheel(plain);
    // The count runs on from the first wheel event, so 1 means that only the second one got
    // through.
    QCOMPARE(counter.wheels, 1);
}

QTEST_MAIN(TestPageRegistry)
#include "tst_pageregistry.moc"
