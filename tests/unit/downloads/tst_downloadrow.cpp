// One row of the download list: what each state shows, the pointer rule,
// the speed, the size texts and the commands its actions send to the
// stand-in daemon.

#include "common/signalmanagersingleton.h"
#include "common/systempaths.h"
#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/clicklabel.h"
#include "controls/custompushbutton.h"
#include "dbus/daemonidentity.h"
#include "dbus/packagedesktop.h"
#include "display/utils_display.h"
#include "freespace.h"
#include "hubfixtures.h"
#include "mainwindow/downloadmanager.h"
#include "mainwindow/downloadmanageritem.h"
#include "standincontrol.h"
#include "widgetpictures.h"

#include <rvk/widget/dprogressbar.h>
#include <rvk/widget/dspinner.h>
#include <rvk/widget/dstyle.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace HubFixtures;

namespace {

// Upper limit for one wait on a call or signal that arrives through the event loop. The waits end
// as soon as the condition holds, so a long limit costs time only when a test fails.
constexpr int kWaitMs = 10000;

// Only the name and size are fixed here; the other fields, such as the version 3.1 that
// recordAndVersion expects, come from makeOffer. The 1024 bytes are the 1 KiB that
// actionsNeedSpace counts on.
StoreService::_AppBriefInfo rowRecord(const QString &key)
{
    StoreService::_AppBriefInfo app = makeOffer(key);
    app.name = QStringLiteral("Paint");
    app.file_size = 1024;
    return app;
}

// What a row shows: the parts visible and enabled, and its status text.
QString shown(DownLoadManagerItem &row)
{
    QStringList parts;
    // The order of this table is the order of the words in the expected strings, so moving an
    // entry breaks the comparisons in stateTable and hoverRule.
    const std::pair<QWidget *, const char *> widgets[] = {
        {row.progressBar(), "bar"},       {row.pauseIcon(), "pause"},   {row.playIcon(), "play"},
        {row.deleteIcon(), "delete"},     {row.restartIcon(), "restart"}, {row.spinner(), "spinner"},
        {row.errorMark(), "error"},       {row.openButton(), "open"},   {row.updateButton(), "update"},
    };
    for (const auto &[widget, name] : widgets) {
        // isHidden asks about the widget itself, not its ancestors, so a part counts as shown even
        // if the row is not on screen yet.
        if (widget->isHidden())
            continue;
        // A visible but disabled part is still listed, with a suffix: a disabled open button gives
        // "open(off)".
        parts.append(QString::fromLatin1(name) + (widget->isEnabled() ? QString() : QStringLiteral("(off)")));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestDownloadRow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandinControl> m_daemon;
    // Answers the install policy question; allowInstalls sets what it says.
    std::unique_ptr<StandinControl> m_acl;
    QTemporaryDir m_dir;

    // Mode 0 lets installs through and mode 1 makes the row's install attempt end in
    // sigDisallowInstall. A failed QVERIFY in a helper returns from the helper only; the calling
    // test is marked failed but runs on.
    void allowInstalls(bool allowed)
    {
        QVERIFY2(m_acl->configure(QStringLiteral("mode"), allowed ? 0 : 1), qPrintable(m_acl->lastError()));
        QVERIFY(m_acl->configure(QStringLiteral("appTypes"), QStringLiteral("[[0, false]]")));
    }

    // The leading :: is required: inside the class the plain name finds this one-argument member
    // and hides the fixture function. The amount is in KiB.
    void setFreeSpace(qint64 freeKb) { QVERIFY(::setFreeSpace(m_dir.path(), freeKb)); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QApplication::setStyle(new Rvk::Widget::DStyle);
        // Moves the real pointer away from where rows appear. A row under it would count as
        // hovered, and a downloading row would then show pause and delete besides the bar.
        QCursor::setPos(-5000, -5000);
        StoreService::registerMetaTypes();
        m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
        QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
        m_acl = std::make_unique<StandinControl>(QStringLiteral("com.orvane.daemon.ACL"));
        QVERIFY2(m_acl->reset(), qPrintable(m_acl->lastError()));
        DownLoadManager::getInstance(nullptr);
        setFreeSpace(100000000);
    }

    // Undoes what the previous data row may have left: a refusing policy, recorded daemon calls or
    // a nearly full disk. The tests read calls().first() and compare call counts, which is right
    // only if the list starts empty.
    void init()
    {
        allowInstalls(true);
        QVERIFY(m_daemon->clearCalls());
        setFreeSpace(100000000);
    }

    void stateTable_data()
    {
        // States are plain integers here and are cast to EmDownloadState in the test.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("parts");
        QTest::addColumn<QString>("text");
        QTest::newRow("waiting") << 0 << QString() << qint64(0) << "spinner" << "Waiting...";
        // A new row has no speed samples, so the text shows a speed of zero.
        QTest::newRow("downloading") << 1 << QString() << qint64(0) << "bar"
                                     << QStringLiteral("Downloading %1/s").arg(Utils::transBSize(0));
        // A freshly paused row offers play and delete without the pointer. Once the pointer has
        // come and gone only the bar is left, as hoverRule expects for the same state.
        QTest::newRow("paused") << 2 << QString() << qint64(0) << "bar play delete" << "Paused";
        QTest::newRow("download failed") << 3 << QString() << qint64(0) << "delete restart error"
                                         << "Download failed";
        QTest::newRow("installing") << 4 << QString() << qint64(0) << "bar pause(off) delete(off)"
                                    << "Installing...";
        QTest::newRow("install failed, message") << 5 << QStringLiteral("disk full") << qint64(0)
                                                 << "delete restart error" << "Installation failed";
        // A message of spaces counts as no message: the error mark needs text to show. A failed
        // download, state 3, shows the mark even with an empty message.
        QTest::newRow("install failed, blank message") << 5 << QStringLiteral("  ") << qint64(0)
                                                       << "delete restart" << "Installation failed";
        QTest::newRow("installed, no size") << 6 << QString() << qint64(0) << "open" << "Unknown";
        QTest::newRow("installed") << 6 << QString() << qint64(2048) << "open" << Utils::transSize(2048);
        // A size of zero reads "Unknown" in states 6 and 8, but an available update prints the
        // zero as a size.
        QTest::newRow("update, no size") << 7 << QString() << qint64(0) << "update" << Utils::transSize(0);
        QTest::newRow("nothing to open") << 8 << QString() << qint64(512) << "open(off)" << Utils::transSize(512);
        QTest::newRow("nothing to open, no size") << 8 << QString() << qint64(0) << "open(off)" << "Unknown";
    }

    // The state table with the pointer elsewhere.
    void stateTable()
    {
        QFETCH(int, state);
        QFETCH(QString, message);
        QFETCH(qint64, size);
        QFETCH(QString, parts);
        QFETCH(QString, text);
        DownLoadManagerItem row(rowRecord(QStringLiteral("paint:1")), nullptr);
        row.show();
        // Message and size are in place before the state is applied, because the error mark and
        // the size text depend on them.
        row.setDownloadErrorMsg(message);
        row.setPackagesize(size);
        row.setAppState(EmDownloadState(state));
        QCOMPARE(shown(row), parts);
        QCOMPARE(row.statusLabel()->text(), text);
        // A hidden spinner could still be running, so the animation is checked apart from
        // visibility.
        QCOMPARE(row.spinner()->isPlaying(), state == 0);
        if (state == 8)
            QCOMPARE(row.openButton()->text(), QStringLiteral("Installed"));
        // Writes pictures named after the data row and compares nothing. A failed check above
        // returns first, so that state gets no new picture.
        WidgetPictures::saveInBothPalettes(&row, QStringLiteral("downloadrow-") + QTest::currentDataTag());
    }

    void hoverRule_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("over");
        QTest::addColumn<QString>("away");
        // The delete icon takes the spinner's place under the pointer; the two are not shown
        // together.
        QTest::newRow("waiting") << 0 << "delete" << "spinner";
        QTest::newRow("downloading") << 1 << "bar pause delete" << "bar";
        QTest::newRow("paused") << 2 << "bar play delete" << "bar";
        QTest::newRow("installing") << 4 << "bar pause(off) delete(off)" << "bar";
        QTest::newRow("failed is not hover-driven") << 3 << "delete restart error" << "delete restart error";
    }

    void hoverRule()
    {
        QFETCH(int, state);
        QFETCH(QString, over);
        QFETCH(QString, away);
        DownLoadManagerItem row(rowRecord(QStringLiteral("paint:1")), nullptr);
        row.show();
        row.setAppState(EmDownloadState(state));
        // Hover is set directly, so the result does not depend on a real pointer or on window
        // placement.
        row.setHovered(true);
        QCOMPARE(shown(row), over);
        row.setHovered(false);
        QCOMPARE(shown(row), away);
        // Progress reports repeat the state: what the pointer left stays.
        row.setAppState(EmDownloadState(state));
        QCOMPARE(shown(row), away);
        // The same repeat with the pointer over the row: the state report must not take the icons
        // away while they are in use.
        row.setHovered(true);
        row.setAppState(EmDownloadState(state));
        QCOMPARE(shown(row), over);
    }

    // Five calls apart, divided by the time between the two samples.
    void speedPerSecond()
    {
        // The row's clock reads this variable by reference, so adding to it moves time without
        // sleeping. It is declared before the row and so outlives it.
        qint64 now = 1000;
        DownLoadManagerItem row(rowRecord(QStringLiteral("paint:1")), nullptr);
        row.setClock([&now]() { return now; });
        row.setAppState(DlDownloading);
        // Four reports at the same instant do not complete a sample, so the speed stays zero and
        // no division by a zero interval takes place.
        for (int i = 1; i <= 4; ++i)
            row.setValue(i, i * 1000);
        QCOMPARE(row.speed(), qint64(0));
        now += 2000;
        // The fifth report closes the sample. Bytes are counted from 0, not from the 1000 of the
        // first report: 8000 over 2000 ms gives 4000 per second, where counting from 1000 would
        // give 3500.
        row.setValue(5, 8000);
        QCOMPARE(row.speed(), qint64(4000)); // 8000 bytes over 2 s
        // Calls one to four of the next sample; 9000 is not measured and the old speed stands.
        for (int i = 0; i < 4; ++i)
            row.setValue(6, 9000);
        QCOMPARE(row.speed(), qint64(4000));
        // A smaller count keeps the speed and measures from itself.
        now += 500;
        // Fifth call again, at 3500 ms: 6000 is below the 8000 of the last sample, so no speed is
        // computed and 6000 becomes the new base.
        row.setValue(7, 6000);
        QCOMPARE(row.speed(), qint64(4000));
        for (int i = 0; i < 4; ++i)
            row.setValue(8, 7000);
        now += 250;
        // From 6000 at 3500 ms to 7000 at 3750 ms: 1000 bytes in a quarter of a second is 4000 per
        // second. A division by whole seconds or by a fixed interval would fail here.
        row.setValue(9, 7000);
        QCOMPARE(row.speed(), qint64(4000)); // 1000 bytes over 250 ms
        // Repeating the state keeps the speed and writes it into the status text; leaving for
        // paused resets it to zero.
        row.setAppState(DlDownloading);
        QCOMPARE(row.statusLabel()->text(), QStringLiteral("Downloading %1/s").arg(Utils::transBSize(4000)));
        row.setAppState(DlPaused);
        QCOMPARE(row.speed(), qint64(0));
    }

    void recordAndVersion()
    {
        DownLoadManagerItem row(rowRecord(QStringLiteral("paint:1")), nullptr);
        // A version for another key must leave the record alone, since a row takes only news about
        // its own package.
        row.updateVerInfo(QStringLiteral("other:1"), QStringLiteral("9"));
        QCOMPARE(row.appData().package_version, QStringLiteral("3.1"));
        row.updateVerInfo(QStringLiteral("paint:1"), QStringLiteral("4.0"));
        QCOMPARE(row.appData().package_version, QStringLiteral("4.0"));
        row.setPackagesize(300);
        // A negative size is ignored and the last known one stays.
        row.setPackagesize(-1);
        QCOMPARE(row.packageSize(), qint64(300));
    }

    void pauseSendsItsKey()
    {
        DownLoadManagerItem row(rowRecord(QStringLiteral("paint:1")), nullptr);
        row.setAppState(DlDownloading);
        row.clickedPauseSlot();
        // The call reaches the daemon asynchronously, so it has to be awaited before the list is
        // read.
        QVERIFY(m_daemon->waitForCall(QStringLiteral("PauseInstallPackage"), kWaitMs));
        const QList<StandinCall> calls = m_daemon->calls(QStringLiteral("PauseInstallPackage"));
        QCOMPARE(calls.first().args.value(1).toString(), QStringLiteral("paint:1"));
    }

    // Cancel in the delete dialog resumes a row that was waiting or
    // downloading, through the same checks as its play icon.
    void deleteAnswer_data()
    {
        QTest::addColumn<int>("state");
        // 1 confirms the deletion, 0 is cancel and -1 is a dialog closed without an answer, which
        // is treated like cancel.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("delete") << 1 << 1 << true << "CancelInstall";
        QTest::newRow("cancel, downloading") << 1 << 0 << true << "IntallPackage";
        QTest::newRow("closed, waiting") << 0 << -1 << true << "IntallPackage";
        QTest::newRow("cancel, policy refuses") << 1 << 0 << false << "";
        QTest::newRow("cancel, paused") << 2 << 0 << true << "";
        QTest::newRow("cancel, failed") << 3 << 0 << true << "";
    }

    void deleteAnswer()
    {
        QFETCH(int, state);
        QFETCH(int, answer);
        QFETCH(bool, allowed);
        QFETCH(QString, sent);
        allowInstalls(allowed);
        const QString key = QStringLiteral("org.example.paint:1");
        hub()->clear();
        DownLoadManagerItem row(rowRecord(key), nullptr);
        row.setAppState(EmDownloadState(state));
        // Both spies exist before the click, so a signal sent during the call itself is counted
        // too.
        QSignalSpy asked(&row, &DownLoadManagerItem::showChooseDialog);
        QSignalSpy refused(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigDisallowInstall);
        // The row only asks through its signal and tells the daemon to prepare; no dialog opens,
        // and the test gives the answer through mesDialogCallBack.
        row.clickedDeleteSlot();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toString(), key);
        QVERIFY(m_daemon->waitForCall(QStringLiteral("prepareToDeletePackage"), kWaitMs));
        row.mesDialogCallBack(answer);
        // A second answer to the same question resumes nothing more.
        if (answer != 1)
            row.mesDialogCallBack(answer);
        // The refusal arrives later, through the event loop. Waiting for it makes the empty call
        // list below meaningful, as the policy has been decided by then.
        if (!allowed)
            QVERIFY(refused.wait(kWaitMs));
        if (sent.isEmpty()) {
            QVERIFY(m_daemon->calls(QStringLiteral("IntallPackage")).isEmpty());
            QVERIFY(m_daemon->calls(QStringLiteral("CancelInstall")).isEmpty());
        } else {
            QVERIFY(m_daemon->waitForCall(sent, kWaitMs));
            // Exactly one call, although cancel was answered twice: the first answer uses up the
            // remembered state.
            QCOMPARE(m_daemon->calls(sent).size(), 1);
            // CancelInstall is checked at its second argument and the install call at its first;
            // only the presence of a value is tested.
            QCOMPARE(m_daemon->calls(sent).first().args.value(sent == QLatin1String("CancelInstall") ? 1 : 0).isValid(),
                     true);
        }
        QVERIFY(m_acl->clearCalls());
    }

    // Resume, retry and update stop at a full disk with the out-of-space notice.
    void actionsNeedSpace_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("method");
        QTest::newRow("resume") << "resume" << "IntallPackage";
        QTest::newRow("retry") << "retry" << "IntallPackage";
        QTest::newRow("update") << "update" << "IntallPackage";
    }

    void actionsNeedSpace()
    {
        QFETCH(QString, action);
        QFETCH(QString, method);
        hub()->clear();
        DownLoadManagerItem row(rowRecord(QStringLiteral("org.example.notes:2")), nullptr);
        // One lambda for the three actions, so the refused and the accepted attempt run the same
        // code on the same row.
        auto act = [&]() {
            if (action == QLatin1String("resume"))
                row.clickedPlaySlot(true);
            else if (action == QLatin1String("retry"))
                row.clickRestartSlot();
            else
                row.updateApp();
        };
        QSignalSpy full(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigOutDiskspace);
        setFreeSpace(Utils::kMinFreeSpaceKb); // 1 KiB needed: not enough
        act();
        QVERIFY(full.wait(kWaitMs));
        // Checked after the notice has come, when the decision not to install is already made.
        QVERIFY(m_daemon->calls(method).isEmpty());
        // Two KiB above the minimum leaves one to spare after the 1 KiB package, so the same
        // action now goes through.
        setFreeSpace(Utils::kMinFreeSpaceKb + 2);
        act();
        QVERIFY(m_daemon->waitForCall(method, kWaitMs));
        // Still the one notice from the first attempt; the second raised none.
        QCOMPARE(full.count(), 1);
    }

    // Open by package name: the system entry "<name>.desktop", never "<key>.desktop".
    void openFindsTheDesktopFile()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        SystemPaths::setStagedRoot(root.path());
        // The ":1" is cut from the key, and the path is returned although the file does not exist
        // yet.
        QCOMPARE(PackageDesktop::namedDesktopFile(QStringLiteral("paint:1")),
                 root.path() + QStringLiteral("/usr/share/applications/paint.desktop"));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/share/applications"))));
        const QString named = root.filePath(QStringLiteral("usr/share/applications/paint.desktop"));
        QFile file(named);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Paint\nExec=/bin/true\n");
        file.close();
        // A start value that no lookup returns. An empty string would not do, because that is the
        // answer for nothing found.
        QString found = QStringLiteral("none");
        PackageDesktop::findLaunchable(QStringLiteral("paint:1"), this, [&](const QString &f) { found = f; });
        QTRY_COMPARE(found, named);
        QVERIFY(m_daemon->calls(QStringLiteral("GetPackageDesktopFile")).isEmpty());

        // Without it, the daemon's list: the first shown, executable file.
        const QString hidden = root.filePath(QStringLiteral("hidden.desktop"));
        QFile hiddenFile(hidden);
        QVERIFY(hiddenFile.open(QIODevice::WriteOnly));
        hiddenFile.write("[Desktop Entry]\nType=Application\nName=H\nNoDisplay=true\nExec=/bin/true\n");
        hiddenFile.close();
        // The hidden entry comes first on purpose: taking the first file without reading NoDisplay
        // would return the wrong one.
        QVERIFY(m_daemon->scriptReply(QStringLiteral("GetPackageDesktopFile"),
                                      {QStringList{hidden, named}}));
        found = QStringLiteral("none");
        // No sketch.desktop exists under the staged root, so the lookup falls through to the
        // daemon, which receives the full key.
        PackageDesktop::findLaunchable(QStringLiteral("sketch:1"), this, [&](const QString &f) { found = f; });
        QTRY_COMPARE_WITH_TIMEOUT(found, named, kWaitMs);
        QCOMPARE(m_daemon->calls(QStringLiteral("GetPackageDesktopFile")).first().args.value(0).toString(),
                 QStringLiteral("sketch:1"));
        QVERIFY(m_daemon->scriptReply(QStringLiteral("GetPackageDesktopFile"), {QStringList{hidden}}));
        found = QStringLiteral("none");
        PackageDesktop::findLaunchable(QStringLiteral("sketch:1"), this, [&](const QString &f) { found = f; });
        // With only a hidden entry on offer the callback still runs, with an empty path.
        QTRY_COMPARE_WITH_TIMEOUT(found, QString(), kWaitMs);
        QVERIFY(m_daemon->clearScript(QStringLiteral("GetPackageDesktopFile")));
        // The staged root is global, so it is reset before the temporary directory is deleted at
        // the end of this scope.
        SystemPaths::setStagedRoot(QString());
    }
};

QTEST_MAIN(TestDownloadRow)
#include "tst_downloadrow.moc"
