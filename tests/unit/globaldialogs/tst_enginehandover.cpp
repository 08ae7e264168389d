#include "common/csingleton.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "mainwindow/enginehandover.h"
#include "mainwindow/wineinstalldialog.h"
#include "standincontrol.h"
#include "widgetpictures.h"

#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/dstyle.h>

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kTool = QStringLiteral("com.orvane.OrvaneTesseldock");
// The same text is the package name in the engine info and the key in both singletons, so a lookup
// by package name finds what init() stored.
const QString kEngineKey = QStringLiteral("vexa-engine:1");
const QString kEngineUri = QStringLiteral("tab/appDetail?id=vexa");

// The version is the lowest tool version that lets a hand-over through; an empty one sets no
// limit. The name reappears in the dialog titles and in the search text, and the uri in the opened
// page.
StoreService::_EnjoyWineInfo engineInfo(const QString &version)
{
    StoreService::_EnjoyWineInfo info;
    info.displayEnjoyWineButton = true;
    info.enjoyWineVersion = version;
    info.appBriefInfo.package_name = kEngineKey;
    info.appBriefInfo.name = QStringLiteral("Marrowfin VEXA");
    info.appBriefInfo.uri = kEngineUri;
    return info;
}

// appid and id are parameters because both must be usable for an install: -1 or an empty id makes
// the hand-over open the tool's main window instead.
StoreService::_AppBriefInfo windowsApp(int appid, const QString &id)
{
    StoreService::_AppBriefInfo app;
    app.name = QStringLiteral("Notepad Plus");
    app.appType = 2;
    app.appid = appid;
    app.id = id;
    return app;
}

} // namespace

class TestEngineHandOver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void handOver_data();
    void handOver();
    void engineOffered_data();
    void engineOffered();
    void absentToolIsOffered();
    void removingEngineDoesNothing();
    void confirmingOpensTheEnginePage();
    void retriesOnlyAfterTheEngineInstalls();
    void pictures();

private:
    // Runs one hand-over to its end.
    EngineHandOver::Outcome run(const StoreService::_EnjoyWineInfo &info, const StoreService::_AppBriefInfo &app,
                                bool engineButton);

    // Made once for the whole run and reset between tests, unlike the window and the hand-over,
    // which are new for each test.
    std::unique_ptr<StandinControl> m_tool;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<EngineHandOver> m_handOver;
    QStringList m_openedPages;
};

void TestEngineHandOver::initTestCase()
{
    // The style is set before a widget exists, and QApplication takes ownership of it.
    QApplication::setStyle(new Rvk::Widget::DStyle);
    Rvk::Gui::DGuiApplicationHelper::setAttribute(Rvk::Gui::DGuiApplicationHelper::RoundedWindowFrames, true);
    m_tool = std::make_unique<StandinControl>(kTool, QDBusConnection::sessionBus());
    QVERIFY2(m_tool->reset(), qPrintable(m_tool->lastError()));
}

void TestEngineHandOver::init()
{
    QVERIFY(m_tool->reset());
    // Having this entry is what makes the engine count as installed; tests of a missing engine
    // take it out again.
    CSingleton<DBussMessageStorer>::getInstace()->addLocalPackageSizeMapItem(kEngineKey, QStringLiteral("2048"));
    // Overwrites the Removing status that removingEngineDoesNothing() leaves behind. cleanup()
    // does not touch this map, so without this line a later test could end in EngineRemoving.
    CSingleton<DbusSignalReceiverSig>::getInstace()->addAppstatusMapItem(kEngineKey, AppStatus());
    m_window = std::make_unique<QWidget>();
    m_handOver = std::make_unique<EngineHandOver>(m_window.get());
    m_openedPages.clear();
    // Records addresses instead of opening pages. The lambda holds this, which is sound because
    // the hand-over is a member and is destroyed in cleanup().
    m_handOver->setPageOpener([this](const QString &address) { m_openedPages.append(address); });
}

void TestEngineHandOver::cleanup()
{
    // The hand-over was given a raw pointer to the window, so it is destroyed first.
    m_handOver.reset();
    m_window.reset();
    CSingleton<DBussMessageStorer>::getInstace()->removeLocalPackgeSizeMapItem(kEngineKey);
}

// Returns the first outcome reported, or -1 when none comes within five seconds. -1 is no outcome
// that a test expects, so a timeout fails the caller's comparison.
EngineHandOver::Outcome TestEngineHandOver::run(const StoreService::_EnjoyWineInfo &info,
                                                const StoreService::_AppBriefInfo &app, bool engineButton)
{
    // The spy exists before the call so that a signal emitted inside openOrvaneTesseldock() is
    // counted too.
    QSignalSpy done(m_handOver.get(), &EngineHandOver::handOverDone);
    m_handOver->openOrvaneTesseldock(info, app, engineButton);
    // wait() returns true only for a signal that arrives after it starts. An outcome already
    // recorded must therefore skip it, or the test would sit out the five seconds and fail.
    if (done.isEmpty() && !done.wait(5000))
        return EngineHandOver::Outcome(-1);
    return done.first().at(0).value<EngineHandOver::Outcome>();
}

// In these rows the engine is installed and the tool is new enough, so the hand-over goes through.
// What varies is whether it ends in installProgram with two arguments or in showMainWindow with
// none.
void TestEngineHandOver::handOver_data()
{
    QTest::addColumn<QString>("toolVersion");
    QTest::addColumn<QString>("needed");
    QTest::addColumn<int>("appid");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("engineButton");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("args");
    QTest::newRow("equal version installs") << "2.1.0" << "2.1.0" << 305 << "app-305" << false << "installProgram"
                                            << QVariantList{"305", "app-305"};
    // Versions compare part by part as numbers: 2 equals 2, then 10 is above 9. Compared as plain
    // text, "2.10" would sort before "2.9" and the engine would be offered instead.
    QTest::newRow("newer tool installs") << "2.10" << "2.9" << 7 << "seven" << false << "installProgram"
                                         << QVariantList{"7", "seven"};
    QTest::newRow("no store version asks for none") << "0.1" << "" << 7 << "seven" << false << "installProgram"
                                                    << QVariantList{"7", "seven"};
    // Each of this row and the next spoils one half of the pair appid and id, showing that either
    // alone is enough to prevent an install call.
    QTest::newRow("appid -1 opens the tool") << "2.1.0" << "2.1.0" << -1 << "app-305" << false << "showMainWindow"
                                             << QVariantList{};
    QTest::newRow("empty id opens the tool") << "2.1.0" << "2.1.0" << 305 << "" << false << "showMainWindow"
                                             << QVariantList{};
    QTest::newRow("engine button opens the tool") << "3" << "2" << -1 << "" << true << "showMainWindow"
                                                  << QVariantList{};
}

void TestEngineHandOver::handOver()
{
    QFETCH(QString, toolVersion);
    QFETCH(QString, needed);
    QFETCH(int, appid);
    QFETCH(QString, id);
    QFETCH(bool, engineButton);
    QFETCH(QString, method);
    QFETCH(QVariantList, args);
    QVERIFY(m_tool->configure(QStringLiteral("clientVersion"), toolVersion));
    // The table holds just two methods, so the method name settles the outcome; a row with a third
    // one would need its own case here.
    const EngineHandOver::Outcome expected =
        method == QLatin1String("installProgram") ? EngineHandOver::ProgramInstall : EngineHandOver::MainWindowShown;
    QCOMPARE(run(engineInfo(needed), windowsApp(appid, id), engineButton), expected);
    QVERIFY(m_tool->waitForCall(method));
    const QList<StandinCall> calls = m_tool->calls(method);
    QCOMPARE(calls.size(), 1);
    // The table writes the appid as text: 305 goes in as a number and is listed as "305" among the
    // arguments.
    QCOMPARE(calls.first().args, args);
    QCOMPARE(calls.first().path, QStringLiteral("/com/orvane/OrvaneTesseldock"));
    // No dialog at all and a hidden dialog both count as no offer.
    QVERIFY(!m_handOver->dialog() || !m_handOver->dialog()->isVisible());
}

// The needed version is 2.1.0 in these rows. A missing engine gives the "Install" wording even
// though the tool's version is sufficient; an installed engine with an older tool gives "Update".
// The message also depends on whether the engine button was used.
void TestEngineHandOver::engineOffered_data()
{
    QTest::addColumn<QString>("toolVersion");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("engineButton");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("messageStart");
    const QString install = QStringLiteral("Please install the Marrowfin VEXA");
    const QString update = QStringLiteral("Please Update the Marrowfin VEXA");
    QTest::newRow("missing engine from a search entry") << "2.1.0" << false << false << install << "Install"
                                                        << "This application is supported";
    QTest::newRow("missing engine from the engine button") << "2.1.0" << false << true << install << "Install"
                                                           << "Using the";
    // 2.0.9 is below 2.1.0 because the second part decides, 0 against 1; the 9 in the last part
    // does not count.
    QTest::newRow("older tool") << "2.0.9" << true << false << update << "Update" << "This application is supported";
    QTest::newRow("older tool from the engine button") << "2.0.9" << true << true << update << "Update"
                                                       << "The currently installed version";
    // An empty version on the tool's side fails the check, while an empty version on the store's
    // side, as in handOver_data(), passes it.
    QTest::newRow("empty tool version is too old") << "" << true << false << update << "Update"
                                                   << "This application is supported";
}

void TestEngineHandOver::engineOffered()
{
    QFETCH(QString, toolVersion);
    QFETCH(bool, installed);
    QFETCH(bool, engineButton);
    QFETCH(QString, title);
    QFETCH(QString, button);
    QFETCH(QString, messageStart);
    QVERIFY(m_tool->configure(QStringLiteral("clientVersion"), toolVersion));
    // init() has just registered the engine, so a missing one is made by taking the entry out.
    if (!installed)
        CSingleton<DBussMessageStorer>::getInstace()->removeLocalPackgeSizeMapItem(kEngineKey);
    // A complete application that would be installed if nothing stood in the way, which gives the
    // checks for absent calls below their meaning.
    const StoreService::_AppBriefInfo app = windowsApp(305, QStringLiteral("app-305"));
    QCOMPARE(run(engineInfo(QStringLiteral("2.1.0")), app, engineButton), EngineHandOver::EngineOffered);

    WineInstallDialog *dialog = m_handOver->dialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->title(), title);
    QCOMPARE(dialog->buttonText(0), QStringLiteral("Cancel"));
    QCOMPARE(dialog->buttonText(1), button);
    // Only the start is compared, as the rest is longer text; a failure prints the whole message.
    QVERIFY2(dialog->message().startsWith(messageStart), qPrintable(dialog->message()));
    // The offer keeps the application, so that it can be opened once the engine is installed.
    QVERIFY(m_handOver->openPendingAfterEngineInstall());
    QCOMPARE(m_handOver->pendingApplication(), app);
    QVERIFY(m_tool->calls(QStringLiteral("installProgram")).isEmpty());
    QVERIFY(m_tool->calls(QStringLiteral("showMainWindow")).isEmpty());
}

// The engine's package is still registered here, so a service that cannot be reached leads to the
// "Update" title and not to "Install".
void TestEngineHandOver::absentToolIsOffered()
{
    m_handOver->setServiceName(QStringLiteral("com.orvane.NoSuchTesseldock"));
    QCOMPARE(run(engineInfo(QStringLiteral("1.0")), windowsApp(1, QStringLiteral("one")), false),
             EngineHandOver::EngineOffered);
    QCOMPARE(m_handOver->dialog()->title(), QStringLiteral("Please Update the Marrowfin VEXA"));
}

void TestEngineHandOver::removingEngineDoesNothing()
{
    // The status is looked up under the engine kept from an earlier hand-over.
    QVERIFY(m_tool->configure(QStringLiteral("clientVersion"), QStringLiteral("1.0")));
    QCOMPARE(run(engineInfo(QStringLiteral("1.0")), windowsApp(1, QStringLiteral("one")), false),
             EngineHandOver::ProgramInstall);
    // The first call must be recorded before the list is cleared; arriving later, it would break
    // the check for no calls at the end.
    QVERIFY(m_tool->waitForCall(QStringLiteral("installProgram")));
    QVERIFY(m_tool->clearCalls());
    AppStatus removing;
    removing.status = AppStatusCodes::Removing;
    CSingleton<DbusSignalReceiverSig>::getInstace()->addAppstatusMapItem(kEngineKey, removing);

    QCOMPARE(run(engineInfo(QStringLiteral("1.0")), windowsApp(1, QStringLiteral("one")), false),
             EngineHandOver::EngineRemoving);
    // Null rather than hidden: neither of the two runs got as far as making a dialog.
    QVERIFY(!m_handOver->dialog());
    QVERIFY(m_tool->calls().isEmpty());
}

void TestEngineHandOver::confirmingOpensTheEnginePage()
{
    CSingleton<DBussMessageStorer>::getInstace()->removeLocalPackgeSizeMapItem(kEngineKey);
    QSignalSpy searchText(m_handOver.get(), &EngineHandOver::pendingSearchText);
    QCOMPARE(run(engineInfo(QStringLiteral("1.0")), windowsApp(1, QStringLiteral("one")), false),
             EngineHandOver::EngineOffered);
    // Button 1 confirms and button 0 cancels. click() runs its handlers before it returns, so the
    // checks below need no waiting.
    m_handOver->dialog()->button(1)->click();
    QVERIFY(!m_handOver->dialog()->isVisible());
    QCOMPARE(m_openedPages, QStringList{kEngineUri});
    QCOMPARE(searchText.count(), 1);
    QCOMPARE(searchText.first().at(0).toString(), QStringLiteral("Marrowfin VEXA"));
    // Reading the flag also clears it: the first call gives true, the second false, so one
    // confirmation leads to one engine install.
    QVERIFY(m_handOver->takeInstallEngineAfterPageLoad());
    QVERIFY(!m_handOver->takeInstallEngineAfterPageLoad());

    // "Cancel" opens nothing and keeps the application waiting for the engine.
    QCOMPARE(run(engineInfo(QStringLiteral("1.0")), windowsApp(1, QStringLiteral("one")), false),
             EngineHandOver::EngineOffered);
    m_handOver->dialog()->button(0)->click();
    // The one page is still that of the earlier confirmation.
    QCOMPARE(m_openedPages.size(), 1);
    QVERIFY(!m_handOver->takeInstallEngineAfterPageLoad());
    QVERIFY(m_handOver->openPendingAfterEngineInstall());
}

// The tool's version equals the needed one, so the missing package is the sole obstacle and the
// retry can succeed as soon as the package is registered.
void TestEngineHandOver::retriesOnlyAfterTheEngineInstalls()
{
    CSingleton<DBussMessageStorer>::getInstace()->removeLocalPackgeSizeMapItem(kEngineKey);
    QVERIFY(m_tool->configure(QStringLiteral("clientVersion"), QStringLiteral("2.1.0")));
    const StoreService::_AppBriefInfo app = windowsApp(305, QStringLiteral("app-305"));
    QCOMPARE(run(engineInfo(QStringLiteral("2.1.0")), app, false), EngineHandOver::EngineOffered);
    DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace();

    // Made after run() has seen the offer, so it counts only what the install signals cause.
    QSignalSpy done(m_handOver.get(), &EngineHandOver::handOverDone);
    // Another package's install is no reason to retry.
    Q_EMIT hub->sigInstallPackageSuccess(QStringLiteral("other-package:1"));
    QCOMPARE(done.count(), 0);
    QVERIFY(m_handOver->dialog()->isVisible());

    // The entry comes before the signal because the retry checks again whether the engine is
    // installed; in the other order it would find it missing.
    CSingleton<DBussMessageStorer>::getInstace()->addLocalPackageSizeMapItem(kEngineKey, QStringLiteral("2048"));
    Q_EMIT hub->sigInstallPackageSuccess(kEngineKey);
    QVERIFY(!m_handOver->dialog()->isVisible());
    QVERIFY(!m_handOver->openPendingAfterEngineInstall());
    QVERIFY(m_tool->waitForCall(QStringLiteral("installProgram")));
    QCOMPARE(m_tool->calls(QStringLiteral("installProgram")).first().args, (QVariantList{"305", "app-305"}));
    // The dialog and the waiting flag change within the signal, but the outcome may follow later,
    // so it is polled.
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.first().at(0).value<EngineHandOver::Outcome>(), EngineHandOver::ProgramInstall);

    // The retry happens once.
    Q_EMIT hub->sigInstallPackageSuccess(kEngineKey);
    // The waiting application was used up by the first retry, so the repeated signal adds no
    // outcome.
    QCOMPARE(done.count(), 1);
}

void TestEngineHandOver::pictures()
{
    // Without the package both ways in lead to the install dialog; they differ in the message, so
    // each gets its own picture.
    CSingleton<DBussMessageStorer>::getInstace()->removeLocalPackgeSizeMapItem(kEngineKey);
    const QList<std::pair<bool, const char *>> cases = {{false, "engine-install-dialog"},
                                                         {true, "engine-install-dialog-engine-button"}};
    for (const auto &[engineButton, name] : cases) {
        QCOMPARE(run(engineInfo(QStringLiteral("1.0")), windowsApp(1, QStringLiteral("one")), engineButton),
                 EngineHandOver::EngineOffered);
        // Fits the dialog to its present text, since the message length differs between the cases.
        m_handOver->dialog()->adjustSize();
        QVERIFY(WidgetPictures::saveInBothPalettes(m_handOver->dialog(), QString::fromLatin1(name)));
    }
    // With the engine back and the tool at 0.9 against the needed 1.0, the same call now gives the
    // update dialog.
    CSingleton<DBussMessageStorer>::getInstace()->addLocalPackageSizeMapItem(kEngineKey, QStringLiteral("2048"));
    QVERIFY(m_tool->configure(QStringLiteral("clientVersion"), QStringLiteral("0.9")));
    QCOMPARE(run(engineInfo(QStringLiteral("1.0")), windowsApp(1, QStringLiteral("one")), false),
             EngineHandOver::EngineOffered);
    m_handOver->dialog()->adjustSize();
    QVERIFY(WidgetPictures::saveInBothPalettes(m_handOver->dialog(), QStringLiteral("engine-update-dialog")));
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestEngineHandOver)
#include "tst_enginehandover.moc"
