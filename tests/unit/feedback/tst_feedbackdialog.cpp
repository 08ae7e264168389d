// The feedback dialog, offscreen, between private buses with the package
// daemon's stand-in and against the store-server stand-in: what a submit
// posts, the bubbles, Submit while a submit runs, and the log archive a
// consented feedback sends after the daemon has written its hardware files.
#include "httpfetch.h"
#include "stagedserver.h"
#include "standincontrol.h"
#include "widgetpictures.h"

#include "common/csingleton.h"
#include "common/systempaths.h"
#include "controls/applicationtextlabel.h"
#include "controls/arrowrectangle.h"
#include "controls/bordercommentedittext.h"
#include "controls/custompushbutton.h"
#include "controls/feedback/feedbackcombox.h"
#include "controls/feedback/feedbackdetailitems.h"
#include "controls/feedback/feedbackdialog.h"
#include "controls/feedback/imageuploadcontrolwidget.h"
#include "controls/feedback/imageuploadwidget.h"
#include "controls/feedback/qrcodelabels.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "services/cwareloftfeedbackandreminderinterface.h"
#include "services/cwareloftuploadfilesmanager.h"
#include "services/requestheaders.h"

#include <rvk/widget/dmessagemanager.h>

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWaitMs = 20000;
// Route names serve both to plant faults and to count requests. uploadInfo is counted for each
// upload attempt, uploadTarget for each archive that gets through.
const QString kSubmit = QStringLiteral("feedbackSubmit");
const QString kUploadInfo = QStringLiteral("uploadInfo");
const QString kUploadTarget = QStringLiteral("uploadTarget");
const QString kSaveHardware = QStringLiteral("saveHardWareInfo");

// The name contains markup on purpose: showing() expects it to appear as plain text, and the
// submit test expects it to be posted unchanged.
StoreService::_AppBriefInfo application()
{
    StoreService::_AppBriefInfo app;
    app.appid = 4711;
    app.name = QStringLiteral("<b>Tessel</b> Draw");
    app.package_name = QStringLiteral("tessel-draw");
    app.package_version = QStringLiteral("2.3.1");
    return app;
}

// Makes a small one-coloured picture. The caller passes steps of 40, giving hues 0, 40, 80, 120
// and 160, so the five files differ in content.
QByteArray png(int hue)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(hue % 360, 160, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before save() can put the PNG into bytes.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Creates the missing folders and replaces an existing file; true only if all bytes were accepted.
// A failed mkpath() shows up as a failed open().
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class TestFeedbackDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void showing();
    void emptyContactShowsItsBubbleAndSendsNothing();
    void validSubmitPostsTheFormKeys_data();
    void validSubmitPostsTheFormKeys();
    void submitStaysDisabledUntilTheReply();
    void failedSubmitShowsTheWarning();
    void replyWithoutIdStartsNoLogTask();
    void logsWaitForTheHardwareFiles();
    void secondFeedbackDoesNotResendTheFirstLogs();
    void noSixthUploadAfterFiveFailures();
    void attachTriedFiveTimes();
    void pictures_data();
    void pictures();

private:
    // Opens the dialog as its openers do and waits for the reasons.
    void open();
    // A reason and a contact: a form that may be sent.
    void fillValid();
    void submit();
    // A valid form sent with consent, and the dialog closed on the reply.
    void sendWithConsent();
    // The server's record of the posted feedback.
    QJsonObject desk();
    // Lets the daemon's hardware report through the hub to the dialog.
    void hardwareFilesSaved();
    FeedBackPhoneCallWidget *contactItem() const;

    // Declared ahead of the other members, so it is destroyed last, after the objects that talk to
    // the server.
    StagedServer m_staged;
    QTemporaryDir m_cache;
    std::unique_ptr<StandinControl> m_daemon;
    // The process-wide hub, fetched in initTestCase() and not owned by the test.
    DbusSignalReceiverSig *m_hub = nullptr;
    std::unique_ptr<CWareloftFeedbackAndReminderInterface> m_client;
    std::unique_ptr<CWareloftUploadFilesManager> m_uploads;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its parent, so it must never be deleted here; cleanup() only clears the
    // pointer.
    FeedBackDialog *m_dialog = nullptr;
    QNetworkAccessManager m_network;
};

// The order counts: the cache folder is set before the log paths are asked for, and the server is
// running before bus objects and tests use it.
void TestFeedbackDialog::initTestCase()
{
    QVERIFY(m_cache.isValid());
    // Sends the application's cache to a temporary folder; the first log path is checked further
    // down to lie inside it.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    RequestHeaders::setTokenLookup([] { return QStringLiteral("token-1"); });
    StoreService::registerMetaTypes();
    m_hub = CSingleton<DbusSignalReceiverSig>::getInstace();
    // Called only to create the sender now; the returned object is fetched again in init().
    DbusSignalSender::instence();
    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    // No test makes this call itself, so its arrival shows that the bus objects created above have
    // reached the daemon.
    QVERIFY(m_daemon->waitForCall(QStringLiteral("GetAptOperationList")));
    // The log files a feedback sends, staged.
    const QStringList logs = FeedBackDialog::logFilePaths();
    // The first path lies in the cache folder and the other four under the staged root, so the
    // files written below do not touch the machine's real logs.
    QCOMPARE(logs.size(), 5);
    QVERIFY(logs.constFirst().startsWith(m_cache.path()));
    for (int i = 1; i < logs.size(); ++i)
        QVERIFY2(logs.at(i).startsWith(m_staged.root()), qPrintable(logs.at(i)));
    for (const QString &log : logs)
        QVERIFY(writeFile(log, "log of " + QFileInfo(log).fileName().toUtf8() + '\n'));
}

// Returns server and daemon to their start state, then builds a new dialog, so ids begin at 1 and
// counts at 0.
void TestFeedbackDialog::init()
{
    QVERIFY(m_staged.server().reset());
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    // With a step of 1 the daemon sends its own hardware report soon after the call. Tests that
    // want to choose that moment raise it to 600000.
    QVERIFY(m_daemon->setStepInterval(1));
    m_client = std::make_unique<CWareloftFeedbackAndReminderInterface>();
    // Well below kWaitMs, so a lost reply turns into a failure result before a test's own wait
    // runs out.
    m_client->setTimeoutMs(5000);
    m_uploads = std::make_unique<CWareloftUploadFilesManager>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 1000);
    m_window->show();
    // The dialog is given plain pointers to its four helpers, so they have to outlive it.
    m_dialog = new FeedBackDialog(m_window.get(), {m_client.get(), m_uploads.get(), m_hub, DbusSignalSender::instence()});
}

// The window goes first because it deletes the dialog, which still points to the upload manager
// and the client. QtTest also runs this after a failed test.
void TestFeedbackDialog::cleanup()
{
    m_window.reset();
    m_dialog = nullptr;
    m_uploads.reset();
    m_client.reset();
}

// Old data is cleared before the application is set and the dialog shown. The wait ends once the
// reasons have come from the server, so fillValid() works on a loaded list.
void TestFeedbackDialog::open()
{
    m_dialog->clearData();
    m_dialog->setAppInfo(application());
    m_dialog->show();
    QTRY_COMPARE_WITH_TIMEOUT(m_dialog->reasonItem()->box()->dataStatus(), FeedBackCombox::DataLoaded, kWaitMs);
}

// The contact is the fourth item; showing() pins that order through the data keys. The result is
// null if the item is missing or of another type, and the callers do not test for it.
FeedBackPhoneCallWidget *TestFeedbackDialog::contactItem() const
{
    return dynamic_cast<FeedBackPhoneCallWidget *>(m_dialog->items().value(3));
}

// The reason id 11 and the contact text are the values the submit test looks for in the posted
// body.
void TestFeedbackDialog::fillValid()
{
    StoreService::_Fedbak_Title reason;
    reason.id = 11;
    reason.title_name = QStringLiteral("Download fails");
    m_dialog->reasonItem()->box()->setValue({reason});
    contactItem()->editor()->setText(QStringLiteral("me@example.org"));
}

// A real click, so it has no effect while the button is disabled;
// submitStaysDisabledUntilTheReply() calls the slot directly for that reason.
void TestFeedbackDialog::submit()
{
    QTest::mouseClick(m_dialog->submitButton(), Qt::LeftButton);
}

// Consent is ticked after open(), because showing the dialog clears it. The dialog disappears only
// on a successful reply, so on return the post is done.
void TestFeedbackDialog::sendWithConsent()
{
    open();
    fillValid();
    m_dialog->consentBox()->setChecked(true);
    submit();
    QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->isVisible(), kWaitMs);
}

// Asks the server anew at each call, so it can be used inside the retrying checks. "posted" lists
// the bodies, and "logKeys" maps a feedback id to its archive key.
QJsonObject TestFeedbackDialog::desk()
{
    return httpGet(m_network, m_staged.server().url(QStringLiteral("/_control/feedback"))).json();
}

// The spy is in place before the signal is sent, so a quick delivery is not missed. On return the
// hub has emitted the signal, but an upload it starts may still be running.
void TestFeedbackDialog::hardwareFilesSaved()
{
    QSignalSpy saved(m_hub, &DbusSignalReceiverSig::sigSaveAllHardWareFileFinished);
    QVERIFY(m_daemon->emitDaemonSignal(QStringLiteral("sigSaveAllHardWareFileFinished"), {}));
    QVERIFY(saved.wait(kWaitMs));
}

void TestFeedbackDialog::showing()
{
    // Warning and consent are switched on first, so the checks below prove that opening resets
    // them.
    m_dialog->setCommitWarningVisible(true);
    m_dialog->consentBox()->setChecked(true);
    open();
    QCOMPARE(m_dialog->parentWidget(), m_window.get());
    // It is a window of its own although it has a parent, which only owns it.
    QVERIFY(m_dialog->isWindow());
    QCOMPARE(m_dialog->width(), FeedBackDialog::fixedWidth);
    QCOMPARE(m_dialog->subjectLabel()->text(), QStringLiteral("Feedback on <b>Tessel</b> Draw"));
    QCOMPARE(m_dialog->subjectLabel()->textFormat(), Qt::PlainText);
    QVERIFY(!m_dialog->isCommitWarningVisible());
    // Consent is asked afresh at every show.
    QVERIFY(!m_dialog->consentBox()->isChecked());
    QVERIFY(m_dialog->submitButton()->isEnabled());
    QCOMPARE(m_dialog->alertTimer()->interval(), 3000);
    QVERIFY(m_dialog->alertTimer()->isSingleShot());
    // The server's QR picture replaces the built-in one.
    QTRY_COMPARE_WITH_TIMEOUT(m_staged.server().requests(QStringLiteral("feedbackQrCode")).size(), 1, kWaitMs);
    QStringList keys;
    // This order is also what contactItem() relies on with its index 3.
    for (FeedBackWidgetItem *item : m_dialog->items())
        keys.append(item->getDataKey());
    QCOMPARE(keys, (QStringList{QStringLiteral("content_title_id"), QStringLiteral("detail_desc"),
                                QStringLiteral("img_file_keys"), QStringLiteral("contact_info")}));
}

// Starts from a valid form and empties only the contact, so the one bubble expected is the
// contact's.
void TestFeedbackDialog::emptyContactShowsItsBubbleAndSendsNothing()
{
    open();
    fillValid();
    contactItem()->editor()->setText(QString());
    submit();
    QVERIFY(contactItem()->alert()->isVisible());
    QVERIFY(!m_dialog->reasonItem()->alert()->isVisible());
    QVERIFY(m_dialog->submitButton()->isEnabled());
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_dialog->alertTimer()->isActive());
    QVERIFY(WidgetPictures::saveInBothPalettes(m_dialog, QStringLiteral("feedbackdialog-contact-bubble")));
    // The timer's end hides every bubble.
    QVERIFY(QMetaObject::invokeMethod(m_dialog->alertTimer(), "timeout"));
    // The signal was raised by hand, so the slot has already run and the test saves the three
    // seconds of the timer.
    QVERIFY(!contactItem()->alert()->isVisible());
    // Neither the server nor the daemon may hear of a form that failed the check.
    QCOMPARE(m_staged.server().requests(kSubmit).size(), 0);
    QCOMPARE(m_daemon->calls(kSaveHardware).size(), 0);
}

void TestFeedbackDialog::validSubmitPostsTheFormKeys_data()
{
    QTest::addColumn<bool>("consent");
    QTest::newRow("without consent") << false;
    QTest::newRow("with consent") << true;
}

// Compares the exact set of keys, so a field added to or dropped from the post fails here. Consent
// adds hardware_info, the daemon call and the log upload; without it none of the three may happen.
void TestFeedbackDialog::validSubmitPostsTheFormKeys()
{
    QFETCH(bool, consent);
    open();
    fillValid();
    m_dialog->consentBox()->setChecked(consent);
    submit();
    // Checked straight after the click, before events are processed, so the button must be
    // disabled within the slot itself.
    QVERIFY(!m_dialog->submitButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->isVisible(), kWaitMs);
    QVERIFY(m_dialog->submitButton()->isEnabled());
    // The success message belongs to the parent window, as the dialog is hidden by then.
    const QList<Rvk::Widget::DFloatingMessage *> messages = Rvk::Widget::DMessageManager::instance()->messages(m_window.get());
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.constFirst()->message(), QStringLiteral("Submitted successfully"));

    const QJsonArray posted = desk().value(QStringLiteral("posted")).toArray();
    QCOMPARE(posted.size(), 1);
    const QJsonObject body = posted.at(0).toObject();
    QStringList expected{QStringLiteral("app_id"),       QStringLiteral("app_name"),
                         QStringLiteral("app_version"),  QStringLiteral("contact_info"),
                         QStringLiteral("content_title_id"), QStringLiteral("detail_desc"),
                         QStringLiteral("img_file_keys")};
    if (consent)
        expected.append(QStringLiteral("hardware_info"));
    // hardware_info was appended at the end, so the list is sorted before it is compared with the
    // sorted keys.
    expected.sort();
    QStringList keys = body.keys();
    keys.sort();
    QCOMPARE(keys, expected);
    QCOMPARE(body.value(QStringLiteral("app_id")).toInt(), 4711);
    QCOMPARE(body.value(QStringLiteral("app_name")).toString(), application().name);
    QCOMPARE(body.value(QStringLiteral("app_version")).toString(), QStringLiteral("2.3.1"));
    QCOMPARE(body.value(QStringLiteral("content_title_id")).toInt(), 11);
    QCOMPARE(body.value(QStringLiteral("contact_info")).toString(), QStringLiteral("me@example.org"));

    // hardwareFilesSaved() is not needed here: with a step of 1 the daemon reports by itself.
    if (consent) {
        QVERIFY(m_daemon->waitForCall(kSaveHardware));
        QCOMPARE(m_daemon->calls(kSaveHardware).size(), 1);
        // One archive, attached to the feedback, then the task is done.
        QTRY_VERIFY_WITH_TIMEOUT(!desk().value(QStringLiteral("logKeys")).toObject().isEmpty(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog->logTasks().isEmpty(), kWaitMs);
        QCOMPARE(m_staged.server().requests(kUploadTarget).size(), 1);
    } else {
        // Checked without waiting, as the dialog has already handled the reply and would have made
        // the call or the task by now.
        QCOMPARE(m_daemon->calls(kSaveHardware).size(), 0);
        QVERIFY(m_dialog->logTasks().isEmpty());
        QCOMPARE(m_staged.server().requests(kUploadInfo).size(), 0);
    }
}

// Holds the first reply back on the server, so the dialog can be closed, reopened and submitted
// again while that request is still open.
void TestFeedbackDialog::submitStaysDisabledUntilTheReply()
{
    QVERIFY(m_staged.server().addFault(StoreServerFault::held(kSubmit)) > 0);
    open();
    fillValid();
    submit();
    // The request must have reached the server before the dialog is hidden, so that it is really
    // the held one.
    QVERIFY(m_staged.server().waitForRequests(1, kSubmit));
    // Closed and opened again while the first submit waits.
    m_dialog->hide();
    open();
    QVERIFY(!m_dialog->submitButton()->isEnabled());
    fillValid();
    // Goes past the disabled button, to show that the slot itself refuses a second submit.
    m_dialog->slotSubmit();
    // One request was being held, the first.
    QCOMPARE(m_staged.server().release(), 1);
    // The reply to the first submit also closes the reopened dialog and enables the button again.
    QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->isVisible(), kWaitMs);
    QVERIFY(m_dialog->submitButton()->isEnabled());
    QCOMPARE(m_staged.server().requests(kSubmit).size(), 1);
    QCOMPARE(desk().value(QStringLiteral("posted")).toArray().size(), 1);
}

// After a refused submit the dialog stays open with the contact still filled in and the button
// enabled, so the user can try again.
void TestFeedbackDialog::failedSubmitShowsTheWarning()
{
    QVERIFY(m_staged.server().addFault(StoreServerFault::httpStatus(kSubmit, 500).times(1)) > 0);
    open();
    fillValid();
    // With consent given, the empty task list below shows that a log task depends on a successful
    // reply and not on the tick alone.
    m_dialog->consentBox()->setChecked(true);
    submit();
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->isCommitWarningVisible(), kWaitMs);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_dialog->submitButton()->isEnabled());
    QVERIFY(m_dialog->logTasks().isEmpty());
    QCOMPARE(contactItem()->editor()->getText(), QStringLiteral("me@example.org"));
    QVERIFY(WidgetPictures::saveInBothPalettes(m_dialog, QStringLiteral("feedbackdialog-submit-failed")));
}

// The reply is a success but carries 0 in place of an id, so there is no entry to attach logs to.
// The dialog still closes, and even a hardware report must not start an upload.
void TestFeedbackDialog::replyWithoutIdStartsNoLogTask()
{
    QVERIFY(m_staged.server().addFault(StoreServerFault::body(
                kSubmit, R"({"status":200,"desc":"success","datas":0})")) > 0);
    sendWithConsent();
    hardwareFilesSaved();
    QVERIFY(m_dialog->logTasks().isEmpty());
    QCOMPARE(m_staged.server().requests(kUploadInfo).size(), 0);
}

void TestFeedbackDialog::logsWaitForTheHardwareFiles()
{
    // The daemon's own report comes far later than the test's.
    QVERIFY(m_daemon->setStepInterval(600000));
    sendWithConsent();
    QVERIFY(m_daemon->waitForCall(kSaveHardware));
    QCOMPARE(m_dialog->logTasks().size(), 1);
    // Taken as a copy, because the task is removed from the dialog's table once its key is
    // attached.
    const FeedBackDialog::UploadLogTask waiting = m_dialog->logTasks().first();
    QCOMPARE(waiting.feedbackId, 1);
    // The task exists as soon as the reply is in, but stays uncollected with no attempt counted
    // until the report comes.
    QVERIFY(!waiting.filesCollected);
    QCOMPARE(waiting.uploadCount, 0);
    QCOMPARE(m_staged.server().requests(kUploadInfo).size(), 0);

    hardwareFilesSaved();
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->logTasks().isEmpty(), kWaitMs);
    const QJsonObject keys = desk().value(QStringLiteral("logKeys")).toObject();
    // The keys are feedback ids written as text, so the first feedback appears as "1".
    QCOMPARE(keys.keys(), QStringList{QStringLiteral("1")});
    QCOMPARE(m_staged.server().requests(kUploadTarget).size(), 1);
    QCOMPARE(m_staged.server().requests(QStringLiteral("feedbackLogKey")).size(), 1);
    // A later report sends nothing again.
    hardwareFilesSaved();
    QCOMPARE(m_dialog->logTasks().size(), 0);
    // Still the one request from before the second report.
    QCOMPARE(m_staged.server().requests(kUploadInfo).size(), 1);
}

// Sends two feedbacks through the same dialog. In the second round there must again be one task,
// not two, and the number of archives must equal the round: 1, then 2.
void TestFeedbackDialog::secondFeedbackDoesNotResendTheFirstLogs()
{
    QVERIFY(m_daemon->setStepInterval(600000));
    for (int feedback = 1; feedback <= 2; ++feedback) {
        sendWithConsent();
        QTRY_COMPARE_WITH_TIMEOUT(m_dialog->logTasks().size(), 1, kWaitMs);
        hardwareFilesSaved();
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog->logTasks().isEmpty(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(desk().value(QStringLiteral("logKeys")).toObject().size(), feedback, kWaitMs);
        QCOMPARE(m_staged.server().requests(kUploadTarget).size(), feedback);
    }
    const QJsonObject keys = desk().value(QStringLiteral("logKeys")).toObject();
    // Different keys mean that each feedback got an archive of its own.
    QVERIFY(keys.value(QStringLiteral("1")).toString() != keys.value(QStringLiteral("2")).toString());
    QCOMPARE(m_daemon->calls(kSaveHardware).size(), 2);
}

// The fault has no times() limit, so each attempt fails. After the fifth the task is dropped, and
// no key is ever attached.
void TestFeedbackDialog::noSixthUploadAfterFiveFailures()
{
    QVERIFY(m_daemon->setStepInterval(600000));
    QVERIFY(m_staged.server().addFault(StoreServerFault::httpStatus(kUploadInfo, 500)) > 0);
    sendWithConsent();
    QTRY_COMPARE_WITH_TIMEOUT(m_dialog->logTasks().size(), 1, kWaitMs);
    // Set up before the report, so the first attempt is counted too.
    QSignalSpy finished(m_uploads.get(), &CWareloftUploadFilesManager::sigUploadFinished);
    hardwareFilesSaved();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 5, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->logTasks().isEmpty(), kWaitMs);
    // Another report finds nothing to send.
    hardwareFilesSaved();
    // First the workers have to finish, then processEvents() delivers what they queued; only after
    // both steps would a sixth result show in the count.
    QVERIFY(m_uploads->logPool()->waitForDone(kWaitMs));
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 5);
    QCOMPARE(m_staged.server().requests(kUploadInfo).size(), 5);
    QVERIFY(desk().value(QStringLiteral("logKeys")).toObject().isEmpty());
}

// The upload succeeds and only the attach keeps failing. The attach has its own limit of five
// tries, after which the task is given up.
void TestFeedbackDialog::attachTriedFiveTimes()
{
    QVERIFY(m_daemon->setStepInterval(600000));
    const QString attach = QStringLiteral("feedbackLogKey");
    QVERIFY(m_staged.server().addFault(StoreServerFault::envelopeStatus(attach, 500)) > 0);
    sendWithConsent();
    QTRY_COMPARE_WITH_TIMEOUT(m_dialog->logTasks().size(), 1, kWaitMs);
    hardwareFilesSaved();
    QTRY_COMPARE_WITH_TIMEOUT(m_staged.server().requests(attach).size(), 5, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->logTasks().isEmpty(), kWaitMs);
    // One archive: the attach is tried again with its key, not uploaded again.
    QCOMPARE(m_staged.server().requests(kUploadTarget).size(), 1);
    hardwareFilesSaved();
    QCOMPARE(m_staged.server().requests(attach).size(), 5);
    // Asked for once in all: neither the failed attaches nor the second report started a new
    // upload.
    QCOMPARE(m_staged.server().requests(kUploadInfo).size(), 1);
}

void TestFeedbackDialog::pictures_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("no picture") << 0;
    QTest::newRow("five pictures") << 5;
}

// The case without pictures must leave the height as it was; five pictures must make the dialog
// taller.
void TestFeedbackDialog::pictures()
{
    QFETCH(int, count);
    open();
    fillValid();
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = m_cache.filePath(QStringLiteral("picture-%1.png").arg(i));
        QVERIFY(writeFile(path, png(i * 40)));
        paths.append(path);
    }
    const int before = m_dialog->height();
    // Records the new item height, the signal's first argument, and is connected before the
    // pictures are added so that no change is lost.
    QSignalSpy grew(m_dialog->pictureItem(), &ImageUploadControlWidgetDiaLogItem::heightChanged);
    if (count > 0)
        m_dialog->pictureItem()->control()->addPictures(paths);
    QTRY_COMPARE_WITH_TIMEOUT(m_dialog->pictureItem()->control()->pictureCount(), count, kWaitMs);
    // Polled, since validity may come later than the count. With no picture the item has to be
    // valid as well, so pictures are optional.
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->pictureItem()->getisValid(), kWaitMs);
    if (count == 0) {
        QCOMPARE(m_dialog->height(), before);
    } else {
        // The dialog follows the picture item's height.
        QVERIFY(!grew.isEmpty());
        // The last reported height counts, as the item may grow in several steps; the rest of the
        // dialog is added to it.
        QCOMPARE(m_dialog->height(), grew.last().at(0).toInt() + m_dialog->heightWithoutPictures());
        QVERIFY(m_dialog->height() > before);
    }
    QVERIFY(WidgetPictures::saveInBothPalettes(m_dialog, QStringLiteral("feedbackdialog-%1-pictures").arg(count)));
}

// Widgets need a full QApplication, which this macro creates, unlike the guiless one used for the
// client alone.
QTEST_MAIN(TestFeedbackDialog)
#include "tst_feedbackdialog.moc"
