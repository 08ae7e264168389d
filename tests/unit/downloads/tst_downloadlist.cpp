// The download list against the real status hub and state store, with the
// stand-in daemon's operations and install history on private buses.

#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbussignalsender.h"
#include "freespace.h"
#include "hubfixtures.h"
#include "mainwindow/downloadmanager.h"
#include "mainwindow/downloadmanageritem.h"
#include "recordingcontrol.h"
#include "standincontrol.h"
#include "widgetpictures.h"

#include <rvk/widget/dcommandlinkbutton.h>
#include <rvk/widget/dprogressbar.h>
#include <rvk/widget/dstyle.h>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace HubFixtures;

namespace {

// Upper bound for each wait on the bus; a wait returns as soon as its condition holds, so only a
// failing case takes this long.
constexpr int kWaitMs = 15000;

// The list is one object for the whole run, so rows outlive the case that added them until
// clearList() takes them out.
DownLoadManager *downloads()
{
    return DownLoadManager::getInstance(nullptr);
}

// The package keys from the top row to the bottom one. New rows go on top, so cases that add rows
// see the newest key first.
QStringList rowKeys()
{
    QStringList keys;
    for (DownLoadManagerItem *row : downloads()->rows())
        keys.append(row->appData().package_name);
    return keys;
}

// One record of the daemon's install history. The numbers cross over on the way to a row: appSize
// comes back as the row's packageSize(), packageSize as the file_size of its app data. The name is
// the key up to the colon, "tool" for "tool:1". content holds the bytes already fetched, and
// result the outcome code, both as text.
QJsonObject historyEntry(const QString &key, const QString &operation, qint64 appSize = 200,
                         const QString &content = QStringLiteral("50"), const QString &result = QStringLiteral("0"))
{
    return QJsonObject{{QStringLiteral("packageName"), key},      {QStringLiteral("packageVersion"), QStringLiteral("1.0")},
                       {QStringLiteral("operation"), operation},  {QStringLiteral("content"), content},
                       {QStringLiteral("result"), result},        {QStringLiteral("appName"), key.section(':', 0, 0)},
                       {QStringLiteral("appSize"), appSize},      {QStringLiteral("packageSize"), qint64(4096)}};
}

// Counts the paints a widget gets.
class PaintCounter : public QObject
{
public:
    // The filter sits on this one widget. Paints of its children go to the children, so they are
    // not counted here, and Qt drops the filter when the counter is destroyed.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    // The base class returns false, so the event still reaches the widget and it paints as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestDownloadList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandinControl> m_daemon;
    // Answers for the install policy; mode 0 lets installs through, and resumeAllPolicy() sets it
    // to refuse.
    std::unique_ptr<StandinControl> m_acl;
    // Handed to the free space helper as its working directory. resumeAllSpace() also names a df
    // program in it that does not exist.
    QTemporaryDir m_dir;

    // The leading :: reaches the helper outside the class, which this method's name hides. A
    // failed QVERIFY here returns from this method only: the case is marked failed, but its caller
    // runs on.
    void setFreeSpace(qint64 freeKb) { QVERIFY(::setFreeSpace(m_dir.path(), freeKb)); }

    void clearList()
    {
        // keys() hands out a list of its own, so taking rows out of the map does not disturb the
        // loop.
        for (const QString &key : downloads()->getMapAppItem().keys())
            downloads()->removeWidget(key);
        // Carries out pending deleteLater() calls now instead of at some later turn of the event
        // loop, so no removed widget lingers into the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A row in the state that the hub's status stands for.
    void addRow(const QString &key, int status, qint64 fileSize = 0)
    {
        // The status has to be in the hub before addContent(): the row takes its state from there,
        // not from the DlWaiting passed below. With Paused in the hub the new row is DlPaused, and
        // with Removing there would be no row at all.
        hub()->addAppstatusMapItem(key, makeStatus(status, 40, 1000));
        StoreService::_AppBriefInfo app = makeOffer(key);
        app.file_size = fileSize;
        downloads()->addContent(app, DlWaiting);
    }

    // Lets the 500 ms guard of Resume All and Pause All pass.
    void waitForButtons()
    {
        QSignalSpy ready(downloads()->buttonTimer(), &QTimer::timeout);
        // Waiting on an idle timer would run into the 2000 ms limit and fail, so only a running
        // guard is waited for.
        if (downloads()->buttonTimer()->isActive())
            QVERIFY(ready.wait(2000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QApplication::setStyle(new Rvk::Widget::DStyle);
        // Moves the pointer away from the widgets, so that no hover effect gets into the pictures
        // or the paint counts.
        QCursor::setPos(-5000, -5000);
        StoreService::registerMetaTypes();
        m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
        QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
        m_acl = std::make_unique<StandinControl>(QStringLiteral("com.orvane.daemon.ACL"));
        QVERIFY2(m_acl->reset(), qPrintable(m_acl->lastError()));
        // About 95 GiB in KiB, far above the limit for installs, so space refuses nothing unless a
        // case sets less.
        setFreeSpace(100000000);
    }

    // A case that fails returns before its own reset() at the end, so the scripted install reply,
    // the recorded calls, the policy mode and the free space are put back here. The wait comes
    // last: a click of the previous case may still hold the 500 ms guard, which would swallow this
    // case's first click.
    void init()
    {
        clearList();
        hub()->clear();
        QVERIFY(m_daemon->clearScript(QStringLiteral("IntallPackage")));
        QVERIFY(m_daemon->clearCalls());
        QVERIFY(m_acl->configure(QStringLiteral("mode"), 0));
        setFreeSpace(100000000);
        waitForButtons();
    }

    void startsEmpty()
    {
        QSignalSpy over(downloads(), &DownLoadManager::installOver);
        QVERIFY(downloads()->isEmptyStateShown());
        // 2 stands for a list without rows.
        QCOMPARE(downloads()->controlBtnState(), 2);
        // The list is not on screen yet, so isVisible() would be false for every child; isHidden()
        // tells whether the button itself was hidden.
        QVERIFY(downloads()->clearButton()->isHidden());
        downloads()->show();
        WidgetPictures::saveInBothPalettes(downloads(), QStringLiteral("downloadlist-empty"));
        downloads()->hide();
    }

    // The stand-in runs an install: one row goes waiting, downloading,
    // installing and installed, and the indicator starts and stops.
    void installMovesOneRow()
    {
        QVERIFY(m_daemon->setStepInterval(20));
        const QString key = QStringLiteral("org.example.paint:1");
        RecordingControl control;
        control.setAppData(makeOffer(key));
        QList<int> states;
        QList<QString> indicator;
        QObject watch; // the connections end with the test, also when it fails
        // Keeps one entry for a run of equal states, so many progress reports leave a single
        // DlDownloading. The contains() check is needed because value() gives a default row for an
        // unknown key, whose state would pass for a real one.
        connect(downloads(), &DownLoadManager::appStateChanged, &watch, [&]() {
            const int state = downloads()->getMapAppItem().value(key).state;
            if (downloads()->getMapAppItem().contains(key) && (states.isEmpty() || states.last() != state))
                states.append(state);
        });
        connect(downloads(), &DownLoadManager::installStart, &watch, [&]() {
            if (indicator.isEmpty() || indicator.last() != QLatin1String("start"))
                indicator.append(QStringLiteral("start"));
        });
        // Repeated signals count once, and an "over" before the first "start" is dropped, so a
        // complete install gives exactly "start", "over".
        connect(downloads(), &DownLoadManager::installOver, &watch, [&]() {
            if (!indicator.isEmpty() && indicator.last() != QLatin1String("over"))
                indicator.append(QStringLiteral("over"));
        });
        // Sent only after the connections above are in place, or the first states could go by
        // unrecorded.
        DbusSignalSender::instence()->emitInstallAppSignal(makeOffer(key));
        // Installed, with or without something to open, as the stand-in's package has it.
        auto finished = [&]() {
            const EmDownloadState state = downloads()->getMapAppItem().value(key).state;
            return state == DlInstalled || state == DlInstalledNothingToOpen;
        };
        QTRY_VERIFY_WITH_TIMEOUT(finished(), kWaitMs);
        QCOMPARE(rowKeys(), QStringList{key});
        QCOMPARE(states.first(), int(DlWaiting));
        QVERIFY(states.contains(DlDownloading));
        QVERIFY(states.contains(DlInstalling));
        // The last state signalled is the one the row has now: a final change without a signal
        // would fail here.
        QCOMPARE(states.last(), int(downloads()->getMapAppItem().value(key).state));
        QCOMPARE(indicator, (QStringList{QStringLiteral("start"), QStringLiteral("over")}));
        QVERIFY(downloads()->inFlight().isEmpty());
        QCOMPARE(downloads()->controlBtnState(), 3);
        QVERIFY(m_daemon->reset());
    }

    // Covers how a row reacts to a changed status: when it holds its state, moves, is refused or
    // goes. The steps build on each other, each starting from the rows the one before left.
    void statusPushes()
    {
        addRow(QStringLiteral("a:1"), AppStatusCodes::Paused);
        addRow(QStringLiteral("b:1"), AppStatusCodes::Downloading);
        QCOMPARE(rowKeys(), (QStringList{QStringLiteral("b:1"), QStringLiteral("a:1")}));
        DownLoadManagerItem *bottom = downloads()->rows().last();
        // The line separates a row from the one below it, so the bottom row has none. The same is
        // checked again after a move and after a removal, which both change which row is last.
        QVERIFY(downloads()->separatorShown(downloads()->rows().first()));
        QVERIFY(!downloads()->separatorShown(bottom));
        // One running row is enough for the Pause All state, even beside a paused one.
        QCOMPARE(downloads()->controlBtnState(), 1);

        // A paused row ignores downloading and failure reports, without a
        // signal; a push for a package without a row only signals.
        QSignalSpy changed(downloads(), &DownLoadManager::appStateChanged);
        // Calls the slot by name and directly, so its effect is there on return without a turn of
        // the event loop. The slot gets only the key, which is why the new status is put in the
        // hub first.
        auto push = [](const QString &key) {
            QVERIFY(QMetaObject::invokeMethod(downloads(), "onStatusChanged", Qt::DirectConnection, Q_ARG(QString, key)));
        };
        for (int status : {AppStatusCodes::Downloading, AppStatusCodes::DownloadFailed, AppStatusCodes::InstallFailed}) {
            hub()->addAppstatusMapItem(QStringLiteral("a:1"), makeStatus(status));
            push(QStringLiteral("a:1"));
        }
        QCOMPARE(changed.count(), 0);
        QCOMPARE(downloads()->getMapAppItem().value(QStringLiteral("a:1")).state, DlPaused);
        push(QStringLiteral("c:1"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!downloads()->getMapAppItem().contains(QStringLiteral("c:1")));

        // An existing row moves to the top with the new state and keeps its record.
        StoreService::_AppBriefInfo other = makeOffer(QStringLiteral("a:1"));
        // A different name shows which record survives: the row must still say "a" after the
        // second addContent().
        other.name = QStringLiteral("Other");
        hub()->addAppstatusMapItem(QStringLiteral("a:1"), makeStatus(AppStatusCodes::Waiting));
        downloads()->addContent(other, DlWaiting);
        QCOMPARE(rowKeys(), (QStringList{QStringLiteral("a:1"), QStringLiteral("b:1")}));
        QCOMPARE(downloads()->getMapAppItem().value(QStringLiteral("a:1")).state, DlWaiting);
        QCOMPARE(downloads()->getAppInfo(QStringLiteral("a:1")).name, QStringLiteral("a"));
        QVERIFY(downloads()->separatorShown(downloads()->rows().first()));
        QVERIFY(!downloads()->separatorShown(downloads()->rows().last()));

        // A package being removed gets no row.
        hub()->addAppstatusMapItem(QStringLiteral("d:1"), makeStatus(AppStatusCodes::Removing));
        changed.clear();
        downloads()->addContent(makeOffer(QStringLiteral("d:1")), DlWaiting);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!downloads()->getMapAppItem().contains(QStringLiteral("d:1")));

        // Status 0 is taken for a removal; the last row brings the empty state back.
        hub()->setAppStatus(QStringLiteral("a:1"), makeStatus(AppStatusCodes::Normal));
        // This change takes the hub's own path instead of push(), so the row goes only once the
        // event loop has run; hence the retrying compare.
        QTRY_COMPARE_WITH_TIMEOUT(rowKeys(), QStringList{QStringLiteral("b:1")}, kWaitMs);
        QVERIFY(!downloads()->separatorShown(downloads()->rows().last()));
        downloads()->removeWidget(QStringLiteral("b:1"));
        QVERIFY(downloads()->isEmptyStateShown());
        QCOMPARE(downloads()->controlBtnState(), 2);
        // Asking for a package without a row gives a record that carries the key and an empty
        // name.
        QCOMPARE(downloads()->getAppInfo(QStringLiteral("b:1")).package_name, QStringLiteral("b:1"));
        QVERIFY(downloads()->getAppInfo(QStringLiteral("b:1")).name.isEmpty());
    }

    // The button states as numbers: 0 offers Resume All, 1 offers Pause All, 3 offers neither
    // because every row is finished. In the lists, 11 is paused, 3 downloading, 5 download failed,
    // 9 installed and 13 installed with nothing to open.
    void buttonStates_data()
    {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<int>("buttons");
        QTest::newRow("paused and downloading") << QList<int>{11, 3} << 1;
        QTest::newRow("paused and failed") << QList<int>{11, 5} << 0;
        QTest::newRow("finished only") << QList<int>{9, 13} << 3;
    }

    void buttonStates()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(int, buttons);
        // The keys p0:1, p1:1 differ because adding the same key again would move the existing row
        // instead of making a second one.
        for (int i = 0; i < statuses.size(); ++i)
            addRow(QStringLiteral("p%1:1").arg(i), statuses.at(i));
        QCOMPARE(downloads()->controlBtnState(), buttons);
        // Resume All shows only in state 0 and Pause All only in state 1, so state 3 hides both.
        // Clear stays, as there are rows.
        QCOMPARE(downloads()->resumeAllButton()->isHidden(), buttons != 0);
        QCOMPARE(downloads()->pauseAllButton()->isHidden(), buttons != 1);
        QVERIFY(!downloads()->clearButton()->isHidden());
    }

    // Progress reports on a shown list repaint the row they change, not the
    // whole list, and leave the bottom buttons as they are.
    void reportsRepaintOnlyTheirRow()
    {
        addRow(QStringLiteral("still:1"), AppStatusCodes::Paused);
        addRow(QStringLiteral("moving:1"), AppStatusCodes::Downloading);
        downloads()->show();
        // A widget paints only while it is on screen, so the counts mean nothing before the window
        // is up.
        QVERIFY(QTest::qWaitForWindowActive(downloads()));
        DownLoadManagerItem *moving = downloads()->getMapAppItem().value(QStringLiteral("moving:1")).item;
        DownLoadManagerItem *still = downloads()->getMapAppItem().value(QStringLiteral("still:1")).item;
        PaintCounter bar(moving->progressBar());
        PaintCounter stillRow(still);
        PaintCounter clear(downloads()->clearButton());
        PaintCounter pauseAll(downloads()->pauseAllButton());
        // The first paint of the shown list goes by with the first report's.
        hub()->setAppStatus(QStringLiteral("moving:1"), makeStatus(AppStatusCodes::Downloading, 41, 41000));
        QTRY_VERIFY(bar.paints > 0);
        // From here on only paints caused by the reports below are counted; those of the first
        // showing are dropped.
        bar.paints = stillRow.paints = clear.paints = pauseAll.paints = 0;
        QCOMPARE(downloads()->controlBtnState(), 1);
        for (int progress = 42; progress <= 60; ++progress) {
            hub()->setAppStatus(QStringLiteral("moving:1"),
                                makeStatus(AppStatusCodes::Downloading, progress, 1000 * progress));
            // Each report has to arrive before the next is sent. All 19 values from 42 to 60 thus
            // reach the bar one by one, none merged with the next.
            QTRY_COMPARE(moving->progressBar()->value(), progress);
        }
        // Only "some" can be asked of the moving bar, since Qt may join several updates into one
        // paint. The widgets that did not change must have exactly none.
        QTRY_VERIFY(bar.paints > 0);
        QCOMPARE(stillRow.paints, 0);
        QCOMPARE(clear.paints, 0);
        QCOMPARE(pauseAll.paints, 0);
        QCOMPARE(downloads()->controlBtnState(), 1);
        QVERIFY(!downloads()->pauseAllButton()->isHidden());
        QVERIFY(downloads()->resumeAllButton()->isHidden());
        downloads()->hide();
    }

    void pauseAll()
    {
        addRow(QStringLiteral("b:1"), AppStatusCodes::Downloading);
        addRow(QStringLiteral("a:1"), AppStatusCodes::Waiting);
        addRow(QStringLiteral("c:1"), AppStatusCodes::Paused);
        downloads()->slot_onPauseAllBtnClicked();
        downloads()->slot_onPauseAllBtnClicked(); // within 500 ms: ignored
        QVERIFY(m_daemon->waitForCall(QStringLiteral("PausePartAptTasks"), kWaitMs));
        QList<StandinCall> calls = m_daemon->calls(QStringLiteral("PausePartAptTasks"));
        // A single call shows that the second click did not get through the guard.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().args.value(0).toString(), QString::fromLatin1(kClientIdentity));
        // The first argument names the client, the second the packages. Waiting and downloading
        // rows are in it; c:1, already paused, is not.
        QCOMPARE(calls.first().args.value(1).toStringList(), (QStringList{QStringLiteral("a:1"), QStringLiteral("b:1")}));

        // Nothing to pause: the empty list still goes.
        clearList();
        addRow(QStringLiteral("c:1"), AppStatusCodes::Paused);
        // The guard of the first click may still run; without this wait the next click would be
        // ignored and no call would come.
        waitForButtons();
        QVERIFY(m_daemon->clearCalls());
        downloads()->slot_onPauseAllBtnClicked();
        QVERIFY(m_daemon->waitForCall(QStringLiteral("PausePartAptTasks"), kWaitMs));
        calls = m_daemon->calls(QStringLiteral("PausePartAptTasks"));
        QCOMPARE(calls.first().args.value(1).toStringList(), QStringList());
    }

    // The install control's rule: more than 2 GiB must stay free after the
    // sum of the file sizes; a free space that cannot be read does not refuse.
    void resumeAllSpace_data()
    {
        QTest::addColumn<qint64>("freeKb");
        QTest::addColumn<bool>("sent");
        const qint64 need = 3; // 1024 + 2048 bytes, paused and failed rows
        // kMinFreeSpaceKb is the least that may remain. With need = 3, a free space of the limit
        // plus 3 leaves exactly the limit and is accepted; one KiB less leaves the limit minus 1
        // and is refused.
        QTest::newRow("one more than the limit") << Utils::kMinFreeSpaceKb + need + 1 << true;
        QTest::newRow("at the limit") << Utils::kMinFreeSpaceKb + need << true;
        QTest::newRow("one less than the limit") << Utils::kMinFreeSpaceKb + need - 1 << false;
        // -1 is no size but a mark: the case then names a df program that does not exist.
        QTest::newRow("unreadable") << qint64(-1) << true;
    }

    void resumeAllSpace()
    {
        QFETCH(qint64, freeKb);
        QFETCH(bool, sent);
        // Taken, and nothing of them runs: an install's reports would change
        // the rows of the next case.
        QVERIFY(m_daemon->scriptReply(QStringLiteral("IntallPackage"), {}));
        if (freeKb < 0)
            Utils::setDfProgram(m_dir.filePath(QStringLiteral("no-such-df")));
        else
            setFreeSpace(freeKb);
        addRow(QStringLiteral("org.example.paint:1"), AppStatusCodes::Paused, 1024);
        addRow(QStringLiteral("org.example.notes:2"), AppStatusCodes::DownloadFailed, 2048);
        // A running row takes no part in Resume All. Its 1 GiB would break the limit in the
        // accepted cases if it were added to the sum, and its key must not turn up among the
        // installs.
        addRow(QStringLiteral("org.example.busy:1"), AppStatusCodes::Downloading, 1 << 30);
        // The rule is asked directly first, so a failure shows whether the sum or the button's use
        // of it is wrong.
        QCOMPARE(Utils::isEnoughSpaceForAll(QList<StoreService::_AppBriefInfo>{
                     downloads()->getAppInfo(QStringLiteral("org.example.paint:1")),
                     downloads()->getAppInfo(QStringLiteral("org.example.notes:2"))}),
                 sent);
        // Set up before the click, so that the refusal cannot be missed.
        QSignalSpy full(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigOutDiskspace);
        downloads()->slot_onStartAllBtnClicked();
        if (sent) {
            // Waits for both installs. The package key is read from the JSON text in the second
            // argument of each call.
            QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage"), kWaitMs, 2));
            QStringList keys;
            for (const StandinCall &call : m_daemon->calls(QStringLiteral("IntallPackage")))
                keys.append(QJsonDocument::fromJson(call.args.value(1).toString().toUtf8())
                                .object()
                                .value(QStringLiteral("package_name"))
                                .toString());
            // Oldest first.
            QCOMPARE(keys, (QStringList{QStringLiteral("org.example.paint:1"), QStringLiteral("org.example.notes:2")}));
            QCOMPARE(full.count(), 0);
        } else {
            QVERIFY(full.wait(kWaitMs));
            QVERIFY(m_daemon->calls(QStringLiteral("IntallPackage")).isEmpty());
            // The buttons accept clicks again 500 ms later.
            waitForButtons();
            // The same two rows are sent once there is room, so the refusal left them as they
            // were.
            setFreeSpace(100000000);
            downloads()->slot_onStartAllBtnClicked();
            QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage"), kWaitMs, 2));
        }
        // Drops the scripted reply and the recorded calls, so the next case meets a daemon that
        // runs installs again.
        QVERIFY(m_daemon->reset());
    }

    void resumeAllPolicy()
    {
        QVERIFY(m_acl->configure(QStringLiteral("mode"), 1));
        QVERIFY(m_acl->configure(QStringLiteral("appTypes"), QStringLiteral("[[0, false]]")));
        // An empty reply is enough for the second click: the call is recorded, but no install runs
        // and reports into the list.
        QVERIFY(m_daemon->scriptReply(QStringLiteral("IntallPackage"), {}));
        addRow(QStringLiteral("org.example.paint:1"), AppStatusCodes::Paused, 1024);
        QSignalSpy refused(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigDisallowInstall);
        downloads()->slot_onStartAllBtnClicked();
        QVERIFY(refused.wait(kWaitMs));
        QVERIFY(m_daemon->calls(QStringLiteral("IntallPackage")).isEmpty());
        // A refusal leaves the button usable at once.
        QVERIFY(m_acl->configure(QStringLiteral("mode"), 0));
        // No waitForButtons() in between: the policy refusal must not leave the 500 ms guard
        // running, unlike the refusal for lack of space.
        downloads()->slot_onStartAllBtnClicked();
        QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage"), kWaitMs));
        QVERIFY(m_daemon->reset());
    }

    // Installed, updatable and installed with nothing to open all count as finished; paused and
    // failed rows do not and must stay.
    void clearHistory()
    {
        addRow(QStringLiteral("done:1"), AppStatusCodes::Installed);
        addRow(QStringLiteral("update:1"), AppStatusCodes::UpdateAvailable);
        addRow(QStringLiteral("closed:1"), AppStatusCodes::InstalledCantOpen);
        addRow(QStringLiteral("paused:1"), AppStatusCodes::Paused);
        addRow(QStringLiteral("failed:1"), AppStatusCodes::InstallFailed);
        QMetaObject::invokeMethod(downloads()->clearButton(), "click");
        QVERIFY(m_daemon->waitForCall(QStringLiteral("ClearPartHistoryInstalledPackageList"), kWaitMs));
        const QList<StandinCall> calls = m_daemon->calls(QStringLiteral("ClearPartHistoryInstalledPackageList"));
        // The keys go out sorted, not in row order: from the top the rows are closed:1, update:1,
        // done:1.
        QCOMPARE(calls.first().args.value(1).toStringList(),
                 (QStringList{QStringLiteral("closed:1"), QStringLiteral("done:1"), QStringLiteral("update:1")}));
        QCOMPARE(rowKeys(), (QStringList{QStringLiteral("failed:1"), QStringLiteral("paused:1")}));
        QVERIFY(m_daemon->clearCalls());
        QMetaObject::invokeMethod(downloads()->clearButton(), "click");
        // Nothing finished is left: nothing goes out (Pause All proves the bus is idle).
        downloads()->slot_onPauseAllBtnClicked();
        // D-Bus delivers the messages of one connection in the order they were sent. Once the
        // later Pause All call is recorded, an earlier clear call would be on record too.
        QVERIFY(m_daemon->waitForCall(QStringLiteral("PausePartAptTasks"), kWaitMs));
        QVERIFY(m_daemon->calls(QStringLiteral("ClearPartHistoryInstalledPackageList")).isEmpty());
    }

    void deleteConfirmation()
    {
        addRow(QStringLiteral("org.example.paint:1"), AppStatusCodes::Downloading);
        DownLoadManagerItem *row = downloads()->rows().first();
        QSignalSpy asked(downloads(), &DownLoadManager::showChooseDeleteDialog);
        // The slot only asks. The row's key waits in pendingDeleteKey() until the dialog answers,
        // and the answer itself names just a button.
        row->clickedDeleteSlot();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(downloads()->pendingDeleteKey(), QStringLiteral("org.example.paint:1"));
        // Button 1 confirms. The package is still downloading, so the daemon is told to cancel it.
        downloads()->slot_chooseDeleteDialoButtonClicked(1, QStringLiteral("Delete"));
        QVERIFY(m_daemon->waitForCall(QStringLiteral("CancelInstall"), kWaitMs));
        // An answer whose row has gone is dropped.
        row->clickedDeleteSlot();
        // The row goes while the question is open, so the answer finds nothing to act on. The row
        // pointer must not be used after this.
        downloads()->removeWidget(QStringLiteral("org.example.paint:1"));
        QVERIFY(m_daemon->clearCalls());
        downloads()->slot_chooseDeleteDialoButtonClicked(1, QStringLiteral("Delete"));
        downloads()->slot_onPauseAllBtnClicked();
        QVERIFY(m_daemon->waitForCall(QStringLiteral("PausePartAptTasks"), kWaitMs));
        QVERIFY(m_daemon->calls(QStringLiteral("CancelInstall")).isEmpty());
    }

    // Operations 1, 3, 4, 5, 6 and 7, a package whose desktop files are all
    // hidden, one not installed at all and a size of 0.
    void historyRows()
    {
        // On the list before the history arrives, to show that a loaded history leaves a running
        // row in its state and on top.
        addRow(QStringLiteral("before:1"), AppStatusCodes::Downloading);
        // A package counts as installed when the store knows its desktop files. gone:1 gets no
        // such entry, so its finished install makes no row.
        store()->addLocalPackageDesktopMap(QStringLiteral("tool:1"), {QStringLiteral("tool.desktop")});
        store()->addLocalPackageDesktopMap(QStringLiteral("hide:1"), {QStringLiteral("hide.desktop")});
        StoreService::_LocalAppBriefInfo hidden;
        // The hidden entry is named by package and desktop file together. As hide:1 has only this
        // one file, hiding it leaves nothing to open.
        hidden.desktopKey = QStringLiteral("hide:1[hide.desktop]");
        store()->addNoNeedToShowAppMapItem(QStringLiteral("hide:1"), {hidden});
        const QJsonArray history{
            historyEntry(QStringLiteral("tool:1"), QStringLiteral("1"), 2048),
            historyEntry(QStringLiteral("hide:1"), QStringLiteral("1"), 512),
            historyEntry(QStringLiteral("gone:1"), QStringLiteral("1")),
            historyEntry(QStringLiteral("pause:1"), QStringLiteral("3"), 200, QStringLiteral("50")),
            historyEntry(QStringLiteral("zero:1"), QStringLiteral("7"), 0, QStringLiteral("50")),
            historyEntry(QStringLiteral("dlfail:1"), QStringLiteral("4"), 200, QStringLiteral("100"),
                         QStringLiteral("503")),
            historyEntry(QStringLiteral("infail:1"), QStringLiteral("5"), 200, QStringLiteral("200"),
                         QStringLiteral("99999999999")),
            historyEntry(QStringLiteral("skip:1"), QStringLiteral("6")),
        };
        // The daemon must have the history before the signal below, which sets the list loading
        // it.
        QVERIFY(m_daemon->loadPackages(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("history"), history}}).toJson(QJsonDocument::Compact))));
        Q_EMIT SignalManagerSingleton::getInstance()->getAllInstalledAppListFinish();
        // The record that comes last in the history ends up higher, so the order is turned round
        // below before:1. gone:1 and skip:1 have no row.
        const QStringList expected{QStringLiteral("before:1"), QStringLiteral("infail:1"), QStringLiteral("dlfail:1"),
                                   QStringLiteral("zero:1"),   QStringLiteral("pause:1"),  QStringLiteral("hide:1"),
                                   QStringLiteral("tool:1")};
        QTRY_COMPARE_WITH_TIMEOUT(rowKeys(), expected, kWaitMs);
        const QMap<QString, DownLoadManager::Row> rows = downloads()->getMapAppItem();
        QCOMPARE(rows.value(QStringLiteral("before:1")).state, DlDownloading);
        QCOMPARE(rows.value(QStringLiteral("tool:1")).state, DlInstalled);
        QCOMPARE(rows.value(QStringLiteral("hide:1")).state, DlInstalledNothingToOpen);
        QCOMPARE(rows.value(QStringLiteral("pause:1")).state, DlPaused);
        QCOMPARE(rows.value(QStringLiteral("zero:1")).state, DlPaused);
        QCOMPARE(rows.value(QStringLiteral("dlfail:1")).state, DlDownloadFailed);
        QCOMPARE(rows.value(QStringLiteral("infail:1")).state, DlInstallFailed);
        // A finished install shows the history's appSize as its bytes, 2048, and not the content
        // of 50.
        QCOMPARE(hub()->currentStatus(QStringLiteral("tool:1")), makeStatus(AppStatusCodes::Installed, 0, 2048));
        QCOMPARE(hub()->currentStatus(QStringLiteral("hide:1")).status, int(AppStatusCodes::InstalledCantOpen));
        // The download fills the first 75 per cent: 50 of 200 bytes give 50 * 75 / 200 = 18.75,
        // rounded to 19.
        QCOMPARE(hub()->currentStatus(QStringLiteral("pause:1")), makeStatus(AppStatusCodes::Paused, 19, 50));
        // With a size of 0 there is nothing to divide by: the progress is 0 and the 50 bytes are
        // kept.
        QCOMPARE(hub()->currentStatus(QStringLiteral("zero:1")), makeStatus(AppStatusCodes::Paused, 0, 50));
        // 100 of 200 bytes give 37.5, rounded to 38. The 503 shows only in the message; the error
        // code in the status stays 0.
        QCOMPARE(hub()->currentStatus(QStringLiteral("dlfail:1")),
                 makeStatus(AppStatusCodes::DownloadFailed, 38, 100, 0,
                            Utils::getDownLoadErrorMessage(Utils::getErrorCode(503))));
        // A result too large for an int counts as 0, which is a code of its own.
        QCOMPARE(hub()->currentStatus(QStringLiteral("infail:1")),
                 makeStatus(AppStatusCodes::InstallFailed, 75, 200, 0,
                            Utils::getDownLoadErrorMessage(Utils::getErrorCode(0))));
        // Operation 6 leaves no trace in the hub either, which gives Normal for a key it does not
        // know.
        QCOMPARE(hub()->currentStatus(QStringLiteral("skip:1")), makeStatus(AppStatusCodes::Normal));
        QCOMPARE(rows.value(QStringLiteral("tool:1")).item->packageSize(), qint64(2048));
        QCOMPARE(rows.value(QStringLiteral("tool:1")).item->appData().name, QStringLiteral("tool"));
        QCOMPARE(rows.value(QStringLiteral("tool:1")).item->appData().file_size, qint64(4096));
        QVERIFY(m_daemon->reset());
    }

    // Running, paused, failed and finished rows in both palettes.
    void pictures()
    {
        addRow(QStringLiteral("org.example.done:1"), AppStatusCodes::Installed);
        addRow(QStringLiteral("org.example.failed:1"), AppStatusCodes::DownloadFailed);
        addRow(QStringLiteral("org.example.paused:1"), AppStatusCodes::Paused);
        addRow(QStringLiteral("org.example.running:1"), AppStatusCodes::Downloading);
        downloads()->show();
        // Nothing is compared here: the case passes when the pictures could be saved, and judging
        // them is left to whoever looks at them.
        QVERIFY(WidgetPictures::saveInBothPalettes(downloads(), QStringLiteral("downloadlist-rows")));
        downloads()->hide();
    }
};

// Makes the QApplication the widgets need and runs the slots in the order they are declared, with
// init() before each case and each data row. The .moc include has to follow because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestDownloadList)
#include "tst_downloadlist.moc"
