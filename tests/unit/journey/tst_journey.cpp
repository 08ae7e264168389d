// The user's journey end to end, in the whole window between private buses
// with every stand-in: the home page, a search, the detail page, an install
// opened through the launch stand-in, an update from the updates page, an
// uninstall through the application's own hook, and the session plug-in's
// update notice, whose "View" starts the client again: that start hands its
// link to this window, which owns the client's bus name.
#include "../mainwindow/windowfixture.h"
#include "../plugin/pluginfixture.h"

#include "app/dbusmanager.h"
#include "app/pagerequests.h"
#include "cards/basecard.h"
#include "cards/detailpagebaseinfocard.h"
#include "cards/filletedimagelabel.h"
#include "common/utils.h"
#include "display/utils_display.h"
#include "controls/app3adapterscrolllistwidget.h"
#include "controls/appcontrolbasewidget.h"
#include "controls/appmanagercarditem.h"
#include "controls/custompushbutton.h"
#include "controls/customtoolbutton.h"
#include "controls/downloadbtn.h"
#include "controls/rightcontrolwidget.h"
#include "dbus/dbusmessagestorer.h"
#include "mainwindow/scrollingsearchlineedit.h"
#include "mainwindow/searchcompletionwindow.h"
#include "mainwindow/searchflow.h"
#include "mainwindow/wareloftmainwindow.h"
#include "page/appmanagercard.h"
#include "page/appupdatepage.h"
#include "page/ignoreupdatesdialog.h"
#include "page/indexwidget.h"
#include "page/searchresultwidgetcard.h"
#include "routing/urlmanager.h"

#include <QDBusMessage>
#include <QPainter>
#include <QProcess>
#include <QtTest>

#include <functional>

using namespace PluginFixture;

namespace {

// The upper limit for one wait, in milliseconds. The waits poll and end as soon as their condition
// holds, so a generous limit costs time only when a step fails.
constexpr int kStepWaitMs = 60000;
const QString kPaint = QStringLiteral("org.prism.paint:1");
const QString kNotes = QStringLiteral("net.inkpad.notes:1");
const QString kClientProgram = QStringLiteral("orvane-home-wareloft-client");

// Two keys name the same package when they are equal or agree up to the first colon:
// "org.prism.paint:1" matches "org.prism.paint" as well as "org.prism.paint:2".
bool isPackage(const QString &key, const QString &package)
{
    return key == package || key.section(QLatin1Char(':'), 0, 0) == package.section(QLatin1Char(':'), 0, 0);
}

// The shown entry of `package` below `area`, or null.
template<typename Entry = AppControlBaseWidget>
Entry *shownEntry(QWidget *area, const QString &package)
{
    // Callers pass lookup results straight in, so a page that is not there simply has no entry.
    if (!area)
        return nullptr;
    // The search covers all descendants. isVisible() is false below a hidden parent, so entries on
    // pages kept in the background are skipped.
    for (Entry *entry : area->findChildren<Entry *>()) {
        if (entry->isVisible() && isPackage(entry->appData().package_name, package))
            return entry;
    }
    return nullptr;
}

// The button type counts only while the area shows its button page; during progress it says
// nothing about what can be clicked. A null area gives false, so lookups can be passed in
// unchecked.
bool shows(RightControlWidget *area, ButtonTypes type)
{
    return area && area->currentStatus() == ButtonPage && area->buttonTypes() == type;
}

// Whether a picture of the page shows what the server sent, no longer the
// banner's placeholder.
bool pictureArrived(QWidget *page)
{
    // cacheKey() matches only between pixmaps that share the same data. The placeholder is
    // therefore fetched through Utils, since a separate load of the same image would have a key of
    // its own and count as an arrived picture.
    QPixmap placeholder;
    if (!page || !Utils::getPixFromPathBuffer(QStringLiteral(":/images/Placeholderimages/tribleBanner.png"), placeholder))
        return false;
    for (FilletedImageLabel *label : page->findChildren<FilletedImageLabel *>()) {
        const QPixmap picture = label->sourcePixmap();
        if (label->isVisible() && !picture.isNull() && picture.cacheKey() != placeholder.cacheKey())
            return true;
    }
    return false;
}

// Counts the shows of a widget: the install's ring is shown only while it runs.
class ShowCount : public QObject
{
public:
    explicit ShowCount(QWidget *watched)
    {
        // The filter sees only events sent after this line, so the counter must be installed
        // before whatever makes the widget appear.
        watched->installEventFilter(this);
    }
    int shown = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The event is only counted. Returning false lets it travel on, so the watched widget
        // behaves as it would without the counter.
        shown += event->type() == QEvent::Show ? 1 : 0;
        return false;
    }
};

// One row of the journey: what the user (or the system) does, and the state
// that shows it done, waited for.
struct Step
{
    // Names the step in failure messages and in the file name of its picture, so it has to be
    // usable as part of a file name.
    QString name;
    // False with `why` when the step could not be taken.
    std::function<bool(QString &why)> action;
    // Polled again and again until it holds or time runs out, so it must cope with pages and rows
    // that do not exist yet.
    std::function<bool()> reached;
    // What the window shows instead, for the failure message.
    std::function<QString()> state;
};

} // namespace

class TestJourney : public QObject
{
    Q_OBJECT
public:
    explicit TestJourney(QTemporaryDir &home)
        : m_home(home)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void journey();

private:
    bool stagePackages(QString &why);
    QWidget *currentPage() const;
    template<typename Page>
    Page *current() const
    {
        // qobject_cast gives null both for a page of another type and for no page at all, so one
        // check by the caller covers both.
        return qobject_cast<Page *>(currentPage());
    }
    DetailPageBaseInfoCard *detailHeader() const;
    RightControlWidget *detailButton() const;
    SearchResultWidgetCard *resultPage() const;
    QString currentUrl() const;
    bool savePicture(int number, const QString &step);
    QList<Step> steps();

    // Held by reference: the folder belongs to the caller and must outlive this object.
    QTemporaryDir &m_home;
    StoreServerControl m_server;
    // Null until WindowFixture::stageWithDaemon sets it in initTestCase().
    StandinControl *m_daemon = nullptr;
    StandinControl m_notifications{QStringLiteral("org.freedesktop.Notifications"), QDBusConnection::sessionBus()};
    StandinControl m_launcher{QStringLiteral("org.kelvaro.ApplicationManager1"), QDBusConnection::sessionBus()};
    SessionHost m_host;
    WareLoftMainwindow *m_window = nullptr;
    // Path of the file that the uninstall hook creates; its existence shows that the hook ran.
    QString m_hookMark;
    std::unique_ptr<ShowCount> m_ring;
    // A member because the process runs on after the step's action returns, while the step's
    // condition keeps asking for its state.
    QProcess m_secondStart;
    // Filled while the "update-notice" step is waited for, then split and run by "view-updates".
    QString m_noticeCommand;
    // How many notices had been recorded before the check was asked for, which tells a new notice
    // from older ones.
    int m_noticesBefore = 0;
};

// The daemon stand-in's packages with their desktop files in the staged
// applications folder; the paint program's entry carries an uninstall hook
// that leaves a mark.
bool TestJourney::stagePackages(QString &why)
{
    // Must be set before the packages are staged, because the callback below writes this path into
    // the desktop entry.
    m_hookMark = m_home.filePath(QStringLiteral("uninstall-hook-ran"));
    return WindowFixture::stageDaemonPackages(
        m_daemon, QStringLiteral(WARELOFT_DAEMON_PACKAGES), true, why, [this](const QString &key) {
            return key == kPaint ? "X-Orvane-PreUninstall=/usr/bin/touch " + QFile::encodeName(m_hookMark) + "\n"
                                 : QByteArray();
        });
}

void TestJourney::initTestCase()
{
    QString why;
    QVERIFY2(WindowFixture::stageWithDaemon(m_home, m_server, this, m_daemon, why), qPrintable(why));
    QVERIFY2(stagePackages(why), qPrintable(why));
    // Steps long enough for the ring to be seen between two looks.
    QVERIFY(m_daemon->setStepInterval(250));
    QVERIFY(m_notifications.reset());
    QVERIFY(m_launcher.reset());

    // The session plug-in as the desktop's session manager runs it.
    for (const char *name : kProxyVariables)
        qunsetenv(name);
    QVERIFY(SessionHost::stageOsVersion(m_home.filePath(QStringLiteral("etc")), QStringLiteral("Home")));
    QVERIFY2(m_host.load(), qPrintable(m_host.errorString()));
    // Taken after the proxy variables were removed above, so that the environment handed to the
    // plug-in's host is built without them.
    m_host.setEnvironment(environment());
    QCOMPARE(m_host.registerPlugin(), 0);

    // The window owns the client's name: a later start hands over to it.
    QCOMPARE(DBusManager::instance()->registerDBus(), DBusManager::Registration::Registered);
    m_window = new WareLoftMainwindow;
    // The stand-ins may start slowly on a loaded machine.
    m_window->setHardwareReplyTimeout(kStepWaitMs);
    // The application object is given the window here, and cleanupTestCase() has to take it back
    // before the window is deleted.
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(m_window);
    m_window->resize(1264, 800);
}

void TestJourney::cleanupTestCase()
{
    // After a failure in "view-updates" the second client may still be running. It is ended and
    // waited for, so that no process outlives the test.
    if (m_secondStart.state() != QProcess::NotRunning) {
        m_secondStart.kill();
        m_secondStart.waitForFinished();
    }
    // The counter goes before the window whose ring it watches.
    m_ring.reset();
    QCOMPARE(m_host.unregisterPlugin(), 0);
    // Cleared before the delete, so the application does not keep a pointer to a destroyed window.
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(nullptr);
    delete m_window;
    m_window = nullptr;
    Utils::setBAppIsFinished(false);
}

// Gives null while the page host shows anything but its normal view, even if it has a current
// page. Step conditions therefore do not hold for a page the user cannot see.
QWidget *TestJourney::currentPage() const
{
    PageControlWidget *host = m_window->pageHost();
    return host && host->currentView() == PageControlWidget::NormalView ? host->getCurrentPage() : nullptr;
}

QString TestJourney::currentUrl() const
{
    // An empty address stands for "no manager yet" and compares unequal to every address the steps
    // wait for.
    return UrlManager::instance() ? UrlManager::instance()->getCurrentUrl() : QString();
}

SearchResultWidgetCard *TestJourney::resultPage() const
{
    // The page is recognised by the address that SearchFlow builds for this very term, so a result
    // page of another search does not match.
    const QString address = SearchFlow::searchAddress(QStringLiteral("Prism"));
    for (SearchResultWidgetCard *page : m_window->findChildren<SearchResultWidgetCard *>()) {
        if (page->param() == address && page->isVisible())
            return page;
    }
    return nullptr;
}

DetailPageBaseInfoCard *TestJourney::detailHeader() const
{
    auto *page = current<IndexWidget>();
    // A page that is still loading, or failed to load, has no header as far as the steps are
    // concerned.
    if (!page || page->getLoadingState() != StoreService::LoadSuccess)
        return nullptr;
    for (DetailPageBaseInfoCard *card : page->findChildren<DetailPageBaseInfoCard *>()) {
        // The package is checked too, so a header for some other application cannot satisfy a
        // step.
        if (card->isVisible() && isPackage(card->appData().package_name, kPaint))
            return card;
    }
    return nullptr;
}

RightControlWidget *TestJourney::detailButton() const
{
    // Each link of the chain may be missing while the page builds itself up; the result is then
    // null, which shows() takes as not reached.
    DetailPageBaseInfoCard *card = detailHeader();
    return card && card->downloadButton() ? card->downloadButton()->rightControlWidget() : nullptr;
}

bool TestJourney::savePicture(int number, const QString &step)
{
    const QDir folder(QStringLiteral(WARELOFT_PICTURE_DIR));
    // mkpath(".") creates the folder itself together with missing parents, and also succeeds when
    // it already exists.
    if (!folder.mkpath(QStringLiteral(".")))
        return false;
    // Delivers pending layout and update events first, so that the picture shows their result.
    QCoreApplication::sendPostedEvents();
    // A page that lays itself out again holds the window's drawing for a moment.
    if (!QTest::qWaitFor([this] { return m_window->updatesEnabled(); }, kStepWaitMs))
        return false;
    // The number is padded to two digits so that the files sort in step order: step 3 gives
    // "03-search-typed.png".
    const QString file = QStringLiteral("%1-%2.png").arg(number, 2, 10, QLatin1Char('0')).arg(step);
    // The pop-ups (search completions) are windows of their own: drawn over it where they show.
    QPixmap picture = m_window->grab();
    QPainter painter(&picture);
    // Each pop-up is drawn at its offset from the window. With the window at (100, 50) on the
    // screen and a pop-up at (300, 120), it lands at (200, 70) in the picture.
    for (QWidget *popup : QApplication::topLevelWidgets()) {
        if (popup != m_window && popup->isVisible())
            painter.drawPixmap(popup->mapToGlobal(QPoint()) - m_window->mapToGlobal(QPoint()), popup->grab());
    }
    // Painting has to end before the pixmap is saved, since the painter is still active on it
    // until then.
    painter.end();
    return picture.save(folder.filePath(file));
}

// Builds the scenario in playing order. The helper lambdas below are locals, so the steps capture
// them by value: the returned list outlives this call. The steps also capture this object, which
// must live as long as the list.
QList<Step> TestJourney::steps()
{
    // For steps that only wait for something an earlier step set going, such as the end of an
    // install.
    const auto nothing = [](QString &) { return true; };
    const auto url = [this] { return QStringLiteral("at ") + currentUrl(); };
    // Refuses a missing or hidden widget and puts the reason in `why`, so that a lookup may be
    // passed in unchecked. A null "Install button" fails the step with "no Install button to
    // click".
    const auto click = [](QWidget *widget, QString &why, const char *what) {
        if (!widget || !widget->isVisible()) {
            why = QStringLiteral("no %1 to click").arg(QLatin1String(what));
            return false;
        }
        // Left of a tool button's menu arrow.
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
        return true;
    };
    // The row's Update button: the tool button with "Ignore updates" beside it where shown.
    const auto updateButton = [](AppControlBaseWidget *row) -> QWidget * {
        if (!row)
            return nullptr;
        RightControlWidget *area = row->rightControlWidget();
        // Which of the two buttons is in use depends on the row's state, so this is decided at the
        // time of the click.
        if (area->updateToolButton()->isVisible())
            return area->updateToolButton();
        return area->pushButton();
    };
    // Null means either that another page is current or that the row has gone. A step that waits
    // for the row to vanish must therefore also check that the updates page is still there.
    const auto updatesRow = [this]() -> AppControlBaseWidget * {
        auto *page = current<AppUpdatePage>();
        if (!page)
            return nullptr;
        for (AppControlBaseWidget *row : page->shownRows()) {
            if (isPackage(row->appData().package_name, kNotes))
                return row;
        }
        return nullptr;
    };
    const auto updateSent = [this] {
        // The paint program's install was recorded under the same method, so the call's second
        // argument is searched for the notes package. value(1) gives an empty variant when a call
        // has fewer arguments.
        for (const StandinCall &call : m_daemon->calls(QStringLiteral("IntallPackage"))) {
            if (call.args.value(1).toString().contains(QLatin1String("net.inkpad.notes")))
                return true;
        }
        return false;
    };
    // Looked up anew on each poll instead of being stored, so no pointer is kept to a row that the
    // page may since have replaced.
    const auto managerRow = [this]() -> AppManagerCardItem * {
        auto *page = current<AppManagerCard>();
        if (!page)
            return nullptr;
        for (AppManagerCardItem *row : page->shownRows()) {
            if (isPackage(row->appData().package_name, kPaint))
                return row;
        }
        return nullptr;
    };

    // The order is part of the test: "open" and "uninstalled" need the program installed by
    // "installing", and "view-updates" needs the command found by "update-notice".
    return {
        {QStringLiteral("start"),
         [this](QString &) {
             m_window->show();
             return true;
         },
         [this] { return m_window->loadingState() == StoreService::LoadSuccess && currentUrl() == QLatin1String("tab/home"); },
         [this, url] { return url() + QStringLiteral(", loading state %1").arg(int(m_window->loadingState())); }},

        {QStringLiteral("home"),
         [this](QString &) {
             m_window->resize(1264, 800);
             return true;
         },
         [this] {
             // Beyond the address, the page must have a picture from the server and offer the
             // paint program for installing, which shows that the journey starts without it.
             auto *page = current<IndexWidget>();
             return page && page->getParam() == QLatin1String("tab/home") && pictureArrived(page)
                 && shows(shownEntry(page, kPaint) ? shownEntry(page, kPaint)->rightControlWidget() : nullptr,
                          InstallButton)
                 && m_window->updatesEnabled();
         },
         url},

        {QStringLiteral("search-typed"),
         [this](QString &) {
             // A short typing pause: the flow's own timer, not the test's.
             m_window->searchFlow()->setTypingPauseMs(50);
             // Focus is needed before the typing, so that the search box is in the state a user's
             // click would leave it in.
             m_window->activateWindow();
             m_window->searchBox()->setFocus(Qt::MouseFocusReason);
             QTest::keyClicks(m_window->searchBox(), QStringLiteral("Prism"));
             return true;
         },
         [this] {
             SearchCompletionWindow *completions = m_window->searchFlow()->completionWindow();
             if (!completions || !completions->isVisible())
                 return false;
             // A visible completion window is not enough: it may still hold results for fewer
             // letters, so the paint program must be among them.
             for (const auto &app : completions->results()) {
                 if (isPackage(app.package_name, kPaint))
                     return true;
             }
             return false;
         },
         [this] { return QStringLiteral("box text \"%1\"").arg(m_window->searchBox()->text()); }},

        {QStringLiteral("search-results"),
         [this](QString &) {
             QTest::keyClick(m_window->searchBox(), Qt::Key_Return);
             return true;
         },
         [this] {
             // The address alone may change before results arrive. The list must be filled, the
             // program's entry visible and the completions closed, as an open pop-up could cover
             // the entry clicked next.
             SearchResultWidgetCard *page = resultPage();
             return currentUrl() == SearchFlow::searchAddress(QStringLiteral("Prism")) && page
                 && page->fullList()->getAllCount() > 0 && shownEntry(page, kPaint)
                 && !m_window->searchFlow()->completionWindow()->isVisible();
         },
         url},

        {QStringLiteral("detail"),
         [this](QString &why) {
             AppControlBaseWidget *entry = shownEntry(resultPage(), kPaint);
             if (!entry) {
                 why = QStringLiteral("no result entry of the paint program");
                 return false;
             }
             // On the entry, left of its action area.
             QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(8, entry->height() / 2));
             return true;
         },
         [this] { return shows(detailButton(), InstallButton); }, url},

        {QStringLiteral("installing"),
         [this, click](QString &why) {
             // Relies on "detail" having ended with a visible button area, which is used here
             // unchecked. The counter is created before the click, so the first show of the ring
             // is not missed.
             m_ring = std::make_unique<ShowCount>(detailButton()->ring());
             return click(detailButton()->pushButton(), why, "Install button");
         },
         // Seen by its show, even on a machine too loaded to look in time.
         [this] { return m_ring->shown > 0; },
         url},

        {QStringLiteral("installed"), nothing,
         [this] {
             // The button and the client's own record of installed packages are checked together,
             // since the later steps depend on both.
             return shows(detailButton(), OpenButton) && BaseCard::isInstalledPackage(kPaint);
         },
         [this] {
             RightControlWidget *area = detailButton();
             return area ? QStringLiteral("button page %1, type %2").arg(area->currentStatus()).arg(area->buttonTypes())
                         : QStringLiteral("no detail page");
         }},

        {QStringLiteral("open"),
         [this, click](QString &why) { return click(detailButton()->pushButton(), why, "Open button"); },
         [this] {
             // The object path holds the application id in escaped form, where "org.prism.paint"
             // becomes "org_2eprism_2epaint". The full id would not be found in it, so a piece
             // without dots is searched for.
             for (const StandinCall &call : m_launcher.calls(QStringLiteral("Launch"))) {
                 if (call.path.contains(QLatin1String("prism")))
                     return true;
             }
             return false;
         },
         [this] { return QStringLiteral("%1 launches recorded").arg(m_launcher.calls(QStringLiteral("Launch")).size()); }},

        {QStringLiteral("updates-page"),
         [](QString &) {
             PageRequests::openPage(QStringLiteral("tab/update"), PageNotKept);
             return true;
         },
         [updatesRow] { return updatesRow() && shows(updatesRow()->rightControlWidget(), UpdateButton); }, url},

        {QStringLiteral("updating"),
         [updatesRow, updateButton, click](QString &why) {
             // If the row has gone, the helper returns null and the click reports the missing
             // button.
             return click(updateButton(updatesRow()), why, "Update button");
         },
         [updateSent, updatesRow] {
             // A quick update may take the row off the page between two polls, so a vanished row
             // counts as well as one that shows progress. The recorded call keeps a row that
             // vanished for other reasons from passing.
             return updateSent() && (!updatesRow() || updatesRow()->rightControlWidget()->currentStatus() != ButtonPage);
         },
         url},

        {QStringLiteral("updated"), nothing,
         [this, updateSent, updatesRow] {
             // The daemon stand-in's store version, installed.
             return updateSent() && current<AppUpdatePage>() && !updatesRow()
                 && CSingleton<DBussMessageStorer>::getInstace()->getLocalPackageVersionMapValue(kNotes)
                 == QLatin1String("2.8.0");
         },
         url},

        {QStringLiteral("installed-page"),
         [](QString &) {
             PageRequests::openPage(QStringLiteral("tab/manager"), PageNotKept);
             return true;
         },
         [managerRow] { return managerRow() && shows(managerRow()->rightControlWidget(), UninstallButton); }, url},

        {QStringLiteral("uninstalled"),
         [managerRow, click](QString &why) {
             return click(managerRow() ? managerRow()->rightControlWidget()->pushButton() : nullptr, why,
                          "Uninstall button");
         },
         [this, managerRow] {
             // Requires the whole chain: the hook ran, the daemon was asked, the package is no
             // longer recorded as installed, and the row stays on the page in its removed state.
             return QFile::exists(m_hookMark) && !m_daemon->calls(QStringLiteral("RemovePackage")).isEmpty()
                 && !BaseCard::isInstalledPackage(kPaint) && managerRow()
                 && shows(managerRow()->rightControlWidget(), RemovedButton);
         },
         [this] {
             return QStringLiteral("hook ran %1, %2 removals asked")
                 .arg(QFile::exists(m_hookMark))
                 .arg(m_daemon->calls(QStringLiteral("RemovePackage")).size());
         }},

        {QStringLiteral("update-notice"),
         [this](QString &why) {
             // A new day for the plug-in's one notice a day; then the daemon's own check.
             sessionClock() = sessionClock().addDays(1);
             // Emptied so that only a notice found by this step can supply the command.
             m_noticeCommand.clear();
             // Must be read before the check is sent; a notice that arrived in between would
             // otherwise be counted as an old one.
             m_noticesBefore = int(m_notifications.calls(QStringLiteral("Notify")).size());
             const QDBusMessage check = QDBusMessage::createMethodCall(
                 QStringLiteral("com.home.wareloft.daemon"), QStringLiteral("/wareloft"),
                 QStringLiteral("com.home.wareloft.daemon.interface"), QStringLiteral("CheckAppUpgrade"));
             // send() only queues the message and does not wait for an answer. False means that it
             // could not be sent at all, while the effect of the check is awaited in the step's
             // condition.
             if (!QDBusConnection::systemBus().send(check)) {
                 why = QDBusConnection::systemBus().lastError().message();
                 return false;
             }
             return true;
         },
         [this] {
             const QList<StandinCall> notices = m_notifications.calls(QStringLiteral("Notify"));
             // With one notice recorded before, the condition waits for a second.
             if (notices.size() <= m_noticesBefore)
                 return false;
             const Notice notice = Notice::of(notices.constLast());
             // The condition also stores its finding: the command from the hint is what
             // "view-updates" runs.
             m_noticeCommand = notice.hints.value(QStringLiteral("x-orvane-action-show_detail")).toString();
             return notice.actions.contains(QStringLiteral("show_detail")) && !m_noticeCommand.isEmpty();
         },
         url},

        {QStringLiteral("view-updates"),
         [this](QString &why) {
             // The user picks "View" on the latest notice: the service numbers
             // its notices 1, 2, ... from its reset.
             const int id = int(m_notifications.calls(QStringLiteral("Notify")).size());
             if (!m_notifications.configure(QStringLiteral("invokeAction"),
                                            QStringLiteral(R"({"id":%1,"action":"show_detail"})").arg(id))) {
                 why = m_notifications.lastError();
                 return false;
             }
             // The command is the client program alone, comma-separated, never a shell.
             QStringList argv = m_noticeCommand.split(QLatin1Char(','));
             if (argv.value(0) != kClientProgram) {
                 why = QStringLiteral("the notice runs %1, not the client").arg(argv.value(0));
                 return false;
             }
             // The first part was only compared with the expected name. The program started is the
             // one given by WARELOFT_CLIENT_PROGRAM, and the remaining parts are its arguments.
             argv.removeFirst();
             // The second client's output goes to the test's own output, where it helps to explain
             // a failure.
             m_secondStart.setProcessChannelMode(QProcess::ForwardedChannels);
             m_secondStart.start(QStringLiteral(WARELOFT_CLIENT_PROGRAM), argv);
             return true;
         },
         [this] {
             // The window was on "tab/manager" before this step, so arriving at "tab/update" shows
             // that the link was handed over. The second start must also have ended by itself with
             // exit code 0.
             return m_secondStart.state() == QProcess::NotRunning && m_secondStart.exitStatus() == QProcess::NormalExit
                 && m_secondStart.exitCode() == 0 && currentUrl() == QLatin1String("tab/update")
                 && current<AppUpdatePage>() && current<AppUpdatePage>()->isVisible();
         },
         [this, url] {
             return url() + QStringLiteral(", second start state %1 exit %2, error %3")
                                .arg(m_secondStart.state())
                                .arg(m_secondStart.exitCode())
                                .arg(m_secondStart.errorString());
         }},
    };
}

// Takes each step, waits for its state and stops at the first failure, because later steps would
// start from a state that was never reached.
void TestJourney::journey()
{
    int number = 0;
    for (const Step &step : steps()) {
        ++number;
        QString why;
        QVERIFY2(step.action(why), qPrintable(step.name + QStringLiteral(": ") + why));
        // And the window drawn again after a page change.
        const bool reached =
            QTest::qWaitFor([this, &step] { return step.reached() && m_window->updatesEnabled(); }, kStepWaitMs);
        // Saved before the result is checked, so that a failed step leaves a picture too. The
        // return value is not looked at: a missing picture does not fail the journey.
        savePicture(number, step.name);
        QVERIFY2(reached, qPrintable(step.name + QStringLiteral(" not reached: ") + step.state()));
    }
}

int main(int argc, char *argv[])
{
    return WindowFixture::runWindowTest<TestJourney>(argc, argv);
}

#include "tst_journey.moc"
