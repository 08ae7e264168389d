/*
 * Checks the smaller parts of the main window one at a time, each built as a bare widget with no
 * main window around it. The tests drive a widget through its public methods, synthetic clicks,
 * signals of the shared signal hub or a timer fired by hand, then read its state back through
 * accessors such as the movie, the icon or the actions. Table rows come from the functions ending
 * in _data, which Qt Test calls before the test of the same name. Some tests also save pictures of
 * the widget, and fail if saving does.
 */
#include "windowfixture.h"
#include "widgetpictures.h"

#include "common/signalmanagersingleton.h"
#include "controls/clicklabel.h"
#include "controls/imageitem.h"
#include "mainwindow/downloadmanagerwidget.h"
#include "mainwindow/leftmenulistview.h"
#include "mainwindow/leftnavigationbar.h"
#include "mainwindow/mainwindowhoverwidget.h"
#include "mainwindow/myleftwidget.h"
#include "mainwindow/wareloftmainwindow.h"

#include <rvk/widget/dstyle.h>

#include <QAction>
#include <QMenu>
#include <QMovie>
#include <QPropertyAnimation>
#include <QTimer>
#include <QtTest>

// The window's parts on their own: the download indicator, the update
// badge, the user area's red dots, the start-up cover and the size rules.
class TestMainwindowWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void indicatorClicks_data();
    void indicatorClicks();
    void indicatorAnimatesOnlyWhileRunning();
    void iconFadesInAndOut();
    void stopDuringFadeHidesIcon();

    void badgeSizes_data();
    void badgeSizes();

    void unreadDotsOnAvatar();
    void signOutClearsUnreadDots();
    void longNameIsElided();

    void coverFadesAndAnnounces();

    void defaultWindowSize_data();
    void defaultWindowSize();
};

void TestMainwindowWidgets::initTestCase()
{
    // Runs once before the other tests, so each widget below is built and drawn in this style. The
    // application takes ownership of the style object.
    QApplication::setStyle(new Rvk::Widget::DStyle);
}

void TestMainwindowWidgets::indicatorClicks_data()
{
    // Qt::MouseButton travels as a typed column; the fetch in the test must name the same type or
    // Qt Test aborts.
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("clicks");
    QTest::newRow("left") << Qt::LeftButton << 1;
    QTest::newRow("right") << Qt::RightButton << 0;
    QTest::newRow("middle") << Qt::MiddleButton << 0;
}

void TestMainwindowWidgets::indicatorClicks()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, clicks);
    QWidget parent;
    // The parent owns the indicator, and showing the parent shows this child too, so the synthetic
    // clicks reach a visible widget.
    auto *indicator = new DownloadManagerWidget(&parent);
    parent.show();
    QSignalSpy clicked(indicator, &DownloadManagerWidget::clicked);
    QTest::mouseClick(indicator, button, Qt::NoModifier, QPoint(19, 19));
    QCOMPARE(clicked.size(), clicks);
    // A double click contains ordinary presses and releases, so a left one may add up to two
    // clicks to the first, which gives the limit of 3. For the right and middle buttons the limit
    // is 0 * 3 = 0, so a single stray signal fails the row.
    QTest::mouseDClick(indicator, button, Qt::NoModifier, QPoint(19, 19));
    // The double click's own release counts; the double click itself does not.
    QVERIFY(clicked.size() <= clicks * 3);
}

void TestMainwindowWidgets::indicatorAnimatesOnlyWhileRunning()
{
    DownloadManagerWidget indicator;
    indicator.show();
    // An invalid movie could not start, and the state checks below would then say nothing about
    // the indicator.
    QVERIFY(indicator.movie()->isValid());
    QCOMPARE(indicator.movie()->state(), QMovie::NotRunning);
    QVERIFY(WidgetPictures::saveInBothPalettes(&indicator, QStringLiteral("indicator-still")));

    indicator.startDownload();
    QVERIFY(indicator.isRunning());
    QCOMPARE(indicator.movie()->state(), QMovie::Running);
    // Repaints follow the frames.
    QSignalSpy frames(indicator.movie(), &QMovie::frameChanged);
    // Waiting runs the event loop, without which the movie's frame timer could not advance. One
    // frame within two seconds is enough.
    QVERIFY(frames.wait(2000));
    // Starting twice must leave the indicator running, just as the second stop further down must
    // leave it stopped with its icon hidden.
    indicator.startDownload();
    QVERIFY(indicator.isRunning());
    QVERIFY(WidgetPictures::saveInBothPalettes(&indicator, QStringLiteral("indicator-running")));

    indicator.stopDownload();
    QVERIFY(!indicator.isRunning());
    // Idle: nothing keeps turning.
    QCOMPARE(indicator.movie()->state(), QMovie::NotRunning);
    indicator.stopDownload();
    QVERIFY(indicator.appIcon()->isHidden());
}

void TestMainwindowWidgets::iconFadesInAndOut()
{
    DownloadManagerWidget indicator;
    indicator.show();
    // Nothing is expected to answer on this loopback port, so the icon gets no picture and the
    // fade is tested without one.
    indicator.setIconRuning(QStringLiteral("http://127.0.0.1:1/none.png"));
    AppIcon *icon = indicator.appIcon();
    QVERIFY(icon->isVisible());
    QVERIFY(!icon->hasPicture());
    QCOMPARE(icon->opacity(), 0.0);
    QTimer *fade = icon->fadeTimer();
    QCOMPARE(fade->interval(), 25);
    QVERIFY(fade->isActive());
    double highest = 0;
    int ticks = 0;
    // The timer's signal is fired by hand, so the test neither waits for real time nor depends on
    // its precision. The cap of 200 ends the loop if the fade never stops its timer.
    while (fade->isActive() && ticks < 200) {
        QVERIFY(QMetaObject::invokeMethod(fade, "timeout"));
        // The fade goes up and then down again within one run, so the peak has to be kept while
        // looping; the opacity left at the end is 0.
        highest = qMax(highest, icon->opacity());
        ++ticks;
    }
    QVERIFY(!fade->isActive());
    QVERIFY(highest >= 1.0);
    QVERIFY(icon->opacity() <= 0.0);
    // Up from 0 to 1 and back is a way of 2.0. Over 50 ticks that is 0.04 a tick, and the four
    // spare ticks leave room for rounding at the two ends. At 25 ms a tick the whole fade lasts
    // about 1.3 seconds.
    QVERIFY(ticks >= 50 && ticks <= 54);
    QVERIFY(icon->isVisible());
}

void TestMainwindowWidgets::stopDuringFadeHidesIcon()
{
    DownloadManagerWidget indicator;
    indicator.show();
    indicator.setIconRuning(QStringLiteral("http://127.0.0.1:1/a.png"));
    for (int i = 0; i < 10; ++i)
        QVERIFY(QMetaObject::invokeMethod(indicator.appIcon()->fadeTimer(), "timeout"));
    // Ten ticks at about 0.04 each bring the opacity near 0.4, so the stop comes well inside the
    // rising half.
    QVERIFY(indicator.appIcon()->opacity() > 0.3);
    indicator.stopDownload();
    QVERIFY(indicator.appIcon()->isHidden());
    QVERIFY(!indicator.appIcon()->fadeTimer()->isActive());
    // A new icon after the stop starts from 0 and does not carry on from the opacity the
    // interrupted fade had reached.
    indicator.setIconRuning(QStringLiteral("http://127.0.0.1:1/b.png"));
    QCOMPARE(indicator.appIcon()->opacity(), 0.0);
}

void TestMainwindowWidgets::badgeSizes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("size");
    // The width follows the number of digits: 16 for one, 24 for two, 30 for three, at a constant
    // height of 16. Zero is sized like a single digit, and 99 and 100 sit on either side of the
    // last step.
    QTest::newRow("none") << 0 << QSize(16, 16);
    QTest::newRow("seven") << 7 << QSize(16, 16);
    QTest::newRow("forty-two") << 42 << QSize(24, 16);
    QTest::newRow("ninety-nine") << 99 << QSize(24, 16);
    QTest::newRow("hundred") << 100 << QSize(30, 16);
}

void TestMainwindowWidgets::badgeSizes()
{
    QFETCH(int, count);
    QFETCH(QSize, size);
    RedDotWidget badge;
    badge.setCount(count);
    QCOMPARE(badge.size(), size);
    QVERIFY(!WidgetPictures::save(&badge, QStringLiteral("badge-%1").arg(count)).isEmpty());
}

void TestMainwindowWidgets::unreadDotsOnAvatar()
{
    MyLeftWidget area;
    area.load();
    QVERIFY(!area.isUserAvatarNotificationNeeded());
    // The hub is one object for the whole process, and the area picks up its signals by itself;
    // the test never hands it to the area.
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    Q_EMIT hub->setMyWishListPageReadStatus(true);
    QVERIFY(area.isUserAvatarNotificationNeeded());
    QVERIFY(area.avatar()->isNeedtips());
    QVERIFY(!area.action(QStringLiteral("wishlist"))->icon().isNull());
    // The dot belongs to the one menu action whose page has news, while the avatar sums up the
    // pages.
    QVERIFY(area.action(QStringLiteral("comment"))->icon().isNull());
    Q_EMIT hub->setMyWishListPageReadStatus(false);
    QVERIFY(!area.avatar()->isNeedtips());
    QVERIFY(area.action(QStringLiteral("wishlist"))->icon().isNull());
}

void TestMainwindowWidgets::signOutClearsUnreadDots()
{
    MyLeftWidget area;
    area.load();
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    // Two pages are marked unread, so clearing just one of them at sign-out would still leave the
    // avatar's dot and fail the test.
    Q_EMIT hub->setMyCommentAnsScorePageReadStatus(true);
    Q_EMIT hub->setMyFeedbackPageReadStatus(true);
    QVERIFY(area.isUserAvatarNotificationNeeded());
    // The next account does not inherit them.
    area.setLoginState(MyLeftWidget::NotSignedIn);
    QVERIFY(!area.isUserAvatarNotificationNeeded());
    QVERIFY(!area.avatar()->isNeedtips());
    QVERIFY(area.action(QStringLiteral("comment"))->icon().isNull());
    QVERIFY(area.action(QStringLiteral("feedback"))->icon().isNull());
    QCOMPARE(area.nameLabel()->text(), QStringLiteral("Sign in"));
}

void TestMainwindowWidgets::longNameIsElided()
{
    MyLeftWidget area;
    // The width is fixed before the name is set, so that the name is too long for its label
    // whatever size the area would take by itself.
    area.setFixedWidth(200);
    area.setLoginState(MyLeftWidget::SignedIn);
    const QString name = QStringLiteral("A very long user name that does not fit");
    area.setUserName(name);
    // U+2026 is the ellipsis character. The label shows the shortened name, and the tool tip keeps
    // it whole.
    QVERIFY(area.nameLabel()->text().endsWith(QChar(0x2026)));
    QCOMPARE(area.nameLabel()->toolTip(), name);
    QVERIFY(area.nameLabel()->fontMetrics().horizontalAdvance(area.nameLabel()->text()) <= 91);
    // Signed in elsewhere than CN: no download record.
    QVERIFY(!area.menu()->actions().contains(area.action(QStringLiteral("record"))));
    area.setLoginState(MyLeftWidget::NotSignedIn);
    // A name that arrives after sign-out must not replace the sign-in text.
    area.setUserName(QStringLiteral("ignored"));
    QCOMPARE(area.nameLabel()->text(), QStringLiteral("Sign in"));
    QVERIFY(WidgetPictures::saveInBothPalettes(&area, QStringLiteral("user-area-signed-out")));
}

void TestMainwindowWidgets::coverFadesAndAnnounces()
{
    MainWindowHoverWidget cover;
    cover.resize(600, 400);
    cover.show();
    QVERIFY(WidgetPictures::saveInBothPalettes(&cover, QStringLiteral("startup-cover")));
    // There is no animation object until the first start, so callers of the accessor have to
    // expect null.
    QVERIFY(!cover.animation());
    QSignalSpy finished(&cover, &MainWindowHoverWidget::sigAnimationFinished);
    cover.startFadeAnimation();
    QPropertyAnimation *fade = cover.animation();
    QVERIFY(fade);
    QCOMPARE(fade->duration(), 500);
    // A second start during the fade keeps the running animation. The same pointer shows that
    // here, and the single finished signal confirms it at the end.
    cover.startFadeAnimation();
    QCOMPARE(cover.animation(), fade);
    QVERIFY(finished.wait(3000));
    QCOMPARE(finished.size(), 1);
}

void TestMainwindowWidgets::defaultWindowSize_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("size");
    // In these rows the width is the largest of 1264, 1064 and 800 that fits: 1100 holds 1064,
    // while 1024 falls back to 800. The height is 800 where that fits, otherwise 80 percent of
    // what is available: 768 * 0.8 = 614.4 gives 614, and 600 gives 480.
    QTest::newRow("1366x768") << QSize(1366, 768) << QSize(1264, 614);
    QTest::newRow("1024x600") << QSize(1024, 600) << QSize(800, 480);
    QTest::newRow("1920x1040") << QSize(1920, 1040) << QSize(1264, 800);
    QTest::newRow("1100x900") << QSize(1100, 900) << QSize(1064, 800);
}

void TestMainwindowWidgets::defaultWindowSize()
{
    QFETCH(QSize, available);
    QFETCH(QSize, size);
    QCOMPARE(WareLoftMainwindow::defaultSize(available), size);
}

int main(int argc, char *argv[])
{
    // Written out instead of using Qt Test's macro because the home folders have to be in the
    // environment before the application object exists. The folder is declared first and so is
    // removed last, after the test and the application are gone.
    QTemporaryDir home;
    WindowFixture::useHome(home);
    QApplication app(argc, argv);
    TestMainwindowWidgets test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowwidgets.moc"
