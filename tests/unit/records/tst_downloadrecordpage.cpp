// The download-record page, offscreen, between private buses: the user
// signed in through the account stand-ins, the records kept by the
// store-server stand-in (or served as a test writes them), the package daemon
// stand-in with the catalogue's packages behind the real status hub, the
// install gate with a "df" of the test. Each case is a script of what the
// user does and what the page shows then.
#include "../installgate/gatefixture.h"
#include "queuedspy.h"
#include "../page/pagetest.h"
#include "accountstandincontrol.h"
#include "loginservice.h"
#include "widgetpictures.h"

#include "common/signalmanagersingleton.h"
#include "controls/applicationtextlabel.h"
#include "controls/cardtitle.h"
#include "controls/custompushbutton.h"
#include "controls/customspinner.h"
#include "controls/downloadrecorditem.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "page/indexwidget.h"
#include "page/mydownloadrecord.h"
#include "services/account/accountproxy.h"
#include "services/cservicesinterfaceex.h"
#include "services/downloadrecordservice.h"

#include <rvk/widget/ddialog.h>
#include <rvk/widget/dlabel.h>
#include <rvk/widget/dmessagemanager.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <memory>

using HubFixtures::hub;
using HubFixtures::makeStatus;
using StoreService::LoadingState;

namespace {

const QString kClientId = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kDefaultPage = QStringLiteral("tab/noDownloadRecordDefault");
constexpr int kWaitMs = 20000;

DownloadRecordService *records()
{
    return CSingleton<DownloadRecordService>::getInstace();
}

// A list entry as the store server sends it.
QJsonObject row(const QString &name, qint64 fileSize = 4096, const QString &title = QString())
{
    return QJsonObject{{"appid", 20001},
                       {"package_name", name},
                       {"name", title.isEmpty() ? name : title},
                       {"brief_info", QStringLiteral("What %1 does").arg(name)},
                       {"package_version", "1.0"},
                       {"pkgInstallMode", 1},
                       {"file_size", fileSize},
                       {"installedTime", "2026-03-14 09:30:00"}};
}

QByteArray recordPage(const QJsonArray &rows, int page, bool more)
{
    const QJsonObject reply{{"status", 200},
                            {"desc", "success"},
                            {"datas", QJsonObject{{"current_page", page}, {"has_nex_page", more}, {"rows", rows}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// Serves `rows` as page `page` of the user's records, once.
bool serveRecords(StoreServerControl &server, const QJsonArray &rows, int page = 1, bool more = false)
{
    StoreServerFault fault = StoreServerFault::body(QStringLiteral("records"), recordPage(rows, page, more));
    fault.matching(QStringLiteral("reqPageNum=%1&").arg(page)).times(1);
    return server.addFault(fault) != 0;
}

// The page numbers the page asked for, in order.
QStringList pagesAsked(StoreServerControl &server)
{
    QStringList asked;
    for (const StoreServerRequest &request : server.requests(QStringLiteral("records")))
        asked.append(request.queryItems().queryItemValue(QStringLiteral("reqPageNum")));
    return asked;
}

// The bodies of the delete requests the server received.
QStringList deletesSent(StoreServerControl &server)
{
    QStringList bodies;
    for (const StoreServerRequest &request : server.requests(QStringLiteral("deleteRecords")))
        bodies.append(QString::fromUtf8(request.body));
    return bodies;
}

// The floating messages the window shows; they stay until the case ends.
QStringList messagesIn(const QWidget *window)
{
    QStringList texts;
    for (Rvk::Widget::DFloatingMessage *message : Rvk::Widget::DMessageManager::instance()->messages(window)) {
        message->timer()->stop();
        texts.append(message->message());
    }
    return texts;
}

// The short name of a package key of the catalogue, as the rows show them.
QString shortOf(const QString &key)
{
    return CardsWorld::shortName(key);
}

// A page as the router makes it, shown at a size, and its load reports.
class OpenedPage
{
public:
    OpenedPage()
        : page(std::make_unique<MyDownloadRecord>())
        , reports(page.get(), &PageItem::sigLoadComplete)
    {
        page->resize(1100, 700);
        page->show();
        page->activateWindow();
    }

    QString states() const
    {
        static const char *const names[] = {"NoLoad", "Loading", "LoadSuccess", "LoadError", "LoadInterfaceError"};
        QStringList list;
        for (const QList<QVariant> &report : reports) {
            const int state = int(report.at(0).value<LoadingState>());
            list.append(QString::fromLatin1(names[qBound(0, state, 4)]));
        }
        return list.join(QLatin1Char(' '));
    }

    // setParam and its local copy's answer, then the showing; true once a
    // load has ended and no list request runs.
    bool open()
    {
        page->setParam(QStringLiteral("record"));
        if (!QTest::qWaitFor([this] { return page->defaultPageWidget() || states().contains("LoadError"); }, kWaitMs))
            return false;
        const qsizetype before = reports.size();
        page->onShow();
        return QTest::qWaitFor([&] { return reports.size() > before && !page->isBusy(); }, kWaitMs) && settle();
    }

    // No list request runs and the queued scroll checks have run.
    bool settle()
    {
        for (int round = 0; round < 5; ++round) {
            if (!QTest::qWaitFor([this] { return !page->isBusy(); }, kWaitMs))
                return false;
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
        }
        return !page->isBusy();
    }

    // The rows' short names in creation order.
    QString rowNames() const
    {
        QStringList names;
        for (DownloadRecordItem *item : page->rows())
            names.append(shortOf(item->appData().package_name));
        return names.join(QLatin1Char(' '));
    }
    DownloadRecordItem *rowOf(const QString &name) const { return page->rowMap().value(CardsWorld::keyOf(name)); }
    QString selected() const
    {
        QStringList names;
        for (const QString &key : page->selection().keys())
            names.append(shortOf(key));
        return names.join(QLatin1Char(' '));
    }
    QString ticked() const
    {
        QStringList names;
        for (DownloadRecordItem *item : page->rows()) {
            if (item->getCheckBox()->isChecked())
                names.append(shortOf(item->appData().package_name));
        }
        return names.join(QLatin1Char(' '));
    }
    void tick(const QString &name) const { QTest::mouseClick(rowOf(name)->getCheckBox(), Qt::LeftButton); }
    void clickSelectAll() const { QTest::mouseClick(page->header()->getCheckBox(), Qt::LeftButton); }
    Qt::CheckState headerBox() const { return page->header()->getCheckBox()->checkState(); }

    std::unique_ptr<MyDownloadRecord> page;
    QSignalSpy reports;
};

} // namespace

class TestDownloadRecordPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void defaultViewComesFromItsCopy();
    void regionDecidesTheView_data();
    void regionDecidesTheView();
    void loginChangesSwitchTheView();
    void replyFillsTheGrid_data();
    void replyFillsTheGrid();
    void samePackageTwiceKeepsTheLaterRow();
    void selectionFollowsRowsAndHeader();
    void deleteSendsTheSelectionInKeyOrder_data();
    void deleteSendsTheSelectionInKeyOrder();
    void emptyDeleteListSendsNothing_data();
    void emptyDeleteListSendsNothing();
    void deleteRefused_data();
    void deleteRefused();
    void installChecksFreeSpace_data();
    void installChecksFreeSpace();
    void installAnnouncesNewDownloadsOnce_data();
    void installAnnouncesNewDownloadsOnce();
    void staleListReplyLeavesThePageLoadable_data();
    void staleListReplyLeavesThePageLoadable();
    void pagingWaitsForTheRequestUnderWay();
    void pictures();

private:
    bool logIn();
    bool seed(const QStringList &keys);
    // Records `recorded` (short names, in install order), opens the page and
    // ticks `ticks` in their order.
    bool openWith(OpenedPage &opened, const QString &recorded, const QString &ticks = QString());
    // The short names of the daemon's install requests since its calls were cleared.
    QString sentNames();
    bool restoreDaemon();
    // Stores a status in the hub and announces it, as the daemon's reports do.
    void setStatus(const QString &name, int status)
    {
        m_hubChanged = true;
        const QString key = CardsWorld::keyOf(name);
        hub()->addAppstatusMapItem(key, makeStatus(status));
        Q_EMIT hub()->checkCurrentStatus(key);
    }
    void setFreeSpace(qint64 freeKb) { GateFixture::stageDf(m_world.staged().home(), freeKb); }
    int dfRuns() { return GateFixture::dfRuns(m_world.staged().home()); }

    CardsWorld m_world;
    AccountProxy *m_account = nullptr;
    AccountDaemonControl m_accountDaemon;
    AccountClientControl m_accountClient;
    QString m_copyPath;
    bool m_installsSent = false;
    bool m_hubChanged = false;
};

void TestDownloadRecordPage::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    // The gate's free-space check reads the staged "/var".
    QVERIFY(QDir(m_world.staged().root()).mkpath(QStringLiteral("var")));
    setFreeSpace(100000000);
    m_account = LoginService::startWithStandins(kClientId, m_world.staged().server().baseAddress());
    QVERIFY(m_account);

    // The default page's local copy, as the main window keeps it.
    QueuedSpy saved(CSingleton<CServicesInterfaceEx>::getInstace(), &CServicesInterfaceEx::sigSavePageJsonSuccess);
    CSingleton<CServicesInterfaceEx>::getInstace()->getGetNavInfoTabPageAndSaveAsyn(kDefaultPage);
    QVERIFY(saved.wait(kWaitMs));
    m_copyPath = saved.constFirst().at(1).toString();
    QVERIFY(QFile::exists(m_copyPath));
}

void TestDownloadRecordPage::init()
{
    StoreServerControl &server = m_world.staged().server();
    QVERIFY(server.reset());
    QVERIFY2(m_accountClient.reset(), qPrintable(m_accountClient.lastError()));
    QVERIFY2(LoginService::signOut(m_account, m_accountDaemon), qPrintable(m_accountDaemon.lastError()));
    QVERIFY(logIn());
    setFreeSpace(100000000);
    QVERIFY(server.clearRequests());
}

void TestDownloadRecordPage::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (std::exchange(m_installsSent, false)) {
        m_hubChanged = false;
        QVERIFY(restoreDaemon());
    }
    if (std::exchange(m_hubChanged, false))
        QVERIFY(m_world.fullRead());
}

void TestDownloadRecordPage::cleanupTestCase()
{
    CSingleton<DownloadRecordService>::destroyInstance();
}

bool TestDownloadRecordPage::logIn()
{
    static int logins = 0;
    return LoginService::logIn(m_account, m_accountClient, QStringLiteral("code-%1").arg(++logins));
}

// Records the installs of `keys` for the signed-in user, as the install gate does.
bool TestDownloadRecordPage::seed(const QStringList &keys)
{
    QueuedSpy answered(records(), &DownloadRecordService::sigReplySubmitMyRecord);
    const qulonglong id = records()->submitMyRecord(keys);
    return id != 0 && QTest::qWaitFor(
                          [&] {
                              for (const QList<QVariant> &answer : answered) {
                                  if (answer.at(0).toULongLong() == id)
                                      return answer.at(1).value<StoreService::ServicesInterface>()
                                             == StoreService::ServicesSuccess;
                              }
                              return false;
                          },
                          kWaitMs);
}

bool TestDownloadRecordPage::openWith(OpenedPage &opened, const QString &recorded, const QString &ticks)
{
    if (!seed(CardsWorld::keysOf(recorded)) || !opened.open())
        return false;
    for (const QString &name : ticks.split(' ', Qt::SkipEmptyParts))
        opened.tick(name);
    return true;
}

QString TestDownloadRecordPage::sentNames()
{
    QStringList names;
    for (const QString &key : GateFixture::sentKeys(m_world.daemon()))
        names.append(shortOf(key));
    return names.join(' ');
}

// The daemon as at the start, its packages read again, after a case that sent installs.
bool TestDownloadRecordPage::restoreDaemon()
{
    return m_world.daemon().reset() && m_world.daemon().setStepInterval(1) && m_world.restorePackages()
           && m_world.fullRead();
}

// Without its local copy the page reports a load error and shows no default
// content; a fresh copy the main window announces fills the default view.
void TestDownloadRecordPage::defaultViewComesFromItsCopy()
{
    const QString aside = m_copyPath + QStringLiteral(".aside");
    QFile::remove(aside);
    QVERIFY(QFile::rename(m_copyPath, aside));
    MyDownloadRecord page;
    QSignalSpy reports(&page, &PageItem::sigLoadComplete);
    page.setParam(QStringLiteral("record"));
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 2, kWaitMs);
    QVERIFY(QFile::rename(aside, m_copyPath));
    QCOMPARE(reports.at(0).at(0).value<LoadingState>(), StoreService::Loading);
    QCOMPARE(reports.at(1).at(0).value<LoadingState>(), StoreService::LoadError);
    QCOMPARE(reports.at(1).at(1).toString(), QStringLiteral("record"));
    QVERIFY(!page.defaultPageWidget());

    // Another page's fresh copy is not this page's.
    const StoreService::_Business_Page fresh = PageTest::record({PageTest::card(14, "notice")});
    Q_EMIT SignalManagerSingleton::getInstance()->sigDefaultPageChanged(QStringLiteral("tab/update"), QString(), fresh);
    QVERIFY(!page.defaultPageWidget());
    Q_EMIT SignalManagerSingleton::getInstance()->sigDefaultPageChanged(kDefaultPage, m_copyPath, fresh);
    QVERIFY(page.defaultPageWidget());
    QCOMPARE(page.defaultPageWidget()->allCards().size(), 1);
    // A second copy takes the place of the first.
    QPointer<IndexWidget> first = page.defaultPageWidget();
    Q_EMIT SignalManagerSingleton::getInstance()->sigDefaultPageChanged(kDefaultPage, m_copyPath, fresh);
    QVERIFY(!first);
    QVERIFY(page.defaultPageWidget());
}

void TestDownloadRecordPage::regionDecidesTheView_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<bool>("listed");

    QTest::newRow("CN: the list") << "CN" << true;
    QTest::newRow("cn, another letter case: not open") << "cn" << false;
    QTest::newRow("another region: not open") << "DE" << false;
    QTest::newRow("no region: not open") << "" << false;
}

void TestDownloadRecordPage::regionDecidesTheView()
{
    QFETCH(QString, region);
    QFETCH(bool, listed);
    QVERIFY(seed(CardsWorld::keysOf("A C")));
    QSignalSpy profile(m_account, &AccountProxy::userInfoChanged);
    QVERIFY(m_accountDaemon.setRegion(region));
    QVERIFY(profile.wait(kWaitMs));
    QCOMPARE(m_account->getUserInfoCache().value(QStringLiteral("Region")).toString(), region);

    OpenedPage opened;
    QVERIFY(opened.open());
    QCOMPARE(opened.states(), QStringLiteral("Loading LoadSuccess"));
    QCOMPARE(int(opened.page->currentPage()), listed ? 0 : 1);
    QCOMPARE(opened.rowNames(), QString(listed ? "C A" : ""));
    QCOMPARE(messagesIn(opened.page.get()),
             listed ? QStringList() : QStringList{QStringLiteral("The function is not open to you")});
    QCOMPARE(pagesAsked(m_world.staged().server()), listed ? QStringList{"1"} : QStringList());
    if (!listed) {
        // Every showing tells it again.
        opened.page->onShow();
        QCOMPARE(messagesIn(opened.page.get()).size(), 2);
    }
}

// Signed out shows the default view and keeps the rows behind it; signed in
// again reloads the list; a state already seen changes nothing.
void TestDownloadRecordPage::loginChangesSwitchTheView()
{
    OpenedPage opened;
    QVERIFY(openWith(opened, "A"));
    QCOMPARE(opened.rowNames(), QStringLiteral("A"));
    QCOMPARE(int(opened.page->currentPage()), 0);

    QVERIFY(LoginService::signOut(m_account, m_accountDaemon));
    QTRY_COMPARE_WITH_TIMEOUT(int(opened.page->currentPage()), 1, kWaitMs);
    QCOMPARE(opened.rowNames(), QStringLiteral("A"));
    StoreServerControl &server = m_world.staged().server();
    QCOMPARE(pagesAsked(server), QStringList{"1"});

    QVERIFY(logIn());
    QTRY_COMPARE_WITH_TIMEOUT(pagesAsked(server), (QStringList{"1", "1"}), kWaitMs);
    QVERIFY(opened.settle());
    // The new login has no records yet.
    QCOMPARE(opened.rowNames(), QString());
    QCOMPARE(int(opened.page->currentPage()), 1);
    Q_EMIT m_account->sig_stateChanged(StoreService::LoggedIn);
    QVERIFY(!opened.page->isBusy());
}

void TestDownloadRecordPage::replyFillsTheGrid_data()
{
    QTest::addColumn<QString>("recorded"); // short names, in install order; "fail" for a failed request
    QTest::addColumn<QString>("rows");     // latest first
    QTest::addColumn<QString>("places");   // row,column of each row
    QTest::addColumn<QString>("separators");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("installable");
    QTest::addColumn<int>("view");

    QTest::newRow("three records: two grid lines, separators over the last")
        << "A C D" << "D C A" << "0,0 0,1 1,0" << "1 1 0" << "3 apps in download record" << "3 apps installable" << 0;
    QTest::newRow("four records: the second line has none")
        << "A C D F" << "F D C A" << "0,0 0,1 1,0 1,1" << "1 1 0 0" << "4 apps in download record"
        << "4 apps installable" << 0;
    QTest::newRow("one record") << "A" << "A" << "0,0" << "0" << "1 app in download record" << "1 app installable" << 0;
    QTest::newRow("installed and updatable: the update counts")
        << "B N A" << "A N B" << "0,0 0,1 1,0" << "1 1 0" << "3 apps in download record" << "2 apps installable" << 0;
    QTest::newRow("no records: the default view") << "" << "" << "" << "" << "0 apps in download record"
                                                  << "0 apps installable" << 1;
    QTest::newRow("failed request: the default view, no message")
        << "fail" << "" << "" << "" << "0 apps in download record" << "0 apps installable" << 1;
}

void TestDownloadRecordPage::replyFillsTheGrid()
{
    QFETCH(QString, recorded);
    QFETCH(QString, rows);
    QFETCH(QString, places);
    QFETCH(QString, separators);
    QFETCH(QString, title);
    QFETCH(QString, installable);
    QFETCH(int, view);
    if (recorded == QLatin1String("fail"))
        QVERIFY(m_world.staged().server().addFault(StoreServerFault::httpStatus(QStringLiteral("records"), 500)));
    else if (!recorded.isEmpty())
        QVERIFY(seed(CardsWorld::keysOf(recorded)));

    OpenedPage opened;
    QVERIFY(opened.open());
    QCOMPARE(opened.rowNames(), rows);
    QStringList placed;
    QStringList lines;
    for (DownloadRecordItem *item : opened.page->rows()) {
        int r = -1, c = -1, rs = 0, cs = 0;
        opened.page->grid()->getItemPosition(opened.page->grid()->indexOf(item), &r, &c, &rs, &cs);
        placed.append(QStringLiteral("%1,%2").arg(r).arg(c));
        lines.append(QString::number(int(item->bottomLineState())));
    }
    QCOMPARE(placed.join(' '), places);
    QCOMPARE(lines.join(' '), separators);
    QCOMPARE(opened.page->headerText(), title);
    QCOMPARE(opened.page->installableLabel()->text(), installable);
    QCOMPARE(int(opened.page->currentPage()), view);
    QCOMPARE(opened.page->installButton()->isEnabled(), view == 0);
    QCOMPARE(opened.page->deleteButton()->isEnabled(), view == 0);
    QCOMPARE(opened.states(), QStringLiteral("Loading LoadSuccess"));
    QVERIFY(messagesIn(opened.page.get()).isEmpty());
    QVERIFY(!opened.page->spinner()->isVisible());
}

// Two records of one package: two rows, one counted; only the later takes
// part in select-all, and its record is the one installed.
void TestDownloadRecordPage::samePackageTwiceKeepsTheLaterRow()
{
    const QString writer = CardsWorld::keyOf("A").section(':', 0, 0);
    QVERIFY(serveRecords(m_world.staged().server(),
                         {row(writer, 4096, "Writer, earlier"), row(writer, 4096, "Writer, later")}));
    OpenedPage opened;
    QVERIFY(opened.open());
    QCOMPARE(opened.page->rows().size(), 2);
    QCOMPARE(opened.page->headerText(), QStringLiteral("1 app in download record"));
    opened.clickSelectAll();
    QCOMPARE(opened.page->selection().size(), 1);
    QCOMPARE(opened.page->selection().first().name, QStringLiteral("Writer, later"));
    QCOMPARE(opened.page->rows().at(0)->getCheckBox()->isChecked(), false);
    QCOMPARE(opened.page->rows().at(1)->getCheckBox()->isChecked(), true);
}

// A script of ticks and status changes: (what the user or the daemon does,
// the rows ticked, the selection, the header box).
void TestDownloadRecordPage::selectionFollowsRowsAndHeader()
{
    OpenedPage opened;
    QVERIFY(openWith(opened, "A C D"));
    QCOMPARE(opened.headerBox(), Qt::Unchecked);

    struct Step
    {
        QString action;
        QString ticked;
        QString selected;
        Qt::CheckState header;
    };
    const QList<Step> script{
        // Rows show latest first (D C A); the selection is in key order, here the same.
        {"tick A", "A", "A", Qt::Unchecked},
        {"tick C", "C A", "C A", Qt::Unchecked},
        {"tick D", "D C A", "D C A", Qt::Checked},
        {"untick C", "D A", "D A", Qt::Unchecked},
        // A row the daemon works on unticks itself and leaves the selection.
        {"D downloading", "A", "A", Qt::Unchecked},
        {"tick C", "C A", "C A", Qt::Checked},
        {"select all off", "", "", Qt::Unchecked},
        // Select-all leaves a disabled row out.
        {"select all on", "C A", "C A", Qt::Checked},
        {"D paused", "C A", "C A", Qt::Unchecked},
        {"select all on", "D C A", "D C A", Qt::Checked},
    };
    for (const Step &step : script) {
        const QString verb = step.action.section(' ', 0, 0);
        const QString name = step.action.section(' ', 1, 1);
        if (verb == "tick" || verb == "untick") {
            opened.tick(name);
        } else if (step.action.startsWith("select all")) {
            if (opened.page->header()->getCheckBox()->isChecked() == step.action.endsWith("on"))
                opened.clickSelectAll(); // to the other state first
            opened.clickSelectAll();
        } else {
            setStatus(verb, name == "downloading" ? AppStatusCodes::Downloading : AppStatusCodes::Paused);
        }
        QCoreApplication::processEvents();
        QCOMPARE(opened.ticked(), step.ticked);
        QCOMPARE(opened.selected(), step.selected);
        QCOMPARE(opened.headerBox(), step.header);
    }
}

void TestDownloadRecordPage::deleteSendsTheSelectionInKeyOrder_data()
{
    QTest::addColumn<QString>("ticks");  // in the order the user ticks
    QTest::addColumn<int>("button");     // of the confirmation
    QTest::addColumn<QString>("sent");   // the delete's body
    QTest::addColumn<QString>("after");  // the rows then
    QTest::addColumn<QString>("selected");

    // Key order: D (org.glacier), G (org.harbor), C (org.prism), A (org.quillworks).
    const auto list = [](const QString &names) {
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(CardsWorld::keysOf(names)))
                                     .toJson(QJsonDocument::Compact));
    };
    QTest::newRow("confirmed: names in key order, page 1 again") << "A C D" << 1 << list("D C A") << "G" << "";
    QTest::newRow("confirmed, two of four") << "C G" << 1 << list("G C") << "D A" << "";
    QTest::newRow("cancelled: nothing sent") << "A D" << 0 << "" << "G D C A" << "D A";
}

void TestDownloadRecordPage::deleteSendsTheSelectionInKeyOrder()
{
    QFETCH(QString, ticks);
    QFETCH(int, button);
    QFETCH(QString, sent);
    QFETCH(QString, after);
    QFETCH(QString, selected);
    OpenedPage opened;
    QVERIFY(openWith(opened, "A C D G", ticks));

    QTest::mouseClick(opened.page->deleteButton(), Qt::LeftButton);
    Rvk::Widget::DDialog *dialog = opened.page->deleteDialog();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->message(), QStringLiteral("Are you sure you want to delete these records?"));
    QCOMPARE(dialog->getButton(1)->text(), QStringLiteral("Delete"));
    QCOMPARE(dialog->size(), dialog->minimumSize());
    QTest::mouseClick(dialog->getButton(button), Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    StoreServerControl &server = m_world.staged().server();
    if (button == 1) {
        QVERIFY(server.waitForRequests(1, QStringLiteral("deleteRecords")));
        QTRY_COMPARE_WITH_TIMEOUT(pagesAsked(server).size(), 2, kWaitMs);
        QVERIFY(opened.settle());
    }
    QCOMPARE(deletesSent(server), sent.isEmpty() ? QStringList() : QStringList{sent});
    QCOMPARE(opened.rowNames(), after);
    QCOMPARE(opened.selected(), selected);
}

void TestDownloadRecordPage::emptyDeleteListSendsNothing_data()
{
    QTest::addColumn<QString>("ticks");
    QTest::addColumn<int>("status"); // the daemon's work on every ticked package afterwards, -1 none
    QTest::addColumn<QString>("selected");

    QTest::newRow("nothing ticked") << "" << -1 << "";
    QTest::newRow("every ticked row downloading") << "A C" << int(AppStatusCodes::Downloading) << "";
    QTest::newRow("every ticked row installing") << "A" << int(AppStatusCodes::Installing) << "";
    QTest::newRow("every ticked row waiting for removal") << "A C" << int(AppStatusCodes::WaitingForRemoval) << "C A";
}

// The server takes an empty list as every record: no dialog, no request.
void TestDownloadRecordPage::emptyDeleteListSendsNothing()
{
    QFETCH(QString, ticks);
    QFETCH(int, status);
    QFETCH(QString, selected);
    OpenedPage opened;
    QVERIFY(openWith(opened, "A C", ticks));
    for (const QString &name : ticks.split(' ', Qt::SkipEmptyParts))
        setStatus(name, status);
    QCOMPARE(opened.selected(), selected);

    QTest::mouseClick(opened.page->deleteButton(), Qt::LeftButton);
    QVERIFY(!opened.page->deleteDialog()->isVisible());
    QVERIFY(opened.page->deleteList().isEmpty());
    // Even a confirmation that came some other way sends nothing.
    Q_EMIT opened.page->deleteDialog()->buttonClicked(1, QStringLiteral("Delete"));
    // A later request the server answers: anything sent before it is logged by then.
    opened.page->onShow();
    QVERIFY(opened.settle());
    StoreServerControl &server = m_world.staged().server();
    QCOMPARE(pagesAsked(server), (QStringList{"1", "1"}));
    QCOMPARE(deletesSent(server), QStringList());
    QCOMPARE(opened.rowNames(), QStringLiteral("C A"));
}

void TestDownloadRecordPage::deleteRefused_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow("the server refuses") << "server";
    QTest::newRow("signed out: a login instead") << "signed out";
}

void TestDownloadRecordPage::deleteRefused()
{
    QFETCH(QString, refusal);
    OpenedPage opened;
    QVERIFY(openWith(opened, "A C", "A"));
    StoreServerControl &server = m_world.staged().server();
    if (refusal == "server") {
        QVERIFY(server.addFault(StoreServerFault::envelopeStatus(QStringLiteral("deleteRecords"), 500)));
        QTest::mouseClick(opened.page->deleteButton(), Qt::LeftButton);
        QTest::mouseClick(opened.page->deleteDialog()->getButton(1), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(messagesIn(opened.page.get()), QStringList{"Failed to delete it"}, kWaitMs);
        QCOMPARE(deletesSent(server).size(), 1);
    } else {
        QVERIFY(LoginService::signOut(m_account, m_accountDaemon));
        QVERIFY(m_accountClient.clearCalls());
        QVERIFY(m_accountClient.setAnswer(QString()));
        // The button of the (now hidden) list.
        opened.page->deleteButton()->click();
        QCOMPARE(messagesIn(opened.page.get()), QStringList{"Failed to delete it"});
        QVERIFY(!opened.page->deleteDialog()->isVisible());
        QVERIFY(m_accountClient.waitForCall(QStringLiteral("Authorize"), kWaitMs));
        QCOMPARE(deletesSent(server), QStringList());
    }
    QCOMPARE(opened.rowNames(), QStringLiteral("C A"));
}

void TestDownloadRecordPage::installChecksFreeSpace_data()
{
    QTest::addColumn<QString>("ticks");
    QTest::addColumn<qint64>("freeKb");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("outOfSpace");

    // Two records of 1 MiB need 2048 KiB; 2 GiB (2,097,152 KiB) may remain.
    QTest::newRow("two of 1 MiB, 2,099,200 KiB free: installed") << "A C" << qint64(2099200) << "C A" << false;
    QTest::newRow("two of 1 MiB, 2,099,199 KiB free: no space") << "A C" << qint64(2099199) << "" << true;
    QTest::newRow("nothing ticked, under 2 GiB free: no space") << "" << qint64(2097151) << "" << true;
    QTest::newRow("nothing ticked, 2 GiB free: nothing") << "" << qint64(2097152) << "" << false;
}

void TestDownloadRecordPage::installChecksFreeSpace()
{
    QFETCH(QString, ticks);
    QFETCH(qint64, freeKb);
    QFETCH(QString, sent);
    QFETCH(bool, outOfSpace);
    const QString writer = CardsWorld::keyOf("A").section(':', 0, 0);
    const QString paint = CardsWorld::keyOf("C").section(':', 0, 0);
    QVERIFY(serveRecords(m_world.staged().server(), {row(paint, 1048576), row(writer, 1048576)}));
    OpenedPage opened;
    QVERIFY(opened.open());
    QCOMPARE(opened.rowNames(), QStringLiteral("C A"));
    for (const QString &name : ticks.split(' ', Qt::SkipEmptyParts))
        opened.tick(name);
    setFreeSpace(freeKb);
    const int probes = dfRuns();
    QVERIFY(m_world.daemon().clearCalls());
    // Recorded and answered, but nothing installs.
    QVERIFY(m_world.daemon().scriptReply(QStringLiteral("IntallPackage"), {}));
    m_installsSent = true;

    QSignalSpy noSpace(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigOutDiskspace);
    QSignalSpy announced(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::newAppDownload);
    QTest::mouseClick(opened.page->installButton(), Qt::LeftButton);
    // The gate asks for the free space once, off the GUI thread, and answers
    // through the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(dfRuns(), probes + 1, kWaitMs);
    QVERIFY(QThreadPool::globalInstance()->waitForDone(kWaitMs));
    if (!sent.isEmpty())
        QVERIFY(m_world.daemon().waitForCall(QStringLiteral("IntallPackage"), kWaitMs, 2));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(sentNames(), sent);
    QCOMPARE(noSpace.size(), outOfSpace ? 1 : 0);
    QCOMPARE(announced.size(), sent.isEmpty() ? 0 : 1);
    // No install record goes to the server for a reinstall.
    QCOMPARE(m_world.staged().server().requests(QStringLiteral("submitRecord")).size(), 0);
}

void TestDownloadRecordPage::installAnnouncesNewDownloadsOnce_data()
{
    QTest::addColumn<QString>("statuses"); // of A, C and D, ticked all
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("announced");

    QTest::newRow("all paused: installed without the animation") << "11 11 11" << "D C A" << 0;
    QTest::newRow("one new among paused: once") << "11 0 11" << "D C A" << 1;
    QTest::newRow("an update among failures: once") << "5 6 12" << "D C A" << 1;
    QTest::newRow("under way and installed left out") << "3 9 0" << "D" << 1;
}

void TestDownloadRecordPage::installAnnouncesNewDownloadsOnce()
{
    QFETCH(QString, statuses);
    QFETCH(QString, sent);
    QFETCH(int, announced);
    OpenedPage opened;
    QVERIFY(openWith(opened, "A C D"));
    opened.clickSelectAll();
    QCOMPARE(opened.selected(), QStringLiteral("D C A"));
    const QStringList codes = statuses.split(' ');
    const QStringList names{"A", "C", "D"};
    for (int i = 0; i < names.size(); ++i)
        setStatus(names.at(i), codes.at(i).toInt());
    QVERIFY(m_world.daemon().clearCalls());
    // Recorded and answered, but nothing installs.
    QVERIFY(m_world.daemon().scriptReply(QStringLiteral("IntallPackage"), {}));
    m_installsSent = true;

    QSignalSpy announcedSpy(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::newAppDownload);
    // A status that disables a row's box takes it out of the selection.
    QTest::mouseClick(opened.page->installButton(), Qt::LeftButton);
    QVERIFY(m_world.daemon().waitForCall(QStringLiteral("IntallPackage"), kWaitMs, int(sent.split(' ').size())));
    QCOMPARE(sentNames(), sent);
    QCOMPARE(announcedSpy.size(), announced);
}

void TestDownloadRecordPage::staleListReplyLeavesThePageLoadable_data()
{
    QTest::addColumn<bool>("deleted"); // the delete, sent while page 2 runs, succeeds
    QTest::addColumn<QString>("asked"); // the pages asked for in the end

    QTest::newRow("delete succeeds: the reload asks for page 1 at once") << true << "1 2 1";
    QTest::newRow("delete refused: page 2 asked again") << false << "1 2 2";
}

// Page 2 runs when a delete takes the latest id: its reply is not taken,
// yet the page can still load.
void TestDownloadRecordPage::staleListReplyLeavesThePageLoadable()
{
    QFETCH(bool, deleted);
    QFETCH(QString, asked);
    StoreServerControl &server = m_world.staged().server();
    const QString writer = CardsWorld::keyOf("A").section(':', 0, 0);
    const QString paint = CardsWorld::keyOf("C").section(':', 0, 0);
    QVERIFY(serveRecords(server, {row(paint), row(writer)}, 1, true));
    StoreServerFault held = StoreServerFault::held(QStringLiteral("records"));
    held.matching(QStringLiteral("reqPageNum=2&")).times(1);
    QVERIFY(server.addFault(held));
    if (!deleted)
        QVERIFY(server.addFault(StoreServerFault::envelopeStatus(QStringLiteral("deleteRecords"), 500)));

    OpenedPage opened;
    opened.page->setParam(QStringLiteral("record"));
    QTRY_VERIFY_WITH_TIMEOUT(opened.page->defaultPageWidget(), kWaitMs);
    opened.page->onShow();
    // Page 1 does not fill the page: page 2 is asked for at once, and held.
    QVERIFY(server.waitForRequests(2, QStringLiteral("records"), kWaitMs));
    QCOMPARE(opened.rowNames(), QStringLiteral("C A"));
    QVERIFY(opened.page->isBusy());

    opened.tick("A");
    QTest::mouseClick(opened.page->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(opened.page->deleteDialog()->getButton(1), Qt::LeftButton);
    QVERIFY(server.waitForRequests(1, QStringLiteral("deleteRecords"), kWaitMs));
    if (deleted) {
        QVERIFY(server.waitForRequests(3, QStringLiteral("records"), kWaitMs));
        QCOMPARE(server.release(), 1);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(messagesIn(opened.page.get()), QStringList{"Failed to delete it"}, kWaitMs);
        QCOMPARE(server.release(), 1);
        // Its reply is not taken, but the request has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!opened.page->isBusy(), kWaitMs);
        QCOMPARE(opened.rowNames(), QStringLiteral("C A"));
        // The next look at the scroll position asks again.
        opened.page->resize(1100, 720);
        QVERIFY(server.waitForRequests(3, QStringLiteral("records"), kWaitMs));
    }
    QVERIFY(opened.settle());
    QCOMPARE(pagesAsked(server).join(' '), asked);
    QVERIFY(!opened.page->spinner()->isVisible());
}

// Near the end the next page is asked for, and after its reply the same
// place asks for the one after; while a request runs nothing more is asked,
// and nothing once a reply says there is no next page.
void TestDownloadRecordPage::pagingWaitsForTheRequestUnderWay()
{
    StoreServerControl &server = m_world.staged().server();
    QJsonArray first;
    for (int i = 0; i < 50; ++i)
        first.append(row(QStringLiteral("org.example.p1n%1").arg(i, 2, 10, QLatin1Char('0'))));
    QVERIFY(serveRecords(server, first, 1, true));
    QVERIFY(serveRecords(server, {row(QStringLiteral("org.example.p2n00"))}, 2, true));
    // Page 3 is the stand-in's own answer for this user: nothing more.
    StoreServerFault held = StoreServerFault::held(QStringLiteral("records"));
    held.matching(QStringLiteral("reqPageNum=3&")).times(1);
    QVERIFY(server.addFault(held));

    OpenedPage opened;
    QVERIFY(opened.open());
    QCOMPARE(opened.page->rows().size(), 50);
    QCOMPARE(pagesAsked(server), QStringList{"1"});
    SmoothScrollBar *bar = opened.page->scrollArea()->verticalScrollBar();
    QVERIFY(bar->maximum() > opened.page->height());

    QSignalSpy backToTop(opened.page.get(), &PageItem::sigBackToTopVisible);
    bar->setValue(bar->maximum());
    QVERIFY(server.waitForRequests(3, QStringLiteral("records"), kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(opened.page->rows().size(), 51, kWaitMs);
    QVERIFY(opened.page->isBusy());
    QVERIFY(opened.page->spinner()->isVisible());
    QVERIFY(backToTop.constFirst().at(0).toBool());
    // While page 3 runs, the end asks nothing.
    bar->setValue(bar->maximum() - 1);
    bar->setValue(bar->maximum());
    QCOMPARE(server.release(), 1);
    QVERIFY(opened.settle());
    bar->setValue(bar->maximum() - 1);
    bar->setValue(bar->maximum());
    QVERIFY(opened.settle());
    QCOMPARE(pagesAsked(server), (QStringList{"1", "2", "3"}));
    QCOMPARE(opened.page->headerText(), QStringLiteral("51 apps in download record"));
    QVERIFY(!opened.page->spinner()->isVisible());

    // Back to top jumps at once outside the youngster layout, and glides
    // there over 1200 ms in it.
    opened.page->slotBackToTopClicked();
    QCOMPARE(bar->value(), 0);
    QVERIFY(!backToTop.constLast().at(0).toBool());
    bar->setValue(bar->maximum());
    Utils::setBIsYoungster(true);
    opened.page->slotBackToTopClicked();
    Utils::setBIsYoungster(false);
    // The newest animation of the bar (the bar has a glide of its own).
    const QList<QPropertyAnimation *> animations = bar->findChildren<QPropertyAnimation *>(Qt::FindDirectChildrenOnly);
    QVERIFY(!animations.isEmpty());
    QPropertyAnimation *glide = animations.constLast();
    QCOMPARE(glide->duration(), 1200);
    QCOMPARE(glide->easingCurve().type(), QEasingCurve::InQuad);
    QCOMPARE(glide->endValue().toInt(), 0);
    glide->setCurrentTime(1200);
    QCOMPARE(bar->value(), 0);
}

void TestDownloadRecordPage::pictures()
{
    OpenedPage opened;
    QVERIFY(openWith(opened, "A C D B", "C A"));
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.page.get(), QStringLiteral("download-record-list")));
    QTest::mouseClick(opened.page->deleteButton(), Qt::LeftButton);
    QVERIFY(opened.page->deleteDialog()->isVisible());
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.page->deleteDialog(), QStringLiteral("download-record-delete")));
    QTest::mouseClick(opened.page->deleteDialog()->getButton(0), Qt::LeftButton);

    QSignalSpy profile(m_account, &AccountProxy::userInfoChanged);
    QVERIFY(m_accountDaemon.setRegion(QStringLiteral("DE")));
    QVERIFY(profile.wait(kWaitMs));
    opened.page->onShow();
    QCOMPARE(int(opened.page->currentPage()), 1);
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.page.get(), QStringLiteral("download-record-default")));
}

QTEST_MAIN(TestDownloadRecordPage)

#include "tst_downloadrecordpage.moc"
