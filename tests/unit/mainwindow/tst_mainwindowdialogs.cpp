#include "windowfixture.h"
#include "queuedspy.h"
#include "widgetpictures.h"

#include "app/wareloftappliction.h"
#include "common/csingleton.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "config/config.h"
#include "controls/animationtips.h"
#include "controls/customtoolbutton.h"
#include "controls/configureinstalldialog.h"
#include "controls/featuredapplicationwidget.h"
#include "controls/applicationtextlabel.h"
#include "controls/feedback/feedbackdialog.h"
#include "controls/inapplinks.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "mainwindow/downloadmanager.h"
#include "mainwindow/downloadmanagerwidget.h"
#include "mainwindow/clientupdateoffer.h"
#include "mainwindow/enginehandover.h"
#include "mainwindow/focusupdatedialog.h"
#include "mainwindow/leftnavigationbar.h"
#include "mainwindow/scrollingsearchlineedit.h"
#include "mainwindow/updatedialog.h"
#include "mainwindow/wineinstalldialog.h"
#include "mainwindow/wareloftmainwindow.h"
#include "routing/urlmanager.h"
#include "services/account/accountmanager.h"
#include "services/account/accountproxy.h"
#include "services/cservicesinterfaceex.h"

#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/daboutdialog.h>
#include <rvk/widget/ddialog.h>
#include <rvk/widget/dsettingsdialog.h>
#include <rvk/widget/dstyle.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSequentialAnimationGroup>
#include <QThreadPool>
#include <QtTest>

// The main window's menu and window-wide dialogs, with the window started
// against the stand-ins: the menu's entries, feedback and the login, the
// download list's place, the install notices, the delivery address, the
// package configuration dialog, the applications-that-open window, the new
// download tip, the old web cache and the engine hand-over.
class TestMainwindowDialogs : public QObject
{
    Q_OBJECT
public:
    explicit TestMainwindowDialogs(QTemporaryDir &home)
        : m_home(home)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void menuEntriesInOrder();
    void optionButtonOpensTheMenu();
    void helpAndAboutAreTheApplications();
    void feedbackLoggedOutAsksForLogin();
    void feedbackLoggedInShowsTheDialog();

    void downloadListPosition_data();
    void downloadListPosition();
    void downloadListUnderTheIndicator_data();
    void downloadListUnderTheIndicator();
    void deleteConfirmationAnswersTheList();
    void focusElsewhereHidesThePopups();

    void diskSpaceNoticeOverTheSettingsDialog();
    void disallowNoticesOneAtATime();

    void deliveryAddress_data();
    void deliveryAddress();
    void olderDeliveryReplyIsIgnored();

    void webCacheSkipsEmptyLocations();

    void configureInstallDialogTakesEveryMessage();
    void featuredWindowPerRequest();
    void newDownloadTip();

    void engineButtonReachesTheTool();
    void engineInstallsOnceItsPageHasLoaded();

    void checkForUpdatesShowsTheSelfUpdateDialog();

private:
    // Finds a title bar menu entry by its exact text, or gives null when none matches.
    QAction *action(const QString &text) const;
    // Sets the state in the account manager directly, without a login at any server.
    void setLoginState(StoreService::LoginState state);

    QTemporaryDir &m_home;
    StoreServerControl m_server;
    StandinControl *m_daemon = nullptr;
    // Stands for the engine's tool on the session bus; a child of this object, so it needs no
    // delete.
    StandinControl *m_tool = nullptr;
    WareLoftMainwindow *m_window = nullptr;
    // Addresses the window wanted to open on the desktop, in order; filled by the opener set in
    // initTestCase(). Slots clear it before they count.
    QList<QUrl> m_opened;
    // Pages the engine hand-over wanted to open, recorded in place of opening them.
    QStringList m_pages;
};

void TestMainwindowDialogs::initTestCase()
{
    QString why;
    QVERIFY2(WindowFixture::stageWithDaemon(m_home, m_server, this, m_daemon, why), qPrintable(why));
    // The tool's control is set up before the window, so that the service name the hand-over calls
    // is already staged when the window starts.
    m_tool = new StandinControl(QString::fromLatin1(EngineHandOver::kService), QDBusConnection::sessionBus(), this);
    QVERIFY2(m_tool->reset(), qPrintable(m_tool->lastError()));
    // Never a browser: what would be opened is recorded.
    InAppLinks::setDesktopOpener([this](const QUrl &url) {
        m_opened.append(url);
        return true;
    });
    m_window = new WareLoftMainwindow;
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(m_window);
    // Connected before show(), so no emission is lost. wait() itself needs the signal to come
    // while the event loop runs.
    QSignalSpy initialized(m_window, &WareLoftMainwindow::mainWindowInitialized);
    m_window->show();
    QVERIFY(initialized.wait(15000));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->loadingState(), StoreService::LoadSuccess, 10000);
}

void TestMainwindowDialogs::cleanupTestCase()
{
    // The opener captures this object, so it is taken out before the object goes.
    InAppLinks::setDesktopOpener(nullptr);
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(nullptr);
    delete m_window;
    Utils::setBAppIsFinished(false);
}

QAction *TestMainwindowDialogs::action(const QString &text) const
{
    for (QAction *entry : m_window->titleBarMenu()->actions()) {
        if (entry->text() == text)
            return entry;
    }
    // Callers trigger the result without a check, so the text they pass has to match a menu entry
    // letter for letter.
    return nullptr;
}

void TestMainwindowDialogs::setLoginState(StoreService::LoginState state)
{
    AccountManager *manager = AccountProxy::instance()->manager();
    // The manager works on a thread of its own, so the state is set there. The blocking connection
    // returns only after the lambda has run, and the next line of a slot already meets the new
    // state. Called from the manager's own thread it would deadlock.
    QMetaObject::invokeMethod(
        manager, [manager, state] { manager->setLoginState(state); }, Qt::BlockingQueuedConnection);
}

void TestMainwindowDialogs::menuEntriesInOrder()
{
    QMenu *menu = m_window->titleBarMenu();
    QCOMPARE(menu->accessibleName(), QStringLiteral("MainWindowMainMenu"));
    QStringList texts;
    // Separators are written as a dash, so the comparison also fixes where the groups begin and
    // end.
    for (const QAction *entry : menu->actions())
        texts.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
    QCOMPARE(texts, (QStringList{"Settings", "-", "Help", "Feedback", "About", "-", "App Delivery",
                                 "Check for updates"}));
    // One entry of this text only, since action() returns the first match.
    QCOMPARE(texts.count(QStringLiteral("Feedback")), 1);
    QCOMPARE(menu->font().pixelSize(), 14);
}

void TestMainwindowDialogs::optionButtonOpensTheMenu()
{
    QMenu *menu = m_window->titleBarMenu();
    QAbstractButton *button = m_window->optionButton();
    QVERIFY(button);
    button->click();
    // popup(), not a nested loop: the click returned with the menu open.
    QTRY_VERIFY(menu->isVisible());
    const QPoint corner = button->mapToGlobal(QPoint(0, button->height() - 1));
    // Passes when the menu covers the button's lower left corner, or when it starts no further
    // right than that corner. A menu pushed to the left to fit the screen is therefore accepted.
    QVERIFY(menu->geometry().contains(corner) || menu->pos().x() <= corner.x());
    QVERIFY(WidgetPictures::saveInBothPalettes(menu, QStringLiteral("mainwindow-menu")));
    menu->hide();
}

void TestMainwindowDialogs::helpAndAboutAreTheApplications()
{
    int helped = 0;
    WareLoftMainwindow::setHelpHandler([&helped] { ++helped; });
    action(QStringLiteral("Help"))->trigger();
    // Taken out before the comparison: a failing QCOMPARE returns at once, and the handler would
    // keep a reference to a local counter that no longer exists.
    WareLoftMainwindow::setHelpHandler(nullptr);
    QCOMPARE(helped, 1);

    auto *app = static_cast<WareloftAppliction *>(qApp);
    // The dialog is made on demand, so nothing before this slot may trigger About.
    QVERIFY(!app->aboutDialog());
    action(QStringLiteral("About"))->trigger();
    Rvk::Widget::DAboutDialog *about = app->aboutDialog();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QCOMPARE(about->productName(), app->productName());
    QVERIFY(WidgetPictures::saveInBothPalettes(about, QStringLiteral("mainwindow-about")));
    about->hide();
}

void TestMainwindowDialogs::feedbackLoggedOutAsksForLogin()
{
    setLoginState(StoreService::LoggedOut);
    QSignalSpy login(AccountProxy::instance(), &AccountProxy::sig_login);
    action(QStringLiteral("Feedback"))->trigger();
    QCOMPARE(login.size(), 1);
    // A null instance and a hidden one both pass, because only a visible dialog would be wrong
    // here.
    FeedBackDialog *dialog = CSingleton<FeedBackDialog>::existingInstance();
    QVERIFY(!dialog || !dialog->isVisible());
    // The client's own record is still empty, as a click without a login does not fetch it. The
    // next slot fills it, so the two cannot change places.
    QVERIFY(m_window->ownRecord().package_name.isEmpty());
}

void TestMainwindowDialogs::feedbackLoggedInShowsTheDialog()
{
    setLoginState(StoreService::LoggedIn);
    QSignalSpy login(AccountProxy::instance(), &AccountProxy::sig_login);
    action(QStringLiteral("Feedback"))->trigger();
    // Put back right after the click and before the checks, so that a failing check does not leave
    // the later slots logged in.
    setLoginState(StoreService::LoggedOut);
    QCOMPARE(login.size(), 0);
    FeedBackDialog *dialog = CSingleton<FeedBackDialog>::existingInstance();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->parentWidget(), m_window);
    QCOMPARE(dialog->subjectLabel()->text(), QStringLiteral("Feedback on Ware Loft"));
    // Plain text keeps markup characters in an application's name from being interpreted by the
    // label.
    QCOMPARE(dialog->subjectLabel()->textFormat(), Qt::PlainText);
    // Filled by this click; it was empty after the logged-out one.
    const StoreService::_AppBriefInfo own = m_window->ownRecord();
    QCOMPARE(own.appid, 1000005);
    QCOMPARE(own.package_name, QStringLiteral("orvane-ware-loft:1"));
    QCOMPARE(own.package_version, QStringLiteral("9.0.2-1"));
    QCOMPARE(dialog->appInfo().name, QStringLiteral("Ware Loft"));
    QVERIFY(WidgetPictures::saveInBothPalettes(dialog, QStringLiteral("feedbackdialog")));
    dialog->hide();
}

void TestMainwindowDialogs::downloadListPosition_data()
{
    QTest::addColumn<QRect>("indicator");
    QTest::addColumn<int>("availableBottom");
    // The list is centred on the indicator: 500 + 38 / 2 - 288 / 2 = 375. Below, it starts 3
    // pixels under the indicator: 10 + 38 + 3 = 51.
    QTest::addColumn<QPoint>("expected");
    // A 38 x 38 indicator and the 288 x 385 list.
    QTest::newRow("room below") << QRect(500, 10, 38, 38) << 1079 << QPoint(375, 51);
    // The list would end at 51 + 385 = 436, and reaching the available bottom exactly still counts
    // as room.
    QTest::newRow("exactly enough below") << QRect(500, 10, 38, 38) << 436 << QPoint(375, 51);
    // With 435 the same list no longer fits and goes 3 pixels above the indicator: 10 - 3 - 385 =
    // -378. The result is not held back at the screen's top edge.
    QTest::newRow("one pixel short opens above") << QRect(500, 10, 38, 38) << 435 << QPoint(375, -378);
    // Below, it would end at 600 + 38 + 3 + 385 = 1026, past 767. Above, it starts at 600 - 3 -
    // 385 = 212.
    QTest::newRow("near the bottom opens above") << QRect(500, 600, 38, 38) << 767 << QPoint(375, 212);
    // 39 / 2 is 19 in integer division, the same as 38 / 2, so x stays 375.
    QTest::newRow("odd widths halve down") << QRect(500, 10, 39, 38) << 1079 << QPoint(375, 51);
}

void TestMainwindowDialogs::downloadListPosition()
{
    QFETCH(QRect, indicator);
    QFETCH(int, availableBottom);
    QFETCH(QPoint, expected);
    // The calculation is static and gets all its input as arguments, so these rows depend on
    // neither the screen nor the window's place.
    QCOMPARE(WareLoftMainwindow::downloadListPosition(indicator, QSize(288, 385), availableBottom), expected);
}

void TestMainwindowDialogs::downloadListUnderTheIndicator_data()
{
    QTest::addColumn<int>("windowTop");
    QTest::addColumn<bool>("below");
    QTest::newRow("window at the top") << 0 << true;
    // A 385 pixel list below would end past 400 + 3 + 385 = 788 even before the indicator's own
    // height is added, so this row needs a screen whose usable area ends before the list would.
    QTest::newRow("window near the bottom") << 400 << false;
}

void TestMainwindowDialogs::downloadListUnderTheIndicator()
{
    QFETCH(int, windowTop);
    QFETCH(bool, below);
    m_window->move(0, windowTop);
    // The window system may carry out a move later, and the indicator's global position is right
    // only after it.
    QTRY_COMPARE(m_window->pos().y(), windowTop);
    DownloadManagerWidget *indicator = m_window->downloadIndicator();
    // The signal is emitted directly, so no pointer has to hit the indicator.
    Q_EMIT indicator->clicked();
    QWidget *list = m_window->downloadListDialog();
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible());
    // The list is placed in screen coordinates, so the indicator's corner is mapped to them.
    const QPoint top = indicator->mapToGlobal(QPoint(0, 0));
    // The same rule as in downloadListPosition(), with the real sizes: both halves are rounded
    // down separately.
    QCOMPARE(list->x(), top.x() + indicator->width() / 2 - list->width() / 2);
    if (below)
        QCOMPARE(list->y(), top.y() + indicator->height() + 3);
    else
        QCOMPARE(list->y(), top.y() - 3 - list->height());
    list->hide();
    // Later slots find the window at the top again.
    m_window->move(0, 0);
}

void TestMainwindowDialogs::focusElsewhereHidesThePopups()
{
    QSignalSpy hidden(m_window, &WareLoftMainwindow::sig_hideDownloadManagerDialog);
    m_window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), m_window);
    // While the application's own window is active, the check must hide nothing.
    m_window->toggleChildrenDialogVisible();
    QCOMPARE(hidden.size(), 0);

    // Another program's window, as far as this one can tell.
    QWidget elsewhere;
    // The widget has no parent, so it is not one of the main window's children although it belongs
    // to the same process.
    elsewhere.resize(200, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &elsewhere);
    // What the activation itself brought is over.
    QCoreApplication::processEvents();
    // Changing the active window may already have hidden the popups once. Clearing here leaves
    // only what the hook below causes.
    hidden.clear();
    QSignalSpy recommend(m_window, &WareLoftMainwindow::sig_hideSearchRecommendDialog);
    QSignalSpy completion(m_window, &WareLoftMainwindow::sig_hideSearchCompleteDialog);
    // The event hook queues it on a focus-out.
    QFocusEvent out(QEvent::FocusOut);
    // The hook is called by hand with a focus-out event. The count is still 0 right afterwards
    // because the hiding is queued, and becomes 1 once the event loop runs.
    m_window->slot_appNotify(m_window->searchBox(), &out);
    QCOMPARE(hidden.size(), 0);
    QTRY_COMPARE(hidden.size(), 1);
    // Both search popups are hidden by the same check as the download list, each once.
    QCOMPARE(recommend.size(), 1);
    QCOMPARE(completion.size(), 1);
    elsewhere.hide();
    // Gives the activation back, since later slots place their notices by the active window.
    m_window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), m_window);
}

// Runs before focusElsewhereHidesThePopups() although it is defined after it: the declarations set
// the order. The request comes from the download list, while the dialog belongs to the window.
void TestMainwindowDialogs::deleteConfirmationAnswersTheList()
{
    DownLoadManager *list = DownLoadManager::getInstance(nullptr);
    QVERIFY(!m_window->deleteDownloadDialog());
    list->onShowChooseDialog(QStringLiteral("nowhere:1"));
    Rvk::Widget::DDialog *dialog = m_window->deleteDownloadDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->parentWidget(), m_window);
    QCOMPARE(dialog->message(), QStringLiteral("Are you sure you want to delete this task?"));
    QCOMPARE(dialog->buttonCount(), 2);
    QCOMPARE(dialog->getButton(0)->text(), QStringLiteral("Cancel"));
    QCOMPARE(dialog->getButton(1)->text(), QStringLiteral("Delete"));
    // Equal limits mean that the user cannot resize the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(WidgetPictures::saveInBothPalettes(dialog, QStringLiteral("deletedownloaddialog")));
    // Button 0 is Cancel, so the dialog closes without the deletion being confirmed.
    dialog->getButton(0)->click();
    QVERIFY(!dialog->isVisible());
    // Reused for the next task.
    list->onShowChooseDialog(QStringLiteral("nowhere:1"));
    // The same object comes back, so anything set in it for one task has to be set anew for the
    // next.
    QCOMPARE(m_window->deleteDownloadDialog(), dialog);
    dialog->close();
}

void TestMainwindowDialogs::diskSpaceNoticeOverTheSettingsDialog()
{
    action(QStringLiteral("Settings"))->trigger();
    Rvk::Widget::DSettingsDialog *settings = m_window->settingsDialog();
    QVERIFY(settings);
    QVERIFY(settings->isVisible());
    // boundedTo() takes the smaller width and the smaller height, so the equality holds only if
    // the dialog's maximum exceeds the window in neither. A maximum of 1300 x 700 in a 1264 x 800
    // window would give 1264 x 700 and fail.
    QCOMPARE(settings->maximumSize().boundedTo(m_window->size()), settings->maximumSize());
    // The notice takes its parent from the active window, so the settings dialog has to be active
    // before the signal is sent.
    settings->activateWindow();
    // Not only shared with the window: the settings dialog itself.
    QTRY_COMPARE(QApplication::activeWindow(), settings);
    Q_EMIT SignalManagerSingleton::getInstance()->sigOutDiskspace();
    Rvk::Widget::DDialog *notice = m_window->disallowInstallDialog();
    QVERIFY(notice);
    // With the settings dialog as parent the notice stays above it; as a child of the main window
    // it could end up behind.
    QCOMPARE(notice->parentWidget(), settings);
    // Having a parent must not embed the notice in the settings dialog: it remains a window of its
    // own.
    QVERIFY(notice->isWindow());
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->message(), QStringLiteral("Unable to install apps: insufficient disk space"));
    QVERIFY(WidgetPictures::saveInBothPalettes(notice, QStringLiteral("diskspacenotice")));
    QVERIFY(WidgetPictures::saveInBothPalettes(settings, QStringLiteral("mainwindow-settingsdialog")));
    notice->hide();
    settings->hide();
    // The second Settings shows the same dialog.
    action(QStringLiteral("Settings"))->trigger();
    QCOMPARE(m_window->settingsDialog(), settings);
    settings->hide();
}

void TestMainwindowDialogs::disallowNoticesOneAtATime()
{
    // Makes the main window the active one, as the parent checked below depends on it.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    Q_EMIT hub->sigDisallowInstall();
    // QPointer turns null when its dialog is destroyed, which is how the replacement of the first
    // notice is seen further down.
    QPointer<Rvk::Widget::DDialog> first = m_window->disallowInstallDialog();
    QVERIFY(first);
    QCOMPARE(first->parentWidget(), m_window);
    QCOMPARE(first->message(), QStringLiteral("Installing apps from Ware Loft is set to be disabled on your device. "
                                              "Please contact the Administrator."));
    QCOMPARE(first->buttonCount(), 1);
    QCOMPARE(first->getButton(0)->text(), QStringLiteral("OK"));
    QVERIFY(WidgetPictures::saveInBothPalettes(first, QStringLiteral("disallowinstallnotice")));

    Q_EMIT hub->sigDisallowInstall();
    QPointer<Rvk::Widget::DDialog> second = m_window->disallowInstallDialog();
    QVERIFY(second && second != first);
    QVERIFY(second->isVisible());
    // By the time the second notice is up, the first is at least hidden, if not already gone.
    QVERIFY(!first || !first->isVisible());
    // Its deletion may need a turn of the event loop, so this is polled.
    QTRY_VERIFY(first.isNull());
    int shown = 0;
    // Other dialogs are children of the window as well, so only visible ones with this message are
    // counted.
    for (const Rvk::Widget::DDialog *dialog : m_window->findChildren<Rvk::Widget::DDialog *>()) {
        if (dialog->isVisible() && dialog->message() == second->message())
            ++shown;
    }
    QCOMPARE(shown, 1);
    second->hide();
}

void TestMainwindowDialogs::deliveryAddress_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");
    // Read from the configuration, so the rows hold for whichever portal is set. A link is opened
    // as it is only when it is a valid http or https address with a host; each row from the empty
    // one on misses part of that and falls back to the portal.
    const QString portal = Config::getWareloftDevAddress();
    QTest::newRow("https opened as is") << "https://x/y" << "https://x/y";
    QTest::newRow("http opened as is") << "http://delivery.example/submit?from=client"
                                       << "http://delivery.example/submit?from=client";
    QTest::newRow("empty gives the portal") << "" << portal;
    QTest::newRow("file address") << "file:///etc/passwd" << portal;
    QTest::newRow("script address") << "javascript:alert(1)" << portal;
    QTest::newRow("option") << "-option" << portal;
    // A space is not allowed in a host name, so the address is invalid although its scheme is
    // accepted.
    QTest::newRow("malformed") << "http://exa mple.com/" << portal;
    // The scheme alone is not enough: without a host there is nothing to open.
    QTest::newRow("no host") << "https://" << portal;
}

void TestMainwindowDialogs::deliveryAddress()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    // Removes the answer staged for the row before, so that this row's link is the one served.
    QVERIFY(m_server.reset());
    // The link travels as the datas value of a status 200 reply, so only its content differs
    // between the rows.
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("status"), 200}, {QStringLiteral("datas"), link}}).toJson();
    QVERIFY(m_server.addFault(StoreServerFault::body(QStringLiteral("deliveryAddress"), body)) > 0);
    m_opened.clear();
    action(QStringLiteral("App Delivery"))->trigger();
    // The click returns at once; the answer opens.
    QVERIFY(m_opened.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), 1, 10000);
    QCOMPARE(m_opened.first().toString(), opened);
}

void TestMainwindowDialogs::olderDeliveryReplyIsIgnored()
{
    QVERIFY(m_server.reset());
    const auto body = [](const QString &link) {
        return QJsonDocument(QJsonObject{{QStringLiteral("status"), 200}, {QStringLiteral("datas"), link}}).toJson();
    };
    // The first request gets the old link after 1.5 seconds. times(1) uses this answer up, so the
    // second request falls to the one staged below and is answered at once.
    QVERIFY(m_server.addFault(
                StoreServerFault::body(QStringLiteral("deliveryAddress"), body(QStringLiteral("https://old.example/")))
                    .after(1500)
                    .times(1))
            > 0);
    QVERIFY(m_server.addFault(
                StoreServerFault::body(QStringLiteral("deliveryAddress"), body(QStringLiteral("https://new.example/"))))
            > 0);
    m_opened.clear();
    // Connected before the first click, so that both replies are counted.
    QueuedSpy replies(CSingleton<CServicesInterfaceEx>::getInstace(), &CServicesInterfaceEx::sigReplyAppDeliveryLink);
    action(QStringLiteral("App Delivery"))->trigger();
    // The first request must have reached the server before the second click; otherwise the two
    // could swap answers.
    QVERIFY(m_server.waitForRequests(1, QStringLiteral("deliveryAddress")));
    action(QStringLiteral("App Delivery"))->trigger();
    // Waits for both replies. Checking after the first would pass even if the late old link were
    // opened afterwards.
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, 10000);
    // The signal may be heard before the window's own callback has run, so the callback is waited
    // for too.
    QVERIFY(WindowFixture::settleCatalogue());
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first().toString(), QStringLiteral("https://new.example/"));
}

// Deleting directories is limited to the QtWebEngine directory below an absolute location. The
// returned list names what was removed, so an empty list means nothing was touched.
void TestMainwindowDialogs::webCacheSkipsEmptyLocations()
{
    QTemporaryDir cache;
    QVERIFY(cache.isValid());
    const QString engine = cache.filePath(QStringLiteral("QtWebEngine"));
    QVERIFY(QDir().mkpath(engine + QStringLiteral("/Default")));
    // A second cache that is never passed in; it has to survive.
    QTemporaryDir keep;
    QVERIFY(QDir().mkpath(keep.filePath(QStringLiteral("QtWebEngine"))));

    // Nothing at all for locations that are not known.
    QCOMPARE(WareLoftMainwindow::clearWebEngineCache({QString(), QString()}), QStringList());
    // A relative location would be resolved against the working directory, so it is skipped like
    // an empty one.
    QCOMPARE(WareLoftMainwindow::clearWebEngineCache({QStringLiteral("relative")}), QStringList());
    QVERIFY(QFileInfo::exists(engine));

    // The empty entry is skipped without ending the run, and the valid one after it is still
    // handled. Only the engine's directory goes; the location itself stays.
    QCOMPARE(WareLoftMainwindow::clearWebEngineCache({QString(), cache.path()}), QStringList{engine});
    QVERIFY(!QFileInfo::exists(engine));
    QVERIFY(QFileInfo::exists(cache.path()));
    QVERIFY(QFileInfo::exists(keep.filePath(QStringLiteral("QtWebEngine"))));
}

void TestMainwindowDialogs::configureInstallDialogTakesEveryMessage()
{
    // Builds the JSON text in which the daemon's output arrives, with the line itself under detail
    // and content.
    const auto message = [](const QString &content) {
        return QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("detail"), QJsonObject{{QStringLiteral("content"), content}}}})
                .toJson());
    };
    DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace();
    QVERIFY(!m_window->configureInstallDialog());
    // Ordinary output creates the dialog but does not show it, so lines that come before a
    // question are not lost.
    Q_EMIT hub->aptOutputRead(QStringLiteral("paint:1"), message(QStringLiteral("Unpacking paint")));
    QPointer<ConfigureInstallDialog> dialog = m_window->configureInstallDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), m_window);
    QCOMPARE(dialog->currentPackage(), QStringLiteral("paint:1"));
    QVERIFY(!dialog->isVisible());
    // This content carries a question with its marker lines, and that makes the existing dialog
    // visible.
    Q_EMIT hub->aptOutputRead(QStringLiteral("paint:1"),
                              message(QStringLiteral("Mail name?\n[NewLine...]\n[Showing...]")));
    QCOMPARE(m_window->configureInstallDialog(), dialog.data());
    QVERIFY(dialog->isVisible());
    QVERIFY(WidgetPictures::saveInBothPalettes(dialog, QStringLiteral("mainwindow-configureinstall")));
    dialog->resetUI();
    dialog->hide();
}

void TestMainwindowDialogs::featuredWindowPerRequest()
{
    UrlManager *router = UrlManager::instance();
    // Without applications the window still opens, at its base height of 124.
    Q_EMIT router->sig_openUrlFeaturedApplicationWidget({}, {});
    QPointer<FeaturedApplicationWidget> first = m_window->featuredApplicationWidget();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->parentWidget(), m_window);
    QCOMPARE(first->height(), 124);

    StoreService::_AppBriefInfo app;
    app.name = QStringLiteral("Paint");
    app.package_name = QStringLiteral("paint:1");
    const QStringList parameters{QStringLiteral("--"), QStringLiteral("https://example.org/a.png")};
    Q_EMIT router->sig_openUrlFeaturedApplicationWidget({app}, parameters);
    QPointer<FeaturedApplicationWidget> second = m_window->featuredApplicationWidget();
    // Each request builds a new window in place of refilling the open one.
    QVERIFY(second && second != first);
    // One application adds 70 pixels to the empty window: 124 + 70 = 194.
    QCOMPARE(second->height(), 194);
    QCOMPARE(second->openParameters(), parameters);
    // The replaced window is destroyed once the event loop runs, not necessarily within the
    // signal.
    QTRY_VERIFY(first.isNull());
    QVERIFY(WidgetPictures::saveInBothPalettes(second, QStringLiteral("mainwindow-featuredapplications")));
    // Also a closed one goes with the next request.
    second->close();
    Q_EMIT router->sig_openUrlFeaturedApplicationWidget({}, {});
    QTRY_VERIFY(second.isNull());
    m_window->featuredApplicationWidget()->close();
}

void TestMainwindowDialogs::newDownloadTip()
{
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    StoreService::_AppBriefInfo app;
    app.package_name = QStringLiteral("paint:1");
    Q_EMIT hub->newAppDownload(app, false);
    // The window's handler is called through the event queue. Delivering its queued calls first
    // gives the handler its chance, so the missing tip is a real result and not just an early
    // look.
    QCoreApplication::sendPostedEvents(m_window, QEvent::MetaCall);
    QVERIFY(!m_window->newDownloadTip());
    Q_EMIT hub->newAppDownload(app, true);
    QTRY_VERIFY(m_window->newDownloadTip());
    AnimationTips *tip = m_window->newDownloadTip();
    QCOMPARE(tip->text(), QStringLiteral("Added to the downloading list"));
    QCOMPARE(tip->parentWidget(), m_window);
    QCOMPARE(tip->sequence()->state(), QAbstractAnimation::Running);
    // Moves the animation to 600 ms, so the picture shows the same stage on each run.
    tip->sequence()->setCurrentTime(600);
    QVERIFY(WidgetPictures::saveInBothPalettes(tip, QStringLiteral("newdownloadtip")));
    // Ends the animation here, so the tip does not play on into the next slot.
    tip->stopAnimation();
}

void TestMainwindowDialogs::engineButtonReachesTheTool()
{
    EngineHandOver *handOver = m_window->engineHandOver();
    QVERIFY(handOver);
    QVERIFY(m_tool->reset());
    StoreService::_EnjoyWineInfo info;
    info.displayEnjoyWineButton = true;
    info.enjoyWineVersion = QStringLiteral("1.0.0");
    info.appBriefInfo.package_name = QStringLiteral("vexa-engine:1");
    info.appBriefInfo.name = QStringLiteral("Marrowfin VEXA");
    // Gives the engine a local package size, as a package on this machine has. The entry is taken
    // out at the end, because the storer is shared by the whole process.
    CSingleton<DBussMessageStorer>::getInstace()->addLocalPackageSizeMapItem(info.appBriefInfo.package_name,
                                                                            QStringLiteral("2048"));
    QSignalSpy done(handOver, &EngineHandOver::handOverDone);
    Q_EMIT m_window->leftNavigationBar()->sig_clickEnjoyWineButton(info);
    // The outcome may already have come during the emit above, and wait() reacts only to later
    // signals, so the count is looked at first.
    QVERIFY(done.size() == 1 || done.wait(5000));
    QCOMPARE(done.first().at(0).value<EngineHandOver::Outcome>(), EngineHandOver::MainWindowShown);
    QVERIFY(m_tool->waitForCall(QStringLiteral("showMainWindow")));
    CSingleton<DBussMessageStorer>::getInstace()->removeLocalPackgeSizeMapItem(info.appBriefInfo.package_name);
}

void TestMainwindowDialogs::engineInstallsOnceItsPageHasLoaded()
{
    EngineHandOver *handOver = m_window->engineHandOver();
    // The opener only records the address. No page is loaded, so the slot itself sends the
    // router's signals for the page change and the finished load.
    handOver->setPageOpener([this](const QString &address) { m_pages.append(address); });
    StoreService::_EnjoyWineInfo info;
    info.displayEnjoyWineButton = true;
    info.enjoyWineVersion = QStringLiteral("1.0.0");
    info.appBriefInfo.package_name = QStringLiteral("vexa-engine:1");
    info.appBriefInfo.name = QStringLiteral("Marrowfin VEXA");
    info.appBriefInfo.uri = QStringLiteral("tab/appDetail?id=vexa");
    StoreService::_AppBriefInfo app;
    app.name = QStringLiteral("Notepad Plus");
    app.appType = 2;
    app.appid = 305;
    app.id = QStringLiteral("app-305");

    // Not installed: offered; its OK opens the engine's page.
    handOver->openOrvaneTesseldock(info, app, false);
    QVERIFY(handOver->dialog() && handOver->dialog()->isVisible());
    // The dialog's signal is sent with index 1, the install button; the offer acts on it as on a
    // click.
    Q_EMIT handOver->dialog()->buttonClicked(1, QStringLiteral("Install"));
    QCOMPARE(m_pages, QStringList{info.appBriefInfo.uri});
    handOver->dialog()->hide();
    // The search box names the engine once its page shows.
    Q_EMIT UrlManager::instance()->sig_pageChanged(info.appBriefInfo.uri);
    QCOMPARE(m_window->searchBox()->scrollingLabel()->displayText(), info.appBriefInfo.name);

    // Listens for the same signal that brings up the new download tip, to see that the install
    // announces itself once.
    QSignalSpy flashed(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::newAppDownload);
    Q_EMIT UrlManager::instance()->sig_pageLoadSuccess();
    // The install waits for the page to finish loading: OK only opened the page, and
    // sig_pageLoadSuccess() sets off the daemon call.
    QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage"), 10000));
    QCOMPARE(flashed.size(), 1);
    QCOMPARE(flashed.first().at(0).value<StoreService::AppBriefInfo>().package_name, info.appBriefInfo.package_name);
    // Once: a later page load installs nothing more.
    const int installs = int(m_daemon->calls(QStringLiteral("IntallPackage")).size());
    Q_EMIT UrlManager::instance()->sig_pageLoadSuccess();
    QCoreApplication::processEvents();
    QCOMPARE(int(m_daemon->calls(QStringLiteral("IntallPackage")).size()), installs);
    // The application the user wanted to open is still remembered after the engine's install was
    // requested.
    QCOMPARE(handOver->pendingApplication().id, app.id);
}

void TestMainwindowDialogs::checkForUpdatesShowsTheSelfUpdateDialog()
{
    // The entry is kept in a variable, as its icon is checked again after the dialog.
    QAction *check = action(QStringLiteral("Check for updates"));
    check->trigger();
    UpdateDialog *dialog = m_window->updateOffer()->updateDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->parentWidget(), m_window);
    QCOMPARE(dialog->size(), ClientUpdateOffer::kDialogSize);
    dialog->hide();
    // A newer version marks the entry.
    QVERIFY(check->icon().isNull());
    // The notice is emitted by hand, so the mark is tested without a newer version on the server.
    // It follows the last value: true sets the icon, false removes it.
    Q_EMIT m_window->updateOffer()->newVersionNotice(true);
    QVERIFY(!check->icon().isNull());
    Q_EMIT m_window->updateOffer()->newVersionNotice(false);
    QVERIFY(check->icon().isNull());
}

// Only the type is named, because the fixture supplies the home directory the constructor asks
// for.
int main(int argc, char *argv[])
{
    return WindowFixture::runWindowTest<TestMainwindowDialogs>(argc, argv);
}

#include "tst_mainwindowdialogs.moc"
