#include "controls/appbigrecommenditemwidget.h"
#include "controls/appsmallrecommendwidget.h"
#include "../inputs/scriptsteps.h"
#include "../widgets/widgetkit.h"
#include "hubfixtures.h"
#include "standincontrol.h"
#include "tilestest.h"
#include "widgetpictures.h"

#include "common/systempaths.h"
#include "controls/applicationtextlabel.h"
#include "controls/apptypebutton.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/controlsresources.h"
#include "controls/flowlayout.h"
#include "controls/imageitem.h"
#include "controls/rightcontrolwidget.h"
#include "dbus/daemonidentity.h"

#include <QFocusEvent>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using HubFixtures::hub;
using HubFixtures::store;
using TilesTest::yes;

namespace {

// Both the records and the hub pushes use this key. A status pushed under another key would not
// belong to the tiles built from record().
const QString kKey = QStringLiteral("org.example.tiles:1");

// Builds the base record that the tests copy and then alter field by field, so each test states
// just the values it depends on.
StoreService::_AppBriefInfo record(const QString &name = QStringLiteral("Tile Writer"))
{
    StoreService::_AppBriefInfo app;
    app.package_name = kKey;
    app.package_version = QStringLiteral("1.0");
    app.name = name;
    app.brief_info = QStringLiteral("Writes tiles of every size");
    app.score = QStringLiteral("4.6");
    app.downCount = 12345;
    app.updateDate = QStringLiteral("2026-03-01 08:30:00");
    // With -1 here and 0 below, a record counts as having neither mode nor format: handing it to a
    // tile hides both badges, as the badge steps "record -1 0" expect.
    app.package_mode = -1;
    app.pkgInstallMode = 0;
    return app;
}

} // namespace

class TestRecommendTiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void smallTileHeights_data();
    void smallTileHeights();
    void scoreTexts_data();
    void scoreTexts();
    void downloadCounts_data();
    void downloadCounts();
    void updateDates_data();
    void updateDates();
    void smallTileTexts();
    void badges_data();
    void badges();
    void iconKeepsPlaceholderWithoutAddress();
    void focusEventsAreDropped_data();
    void focusEventsAreDropped();
    void bigTileGap_data();
    void bigTileGap();
    void bigTileTexts();
    void tilesShowTheHubsStatus();
    void clickOutsideTheActionArea();
    void pictures();

private:
    // Holds the staged system root for the whole run. Members are destroyed in reverse order, so
    // the daemon below goes before this directory is removed.
    QTemporaryDir m_root;
    std::unique_ptr<StandinControl> m_daemon;
};

void TestRecommendTiles::initTestCase()
{
    WidgetKit::useToolkitStyle();
    WidgetKit::movePointerAway();
    ControlsResources::init();
    StoreService::registerMetaTypes();
    QVERIFY(m_root.isValid());
    SystemPaths::setStagedRoot(m_root.path());
    QVERIFY(TilesTest::useEdition(m_root, QStringLiteral("Professional")));
    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    // init() dereferences hub() without a check of its own, so a null hub has to stop the run
    // here.
    QVERIFY(hub());
}

// QtTest calls this before every test function and again before every data row, so a status pushed
// by one test cannot show up on the tiles of the next.
void TestRecommendTiles::init()
{
    hub()->clear();
    store()->clearAllData();
}

void TestRecommendTiles::smallTileHeights_data()
{
    // A step pairs an input with the state expected right after it. The steps of a row act on the
    // same tile, so each one starts from what the previous one left.
    QTest::addColumn<QList<Step>>("steps");

    // state: the tile's height, the gap before its line, whether the
    // more-info line and its date show. R is the more-info line's height.
    QTest::newRow("no line: 64, no gap")
        << QList<Step>{{"bottom 0", "height=64 gap=0 more=no date=-"}};
    // 81 is the bare 64 plus a gap of 17. State 2 keeps the gap just as state 1 does, and going
    // back to 0 must take away exactly those 17.
    QTest::newRow("line, or gap without line: 81")
        << QList<Step>{{"bottom 1", "height=81 gap=17 more=no date=-"},
                       {"bottom 2", "height=81 gap=17 more=no date=-"},
                       {"bottom 0", "height=64 gap=0 more=no date=-"}};
    // The gap shrinks from 17 to 10 while the more-info line shows. Changing the bottom state
    // afterwards must keep the 10 and not fall back to 17.
    QTest::newRow("more info with a line: 81 - 17 + 10 + R, the date on kind 2")
        << QList<Step>{{"bottom 1", "height=81 gap=17 more=no date=-"},
                       {"more 2", "height=74+R gap=10 more=yes date=yes"},
                       {"bottom 2", "height=74+R gap=10 more=yes date=yes"}};
    // Here more info opens first and the gap comes second: 64+R grows by 10 to 74+R. That is the
    // height the row above reaches in the opposite order, so the order of the two calls must not
    // matter.
    QTest::newRow("more info without a line: 64 + R, no date on kind 1")
        << QList<Step>{{"bottom 0", "height=64 gap=0 more=no date=-"},
                       {"more 1", "height=64+R gap=0 more=yes date=no"},
                       {"bottom 1", "height=74+R gap=10 more=yes date=no"}};
    // Taking more info back has to undo both changes: R goes and the gap widens from 10 to 17
    // again, giving 81.
    QTest::newRow("more info taken back")
        << QList<Step>{{"bottom 1", "height=81 gap=17 more=no date=-"},
                       {"more 2", "height=74+R gap=10 more=yes date=yes"},
                       {"less 2", "height=81 gap=17 more=no date=-"}};
}

// Replays a row's steps on one tile that is not shown, reading its height directly after each
// call.
void TestRecommendTiles::smallTileHeights()
{
    QFETCH(QList<Step>, steps);
    AppSmallRecommendWidget tile(record());
    // Without any call the tile already has its gap, so a new tile stands at 64 + 17.
    QCOMPARE(tile.height(), 81);
    // Inputs read "word number". value() yields an empty string for a missing word, which toInt()
    // turns into 0. QFAIL returns from this lambda alone, though it does mark the test as failed.
    const auto apply = [&tile](const QString &input) {
        const QStringList words = input.split(QLatin1Char(' '));
        const int value = words.value(1).toInt();
        if (words.value(0) == QLatin1String("bottom"))
            tile.setBottomLineState(AppApplicationItem::BottomState(value));
        else if (words.value(0) == QLatin1String("more") || words.value(0) == QLatin1String("less"))
            tile.setShowMoreInfo(words.value(0) == QLatin1String("more"), value);
        else
            QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    };
    // Subtracts the more-info line's own height and writes it as R, because that height depends on
    // the fonts of the machine. With a line of 20 and a tile of 94, 94 - 20 gives "74+R".
    const auto state = [&tile](const QString &) {
        const int row = tile.moreInfoWidget()->sizeHint().height();
        // The tile is not on screen, so isVisible() would be false for every child. isHidden()
        // reports the child's own flag and works without a window.
        const bool more = !tile.moreInfoWidget()->isHidden();
        QString height = QString::number(tile.height());
        if (more)
            height = QStringLiteral("%1+R").arg(tile.height() - row);
        // The date has a flag of its own, which says nothing while the whole line is hidden; a
        // dash stands there instead.
        return QStringLiteral("height=%1 gap=%2 more=%3 date=%4")
            .arg(height)
            .arg(tile.gapHeight())
            .arg(yes(more), more ? yes(!tile.updateDateWidget()->isHidden()) : QStringLiteral("-"));
    };
    runSteps(steps, apply, state);
}

// The score is cut to a whole number and not rounded, so 4.6 gives 4 and 0.9 gives 0. Empty and
// unreadable input count as 0.
void TestRecommendTiles::scoreTexts_data()
{
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty: 0") << "" << "0 points";
    // Singular or plural follows the number after cutting: 1.8 becomes 1 and therefore reads
    // "point".
    QTest::newRow("1.8: one point") << "1.8" << "1 point";
    QTest::newRow("4.6: cut to 4") << "4.6" << "4 points";
    QTest::newRow("1") << "1" << "1 point";
    QTest::newRow("0.9: cut to 0") << "0.9" << "0 points";
    QTest::newRow("not a number: 0") << "high" << "0 points";
}

void TestRecommendTiles::scoreTexts()
{
    QFETCH(QString, score);
    QFETCH(QString, text);
    QCOMPARE(AppSmallRecommendWidget::scoreText(score), text);
}

// The rows sit on both sides of each limit. The limits belong to the higher group: 10000 is no
// longer "<10k", and 100000 is no longer "<100k".
void TestRecommendTiles::downloadCounts_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");

    QTest::newRow("9999") << qint64(9999) << "<10k downloads";
    QTest::newRow("10000") << qint64(10000) << "<100k downloads";
    QTest::newRow("99999") << qint64(99999) << "<100k downloads";
    QTest::newRow("100000") << qint64(100000) << "100k+ downloads";
}

void TestRecommendTiles::downloadCounts()
{
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(AppSmallRecommendWidget::downloadCountText(count), text);
}

// The locale goes in as an argument, so the rows do not depend on the machine's own locale. Just
// the separator after "Update time" varies with it; the time of day is dropped in each readable
// case.
void TestRecommendTiles::updateDates_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("text");

    const QString date = QStringLiteral("2026-03-01 08:30:00");
    QTest::newRow("en_US: a colon") << "en_US" << date << "Update time: 2026-03-01";
    QTest::newRow("zh_CN: the full-width colon") << "zh_CN" << date << "Update time： 2026-03-01";
    QTest::newRow("zh_HK: the full-width colon") << "zh_HK" << date << "Update time： 2026-03-01";
    QTest::newRow("zh_TW: the full-width colon") << "zh_TW" << date << "Update time： 2026-03-01";
    QTest::newRow("bo_CN: no colon, just the blank") << "bo_CN" << date << "Update time 2026-03-01";
    // The date is expected year first. Other input leaves the prefix standing with its colon and
    // blank, and nothing after it.
    QTest::newRow("an unreadable date: no date part") << "en_US" << "01.03.2026" << "Update time: ";
}

void TestRecommendTiles::updateDates()
{
    QFETCH(QString, locale);
    QFETCH(QString, date);
    QFETCH(QString, text);
    QCOMPARE(AppSmallRecommendWidget::updateDateText(date, locale), text);
}

// Checks that the constructor alone fills all labels, then that setAppData() on the same tile can
// take something away again.
void TestRecommendTiles::smallTileTexts()
{
    StoreService::_AppBriefInfo app = record();
    app.inAppPayment = 1;
    // An empty score must still give a text, "0 points", and the count below is the lowest one
    // that reads "100k+".
    app.score.clear();
    app.downCount = 100000;
    AppSmallRecommendWidget tile(app);
    QCOMPARE(tile.titleLabel()->text(), app.name);
    QCOMPARE(tile.titleLabel()->accessibleDescription(), app.name);
    QCOMPARE(tile.titleLabel()->accessibleName(), QStringLiteral("AppSmallRecommendWidgetChildTitleLabel"));
    QCOMPARE(tile.titleLabel()->font().pixelSize(), 14);
    QCOMPARE(tile.infoLabel()->text(), app.brief_info);
    QCOMPARE(tile.infoLabel()->accessibleDescription(), app.brief_info);
    QCOMPARE(tile.infoLabel()->font().pixelSize(), 12);
    QCOMPARE(tile.scoreLabel()->text(), QStringLiteral("0 points"));
    QCOMPARE(tile.scoreLabel()->accessibleDescription(), QStringLiteral("0 points"));
    QCOMPARE(tile.downloadCountLabel()->text(), QStringLiteral("100k+ downloads"));
    // The separator before the date depends on the locale the test runs in. All the forms put a
    // blank before the date, so comparing the end of the text holds for each of them.
    QVERIFY(tile.updateDateLabel()->text().endsWith(QStringLiteral(" 2026-03-01")));
    // The more-info labels are as wide as their texts.
    for (ApplicationTextLabel *label : {tile.scoreLabel(), tile.downloadCountLabel(), tile.updateDateLabel()}) {
        QCOMPARE(label->font().pixelSize(), 11);
        // The width is measured with the label's own font. A maximum taken before the 11 pixel
        // font was set, or before the text changed, would not match.
        QCOMPARE(label->maximumWidth(), label->fontMetrics().horizontalAdvance(label->text()));
    }
    QCOMPARE(tile.rightControlWidget()->infoLabel()->text(), QStringLiteral("In-App Purchase"));
    QVERIFY(!tile.rightControlWidget()->infoLabel()->isHidden());
    QCOMPARE(tile.iconItem()->size(), QSize(40, 40));

    // A record without in-app purchases hides the info label again.
    app.inAppPayment = 0;
    tile.setAppData(app);
    QVERIFY(tile.rightControlWidget()->infoLabel()->isHidden());
}

void TestRecommendTiles::badges_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // state: whether each badge shows, and what it was given.
    QTest::newRow("hidden at first; a record never shows them")
        << QList<Step>{{"record 1 2", "mode=hidden format=hidden"}};
    // Showing is the page's decision and hiding can come from the record. Once a record without
    // values has hidden the badges, "record 1 2" does not bring them back, but its numbers are
    // kept and appear at the next "show".
    QTest::newRow("shown by the page; a record without mode and format hides both")
        << QList<Step>{{"show", "mode=-1 format=0"},
                       {"record -1 0", "mode=hidden format=hidden"},
                       {"record 1 2", "mode=hidden format=hidden"},
                       {"show", "mode=1 format=2"}};
    // A shown badge takes new numbers in place. Mode 0 is a real value and stays shown, unlike
    // format 0, which hides its badge.
    QTest::newRow("a record with mode 1 and format 2 keeps both shown")
        << QList<Step>{{"record 1 2", "mode=hidden format=hidden"},
                       {"show", "mode=1 format=2"},
                       {"record 1 2", "mode=1 format=2"},
                       {"record 0 1", "mode=0 format=1"}};
    // After "record 2 0" the format badge is hidden but still holds the 1 from the record before,
    // so "show" brings back format=1 and not 0.
    QTest::newRow("each badge hides on its own")
        << QList<Step>{{"show", "mode=-1 format=0"},
                       {"record 2 1", "mode=2 format=1"},
                       {"record 2 0", "mode=2 format=hidden"},
                       {"show", "mode=2 format=1"},
                       {"record -1 2", "mode=hidden format=2"},
                       {"hide", "mode=hidden format=hidden"}};
}

void TestRecommendTiles::badges()
{
    QFETCH(QList<Step>, steps);
    AppSmallRecommendWidget tile(record());
    const auto apply = [&tile](const QString &input) {
        const QStringList words = input.split(QLatin1Char(' '));
        if (words.value(0) == QLatin1String("show") || words.value(0) == QLatin1String("hide")) {
            tile.setShowAppTypeIdentifier(words.value(0) == QLatin1String("show"));
        } else if (words.value(0) == QLatin1String("record")) {
            // Starts from a fresh base record at every step, so nothing but the two numbers
            // differs between steps.
            StoreService::_AppBriefInfo app = record();
            app.package_mode = words.value(1).toInt();
            app.pkgInstallMode = words.value(2).toInt();
            tile.setAppData(app);
        } else {
            QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
        }
    };
    // The number is reported just for a badge that shows. What a hidden badge still holds comes to
    // light with a later "show" step.
    const auto state = [&tile](const QString &) {
        const AppTypeIdentifier *mode = tile.platformBadge();
        const AppTypeIdentifier *format = tile.formatBadge();
        return QStringLiteral("mode=%1 format=%2")
            .arg(mode->isHidden() ? QStringLiteral("hidden") : QString::number(mode->packageMode()),
                 format->isHidden() ? QStringLiteral("hidden") : QString::number(format->pkgInstallMode()));
    };
    runSteps(steps, apply, state);
}

// The icon's accessible description carries the address it was asked to load, which lets the test
// see a request without comparing pixels. The address used is a built-in resource, so no network
// is involved.
void TestRecommendTiles::iconKeepsPlaceholderWithoutAddress()
{
    AppSmallRecommendWidget small(record());
    AppBigRecommendItemWidget big(record());
    for (ImageItem *icon : {small.iconItem(), big.iconItem()}) {
        // No picture was asked for: the label shows what it showed.
        QVERIFY(icon->accessibleDescription().isEmpty());
    }
    StoreService::_AppBriefInfo app = record();
    app.icon_url = QStringLiteral(":/images/Placeholderimages/appIcon.png");
    small.setAppData(app);
    big.setAppData(app);
    QCOMPARE(small.iconItem()->accessibleDescription(), app.icon_url);
    QCOMPARE(big.iconItem()->accessibleDescription(), app.icon_url);
}

void TestRecommendTiles::focusEventsAreDropped_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("focus in") << int(QEvent::FocusIn);
    QTest::newRow("focus out") << int(QEvent::FocusOut);
    QTest::newRow("focus about to change") << int(QEvent::FocusAboutToChange);
}

// The event is sent straight to the tile, with no real focus change. sendEvent() returning true
// means the tile handled it, and the unchanged height and title show that it had no effect.
void TestRecommendTiles::focusEventsAreDropped()
{
    QFETCH(int, type);
    AppSmallRecommendWidget tile(record());
    const int height = tile.height();
    QFocusEvent focus(QEvent::Type(type), Qt::TabFocusReason);
    QVERIFY(QCoreApplication::sendEvent(&tile, &focus));
    QVERIFY(focus.isAccepted());
    QCOMPARE(tile.height(), height);
    QCOMPARE(tile.titleLabel()->text(), record().name);
}

// The big tile is 125 high without the gap and 143 with it, so the gap is 18. Repeating a state
// must neither add a second gap nor remove one that is already gone.
void TestRecommendTiles::bigTileGap_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // state: the tile's height, whether its column holds the gap, whether
    // the line shows.
    QTest::newRow("no line twice: the gap goes once")
        << QList<Step>{{"bottom 0", "height=125 gap=no line=no"}, {"bottom 0", "height=125 gap=no line=no"}};
    // State 2 hides the line but keeps its space, so the height stays 143 while line turns to
    // "no".
    QTest::newRow("back to a line: exactly one gap")
        << QList<Step>{{"bottom 0", "height=125 gap=no line=no"},
                       {"bottom 1", "height=143 gap=yes line=yes"},
                       {"bottom 1", "height=143 gap=yes line=yes"},
                       {"bottom 2", "height=143 gap=yes line=no"},
                       {"bottom 0", "height=125 gap=no line=no"}};
    QTest::newRow("other values change neither layout nor height")
        << QList<Step>{{"bottom 1", "height=143 gap=yes line=yes"}, {"bottom 3", "height=143 gap=yes line=no"}};
}

void TestRecommendTiles::bigTileGap()
{
    QFETCH(QList<Step>, steps);
    AppBigRecommendItemWidget tile(record());
    // The pointer is looked up once and read after every step, so the tile has to show and hide
    // this same line and not replace it.
    auto *line = tile.findChild<AppLineLabel *>();
    QVERIFY(line);
    const auto apply = [&tile](const QString &input) {
        tile.setBottomLineState(AppApplicationItem::BottomState(input.section(QLatin1Char(' '), 1).toInt()));
    };
    const auto state = [&tile, line](const QString &) {
        return QStringLiteral("height=%1 gap=%2 line=%3").arg(tile.height()).arg(yes(tile.hasLineGap()), yes(!line->isHidden()));
    };
    runSteps(steps, apply, state);
}

void TestRecommendTiles::bigTileTexts()
{
    StoreService::_AppBriefInfo app = record();
    // A value of 3 gives the same text as the 1 used for the small tile, and 0 further down hides
    // it.
    app.inAppPayment = 3;
    AppBigRecommendItemWidget tile(app);
    QCOMPARE(tile.nameLabel()->text(), app.name);
    QCOMPARE(tile.nameLabel()->font().pixelSize(), 14);
    QCOMPARE(tile.nameLabel()->height(), 20);
    QCOMPARE(tile.introLabel()->text(), app.brief_info);
    QCOMPARE(tile.introLabel()->font().pixelSize(), 12);
    QCOMPARE(tile.introLabel()->height(), 18);
    QCOMPARE(tile.iconItem()->size(), QSize(64, 64));
    QCOMPARE(tile.iconItem()->radius(), 14);
    QCOMPARE(tile.rightControlWidget()->infoLabel()->text(), QStringLiteral("In-App Purchase"));
    QVERIFY(!tile.rightControlWidget()->infoLabel()->isHidden());
    QCOMPARE(tile.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

    // A refreshed record of another application rewrites the texts.
    app.name = QStringLiteral("Tile Reader");
    app.brief_info = QStringLiteral("Reads them back");
    app.inAppPayment = 0;
    tile.setAppData(app);
    QCOMPARE(tile.nameLabel()->text(), app.name);
    QCOMPARE(tile.introLabel()->text(), app.brief_info);
    QVERIFY(tile.rightControlWidget()->infoLabel()->isHidden());
}

// Two tiles with the same key must both follow a single push. QTRY_COMPARE runs the event loop
// while it waits, so the test does not rely on the push arriving within the call.
void TestRecommendTiles::tilesShowTheHubsStatus()
{
    // The tiles carry their base's action area: the hub's pushes reach it.
    AppSmallRecommendWidget small(record());
    AppBigRecommendItemWidget big(record());
    QCOMPARE(small.rightControlWidget()->currentStatus(), ButtonPage);
    // No status has been pushed for the key yet, since init() cleared the hub, and the tile then
    // offers to install.
    QCOMPARE(small.rightControlWidget()->buttonTypes(), InstallButton);
    AppControlBaseWidget::AppStatus downloading;
    downloading.status = AppStatusCodes::Downloading;
    downloading.progress = 40;
    hub()->setAppStatus(kKey, downloading);
    QTRY_COMPARE(small.rightControlWidget()->currentStatus(), RingPage);
    QTRY_COMPARE(big.rightControlWidget()->currentStatus(), RingPage);
    AppControlBaseWidget::AppStatus failed;
    failed.status = AppStatusCodes::DownloadFailed;
    failed.message = QStringLiteral("no route");
    hub()->setAppStatus(kKey, failed);
    QTRY_COMPARE(small.rightControlWidget()->currentStatus(), DownloadFailedPage);
}

void TestRecommendTiles::clickOutsideTheActionArea()
{
    AppSmallRecommendWidget tile(record());
    // At this width a point 10 pixels from the left and 4 above the bottom edge lies well away
    // from the action area.
    tile.resize(600, tile.height());
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    QSignalSpy clicks(&tile, &AppControlBaseWidget::itemClicked);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(10, tile.height() - 4));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(0).value<StoreService::_AppBriefInfo>().package_name, kKey);
    // The action area keeps its presses and releases to itself.
    RightControlWidget *area = tile.rightControlWidget();
    // Qt passes a mouse event that a child ignores on to its parent. The count staying at 1 shows
    // that the area accepted the click and the tile did not hear of it.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(clicks.size(), 1);
}

void TestRecommendTiles::pictures()
{
    StoreService::_AppBriefInfo app = record();
    app.icon_url = QStringLiteral(":/images/Placeholderimages/appIcon.png");
    app.package_mode = 1;
    app.pkgInstallMode = 2;
    app.inAppPayment = 1;

    QWidget host;
    // The height of 10 is just a start: the layout imposes its minimum size on the window, which
    // grows to fit the three tiles.
    host.resize(640, 10);
    auto *column = new QVBoxLayout(&host);
    // The host owns the tiles and deletes them when it leaves scope, so they must not be deleted
    // here.
    auto *big = new AppBigRecommendItemWidget(app, &host);
    big->setBottomLineState(AppApplicationItem::BottomState(1));
    auto *small = new AppSmallRecommendWidget(app, &host);
    small->setBottomLineState(AppApplicationItem::BottomState(1));
    StoreService::_AppBriefInfo other = app;
    // With a key of its own, the third tile is not addressed by the download pushed for kKey
    // below.
    other.package_name = QStringLiteral("org.example.other:1");
    other.name = QStringLiteral("Other Tile");
    other.inAppPayment = 0;
    auto *detailed = new AppSmallRecommendWidget(other, &host);
    detailed->setShowAppTypeIdentifier(true);
    detailed->setShowMoreInfo(true, 2);
    detailed->setBottomLineState(AppApplicationItem::BottomState(2));
    column->addWidget(big);
    column->addWidget(small);
    column->addWidget(detailed);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(WidgetPictures::saveInBothPalettes(&host, QStringLiteral("tiles-big-small-detailed")));

    AppControlBaseWidget::AppStatus downloading;
    downloading.status = AppStatusCodes::Downloading;
    downloading.progress = 40;
    hub()->setAppStatus(kKey, downloading);
    // The second picture must wait for the ring page, or it could still catch the install button.
    QTRY_COMPARE(small->rightControlWidget()->currentStatus(), RingPage);
    QVERIFY(WidgetPictures::saveInBothPalettes(&host, QStringLiteral("tiles-downloading")));
}

// Supplies main() with an application object. The moc file has to be included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestRecommendTiles)
#include "tst_recommendtiles.moc"
