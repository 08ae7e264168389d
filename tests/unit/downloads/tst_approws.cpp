// The application rows of the lists: installed, update, download record,
// must-install and ranking rows, against the real hub and state store.

#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/appmanagercarditem.h"
#include "controls/appupdatepageitem.h"
#include "controls/downloadrecorditem.h"
#include "controls/expandabletextwidget.h"
#include "controls/installmustitem.h"
#include "controls/leaderboardcarditem.h"
#include "controls/rightcontrolwidget.h"
#include "hubfixtures.h"
#include "widgetpictures.h"

#include <rvk/widget/dstyle.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace HubFixtures;

namespace {

// Every offer has the same name and description whatever its key, so the tests tell packages apart
// by the key alone.
StoreService::_AppBriefInfo offer(const QString &key)
{
    StoreService::_AppBriefInfo app = makeOffer(key);
    app.name = QStringLiteral("Paint");
    app.brief_info = QStringLiteral("Draws pictures");
    return app;
}

// Whether the action area shows this info text.
bool showsInfo(QWidget *area, const QString &text)
{
    // Rows are often checked without being shown, and then isVisible() would be false for all
    // their labels. isHidden() is true only for labels hidden on their own account, which is what
    // matters here.
    for (ApplicationTextLabel *label : area->findChildren<ApplicationTextLabel *>()) {
        if (!label->isHidden() && label->text() == text)
            return true;
    }
    return false;
}

} // namespace

// Runs each kind of row against one shared hub and store. Statuses live in the hub, which init()
// empties before every test and every data row, so "paint:1" can be reused freely. The single
// store entry is written under "listed:1", a key that no other test uses. Some tests put a status
// into the hub before building a row, to check what construction reads; others change it
// afterwards, to check how a living row follows.
class TestAppRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the first row is built, so that all of them are measured and painted in the
        // same style. The application takes ownership of the style object.
        QApplication::setStyle(new Rvk::Widget::DStyle);
        StoreService::registerMetaTypes();
        // One day for the whole run: "today" cannot change between a row's
        // record and its label.
        Utils::setDateClock([] { return QDateTime(QDate(2024, 5, 14), QTime(23, 59, 59)); });
    }

    void init() { hub()->clear(); }

    // Installed sizes are given in kilobytes: 512 stays "512.0kb", 2048 / 1024 gives "2.0M" and
    // 3145728 / 1024 / 1024 gives "3.0G". A size of 0 reads "Unknown", and a missing name falls
    // back to the package key.
    void managerRowTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("daysAgo"); // -1: no install time
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QString>("dateText");
        // Qt Test calls initTestCase before any data function, so this date already comes from the
        // fixed clock and matches the one managerRowTexts computes.
        const QString earlier = Utils::getCurrentdate().addDays(-3).toString(QStringLiteral("yyyy-MM-dd"));
        QTest::newRow("no name, no size") << QString() << qint64(0) << 0 << "paint:1" << "Unknown"
                                          << "Time installed: today";
        QTest::newRow("kb") << "Paint" << qint64(512) << 3 << "Paint" << "512.0kb"
                            << QStringLiteral("Time installed: ") + earlier;
        QTest::newRow("M") << "Paint" << qint64(2048) << -1 << "Paint" << "2.0M" << "Time installed: unknown";
        QTest::newRow("G") << "Paint" << qint64(3145728) << 0 << "Paint" << "3.0G" << "Time installed: today";
    }

    void managerRowTexts()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(int, daysAgo);
        QFETCH(QString, shownName);
        QFETCH(QString, sizeText);
        QFETCH(QString, dateText);
        StoreService::_LocalAppBriefInfo app(makeOffer(QStringLiteral("paint:1")));
        app.name = name;
        app.installedSize = size;
        // With -1 the install time keeps its default value, and the row has to call it unknown.
        if (daysAgo >= 0)
            app.installTime = Utils::getCurrentdate().addDays(-daysAgo);
        AppManagerCardItem row(app);
        QCOMPARE(row.nameLabel()->text(), shownName);
        QCOMPARE(row.sizeLabel()->text(), sizeText);
        QCOMPARE(row.dateLabel()->text(), dateText);
        QCOMPARE(row.accessibleDescription(), QStringLiteral("paint:1"));
    }

    // A record handed on for the same package keeps the installed entry's name and icon.
    void managerRowKeepsItsName()
    {
        StoreService::_LocalAppBriefInfo app(offer(QStringLiteral("paint:1")));
        app.installedSize = 100;
        AppManagerCardItem row(app);
        StoreService::_AppBriefInfo other = offer(QStringLiteral("paint:1"));
        other.name = QStringLiteral("Store name");
        other.icon_url = QStringLiteral("http://127.0.0.1/icon.png");
        other.package_version = QStringLiteral("9.0");
        // The incoming record differs in name, icon and version. Only the version may come
        // through; the name, the empty icon address and the installed size of 100 must stay as the
        // row was built with them.
        row.updateAppDataNotify(other, makeStatus(AppStatusCodes::Installed));
        QCOMPARE(row.nameLabel()->text(), QStringLiteral("Paint"));
        QCOMPARE(row.appData().name, QStringLiteral("Paint"));
        QCOMPARE(row.appData().icon_url, QString());
        QCOMPARE(row.localAppData().package_version, QStringLiteral("9.0"));
        QCOMPARE(row.localAppData().installedSize, qint64(100));
    }

    void managerRowShowsRemoval()
    {
        // The status is in the hub before the row exists, and no event loop runs before the check,
        // so the constructor itself has to read it.
        hub()->addAppstatusMapItem(QStringLiteral("paint:1"), makeStatus(AppStatusCodes::Removing));
        AppManagerCardItem row(StoreService::_LocalAppBriefInfo(offer(QStringLiteral("paint:1"))));
        QCOMPARE(row.status(), int(AppStatusCodes::Removing));
    }

    // A changelog may separate lines with a real line feed or with the two characters backslash
    // and n; both must split it. Two separators in a row keep an empty line between them, and an
    // empty text gives the single line "No changelog".
    void changelog_data()
    {
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QString() << QStringList{QStringLiteral("No changelog")};
        QTest::newRow("backslash-n") << "one\\ntwo" << QStringList{QStringLiteral("one"), QStringLiteral("two")};
        QTest::newRow("two in a row") << "one\\n\\ntwo"
                                      << QStringList{QStringLiteral("one"), QString(), QStringLiteral("two")};
        QTest::newRow("line feed") << "one\ntwo" << QStringList{QStringLiteral("one"), QStringLiteral("two")};
    }

    void changelog()
    {
        QFETCH(QString, desc);
        QFETCH(QStringList, lines);
        StoreService::_AppBriefInfo app = offer(QStringLiteral("paint:1"));
        app.update_desc = desc;
        AppUpdatePageItem row(app);
        QCOMPARE(row.shownChangelog(), lines);
    }

    void updateRow()
    {
        // This package has no local version in the store, so the version text has nothing between
        // "Version" and the bar, which leaves two spaces in the expected string.
        StoreService::_AppBriefInfo app = offer(QStringLiteral("unlisted:1"));
        app.inAppPayment = 1;
        AppUpdatePageItem row(app);
        QCOMPARE(row.versionLabel()->text(), QStringLiteral("Version  | Lastest Version 3.1"));
        QVERIFY(showsInfo(row.rightControlWidget(), QStringLiteral("In-App Purchase")));
        // The local version must be stored before the second row is built, because the label is
        // checked right after construction.
        store()->addLocalPackageVersionMapItem(QStringLiteral("listed:1"), QStringLiteral("2.0"));
        AppUpdatePageItem listed(offer(QStringLiteral("listed:1")));
        QCOMPARE(listed.versionLabel()->text(), QStringLiteral("Version 2.0 | Lastest Version 3.1"));

        // The row's height follows its changelog block.
        QSignalSpy grown(&row, &AppUpdatePageItem::heightChanged);
        // The signal is emitted by hand in place of a real expansion, which gives an exact height
        // to test with. The row must pass on the block's 40 and become 121 high, so 81 belong to
        // the rest of the row.
        Q_EMIT row.changelog()->currentHeightChanged(40);
        QCOMPARE(grown.count(), 1);
        QCOMPARE(grown.first().first().toInt(), 40);
        QCOMPARE(row.height(), 121);
        // The minimum height follows too, or a layout could squeeze the expanded row.
        QCOMPARE(row.minHeight(), 121);
        row.resize(500, row.height());
        WidgetPictures::saveInBothPalettes(&row, QStringLiteral("approw-update"));
    }

    // File sizes here are in bytes, unlike the installed sizes of the manager row: 524288 / 1024
    // gives "512.0kb", and 1048576 is the first value of the table shown in M. The time text needs
    // a full date and time, of which only the date is shown; a date alone, a word or an empty text
    // reads "Unknown".
    void recordRowTexts_data()
    {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QString>("timeText");
        QTest::newRow("no size") << qint64(0) << "2026-03-04 10:11:12" << "Unknown" << "Time installed: 2026-03-04";
        QTest::newRow("kb") << qint64(524288) << "" << "512.0kb" << "Time installed: Unknown";
        QTest::newRow("1 M") << qint64(1048576) << "2026-03-04" << "1.0M" << "Time installed: Unknown";
        QTest::newRow("5 M") << qint64(5242880) << "yesterday" << "5.0M" << "Time installed: Unknown";
    }

    void recordRowTexts()
    {
        QFETCH(qint64, fileSize);
        QFETCH(QString, installed);
        QFETCH(QString, sizeText);
        QFETCH(QString, timeText);
        StoreService::_AppBriefInfo app = offer(QStringLiteral("paint:1"));
        app.file_size = fileSize;
        app.installedTime = installed;
        DownloadRecordItem row(app);
        QCOMPARE(row.sizeLabel()->text(), sizeText);
        QCOMPARE(row.timeLabel()->text(), timeText);
    }

    // Downloading disables the box; a checked box reports being unchecked after the rule's own signal.
    void recordRowCheckBox()
    {
        const QString key = QStringLiteral("paint:1");
        DownloadRecordItem row(offer(key));
        // Both signals write into one list, so the comparisons check their order as well, which
        // two separate spies could not show.
        QStringList heard;
        connect(&row, &DownloadRecordItem::sigCheckBoxEnableStatusChanged, &row,
                [&](bool on) { heard.append(on ? QStringLiteral("enabled") : QStringLiteral("disabled")); });
        connect(&row, &DownloadRecordItem::sigItemSelected, &row,
                [&](bool on, StoreService::_AppBriefInfo &info) {
                    heard.append((on ? QStringLiteral("selected ") : QStringLiteral("unselected ")) + info.package_name);
                });
        // Checking the box from code must report the selection just as a user's click would, and
        // here the list is compared without waiting.
        row.setCheckBoxStatus(true);
        QCOMPARE(heard, QStringList{QStringLiteral("selected paint:1")});
        heard.clear();
        hub()->setAppStatus(key, makeStatus(AppStatusCodes::Downloading));
        // The comparison is retried while events are processed, so the row may react to the hub's
        // change later. The disabling comes first and the unchecking after it.
        QTRY_COMPARE(heard, (QStringList{QStringLiteral("disabled"), QStringLiteral("unselected paint:1")}));
        QVERIFY(!row.getCheckBox()->isEnabled());
        QCOMPARE(row.getCheckBoxStatus(), Qt::Unchecked);
        // Cleared so that the next checks see only what happens while the box is disabled.
        heard.clear();
        row.setCheckBoxStatus(true); // disabled: nothing
        QVERIFY(heard.isEmpty());
        QCOMPARE(row.getCheckBoxStatus(), Qt::Unchecked);
        // Removing leaves the box as it is, without a signal.
        hub()->setAppStatus(key, makeStatus(AppStatusCodes::Removing));
        // Follows the removal at once. If the removal had sent a signal of its own, the list would
        // hold more than the one "enabled" expected below.
        hub()->setAppStatus(key, makeStatus(AppStatusCodes::DownloadFailed));
        QTRY_COMPARE(heard, QStringList{QStringLiteral("enabled")});
        QVERIFY(row.getCheckBox()->isEnabled());
    }

    void recordRowHeights()
    {
        DownloadRecordItem row(offer(QStringLiteral("paint:1")));
        // State 0 makes the row 92 high, and states 1 and 2 both make it 102. Going from 2 to 1
        // also shows that the extra 10 pixels are not added twice.
        row.setBottomLineState(AppApplicationItem::BottomState(0));
        QCOMPARE(row.height(), 92);
        row.setBottomLineState(AppApplicationItem::BottomState(2));
        QCOMPARE(row.height(), 102);
        row.setBottomLineState(AppApplicationItem::BottomState(1));
        QCOMPARE(row.height(), 102);
        row.resize(600, row.height());
        WidgetPictures::saveInBothPalettes(&row, QStringLiteral("approw-record"));
    }

    // 0 and 2 are Qt's unchecked and checked values; 3 is not a Qt check state and is expected for
    // installed packages and for those being removed. A marked package that is downloading stays
    // checked, unlike the box of a download record.
    void mustItemCheckBox_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("multiSelect");
        QTest::addColumn<int>("boxStatus");
        QTest::addColumn<int>("selections");
        QTest::newRow("installed, marked") << int(AppStatusCodes::Installed) << 1 << 3 << 0;
        QTest::newRow("not installed, marked") << int(AppStatusCodes::Normal) << 1 << 2 << 1;
        QTest::newRow("not installed, unmarked") << int(AppStatusCodes::Normal) << 0 << 0 << 0;
        QTest::newRow("downloading, marked") << int(AppStatusCodes::Downloading) << 1 << 2 << 1;
        QTest::newRow("being removed") << int(AppStatusCodes::Removing) << 1 << 3 << 0;
    }

    void mustItemCheckBox()
    {
        QFETCH(int, status);
        QFETCH(int, multiSelect);
        QFETCH(int, boxStatus);
        QFETCH(int, selections);
        StoreService::_AppBriefInfo app = offer(QStringLiteral("paint:1"));
        app.enable_mul_select = multiSelect;
        // Has to come before the row, which settles its box from the hub's status during
        // construction.
        hub()->addAppstatusMapItem(app.package_name, makeStatus(status));
        // A row reports its first selection from inside its construction: count by the counter.
        InstallMustItem row(app);
        QCOMPARE(row.getCheckBoxStatus(), boxStatus);
        QVERIFY(row.getIIsInitialized() >= 1);
        // Connected too late for the selection sent during construction, so the count covers the
        // update() call alone.
        QSignalSpy selected(&row, &InstallMustItem::itemSelected);
        // A checked row must report its selection again, once and before the call returns, as no
        // events are processed before the count. The other rows must stay silent.
        row.update();
        QCOMPARE(selected.count(), selections);
    }

    void mustItemInstallFinishes()
    {
        StoreService::_AppBriefInfo app = offer(QStringLiteral("paint:1"));
        app.enable_mul_select = 1;
        // The hub was just cleared and knows no status for this package, so the row treats it as
        // not installed and checks the box.
        InstallMustItem row(app);
        QCOMPARE(row.getCheckBoxStatus(), 2);
        QStringList heard;
        connect(&row, &InstallMustItem::sigCheckBoxEnableStatusChanged, &row,
                [&](bool on) { heard.append(on ? QStringLiteral("enabled") : QStringLiteral("disabled")); });
        connect(&row, &InstallMustItem::itemSelected, &row, [&](bool on, StoreService::_AppBriefInfo &) {
            heard.append(on ? QStringLiteral("selected") : QStringLiteral("unselected"));
        });
        // Remembered because construction may run the check more than once; what matters below is
        // the difference of one.
        const int runs = row.getIIsInitialized();
        hub()->addAppstatusMapItem(app.package_name, makeStatus(AppStatusCodes::Installed));
        // Runs the row's slot directly, so the test does not depend on a hub signal arriving.
        // invokeMethod returns false when the slot's name or argument type does not match, hence
        // the check around it.
        QVERIFY(QMetaObject::invokeMethod(&row, "onCheckCurrentStatus", Q_ARG(QString, app.package_name)));
        // An installed package loses its selection: the box is first disabled and then reported as
        // unselected, the same order as in the download record row.
        QCOMPARE(heard, (QStringList{QStringLiteral("disabled"), QStringLiteral("unselected")}));
        QCOMPARE(row.getCheckBoxStatus(), 3);
        QCOMPARE(row.getIIsInitialized(), runs + 1);
        row.setCheckboxStatus(true); // disabled: nothing
        QCOMPARE(heard.size(), 2);
    }

    // The purchase note takes precedence when both texts apply. With the copywriting switched off
    // and no purchase, neither may show.
    void mustItemInfoText_data()
    {
        QTest::addColumn<int>("inAppPayment");
        QTest::addColumn<int>("copywriting");
        QTest::addColumn<QString>("text");
        QTest::newRow("copywriting on") << 0 << 1 << "Best paint";
        QTest::newRow("in-app purchase wins") << 1 << 1 << "In-App Purchase";
        QTest::newRow("copywriting off") << 0 << 0 << "";
    }

    void mustItemInfoText()
    {
        QFETCH(int, inAppPayment);
        QFETCH(int, copywriting);
        QFETCH(QString, text);
        StoreService::_AppBriefInfo app = offer(QStringLiteral("paint:1"));
        app.inAppPayment = inAppPayment;
        app.copywriting = QStringLiteral("Best paint");
        InstallMustItem row(app);
        row.setEnableCopywriting(copywriting);
        // Called a second time on purpose: repeating the same value must not change what is shown.
        row.setEnableCopywriting(copywriting);
        // Both sides are booleans, so each text must be visible in exactly the case that names it
        // and absent in the others.
        QCOMPARE(showsInfo(row.rightControlWidget(), QStringLiteral("Best paint")), text == QLatin1String("Best paint"));
        QCOMPARE(showsInfo(row.rightControlWidget(), QStringLiteral("In-App Purchase")),
                 text == QLatin1String("In-App Purchase"));
        row.setBottomLineState(AppApplicationItem::BottomState(0));
        // The row is 64 high in state 0 and 81 in state 1, a difference of 17 pixels.
        QCOMPARE(row.height(), 64);
        row.setBottomLineState(AppApplicationItem::BottomState(1));
        QCOMPARE(row.height(), 81);
        row.resize(500, row.height());
        WidgetPictures::saveInBothPalettes(&row, QStringLiteral("approw-mustinstall-") + QTest::currentDataTag());
    }

    // The first three ranks have pictures of their own, and from 4 on one picture is shared. Rows
    // 4 and 10 check the start of that range and a number with two digits.
    void rankBadges_data()
    {
        QTest::addColumn<int>("rank");
        QTest::addColumn<QString>("picture");
        QTest::newRow("1") << 1 << ":/images/first.png";
        QTest::newRow("2") << 2 << ":/images/second.png";
        QTest::newRow("3") << 3 << ":/images/third.png";
        QTest::newRow("4") << 4 << ":/images/Other rankings.png";
        QTest::newRow("10") << 10 << ":/images/Other rankings.png";
    }

    void rankBadges()
    {
        QFETCH(int, rank);
        QFETCH(QString, picture);
        LeaderboardCardItem row(rank, offer(QStringLiteral("paint:1")));
        QCOMPARE(row.badge()->backgroundPath(), picture);
        QCOMPARE(row.badge()->text(), QString::number(rank));
        // Comparing paths would pass even if the picture were not built into the program, so it is
        // loaded here as well; a missing file gives a null pixmap.
        QVERIFY(!QPixmap(picture).isNull());
        row.resize(500, row.height());
        WidgetPictures::saveInBothPalettes(&row, QStringLiteral("approw-rank-") + QTest::currentDataTag());
    }

    // After the card hides installed applications the rows are renumbered.
    void rankRenumbering()
    {
        LeaderboardCardItem second(2, offer(QStringLiteral("paint:1")));
        LeaderboardCardItem fifth(5, offer(QStringLiteral("notes:1")));
        // The new number has to change both the text and the picture: the row built as 2 becomes 1
        // and takes the first picture, and the row built as 5 becomes 2.
        second.setNum(1);
        fifth.setNum(2);
        QCOMPARE(second.badge()->text(), QStringLiteral("1"));
        QCOMPARE(second.badge()->backgroundPath(), QStringLiteral(":/images/first.png"));
        QCOMPARE(fifth.badge()->text(), QStringLiteral("2"));
        fifth.setBottomLineState(AppApplicationItem::BottomState(0));
        // The same 64 and 81 as the must-install row, here with state 2 in place of 1.
        QCOMPARE(fifth.height(), 64);
        fifth.setBottomLineState(AppApplicationItem::BottomState(2));
        QCOMPARE(fifth.height(), 81);
    }

    void managerRowPicture()
    {
        StoreService::_LocalAppBriefInfo app(offer(QStringLiteral("paint:1")));
        // 2048 kilobytes and the current day make the pictures show "2.0M" and "today".
        app.installedSize = 2048;
        app.installTime = Utils::getCurrentdate();
        AppManagerCardItem row(app);
        row.resize(500, row.height());
        // The pictures are this test's only result, so a failed save has to fail the test.
        QVERIFY(WidgetPictures::saveInBothPalettes(&row, QStringLiteral("approw-installed")));
    }
};

QTEST_MAIN(TestAppRows)
#include "tst_approws.moc"
