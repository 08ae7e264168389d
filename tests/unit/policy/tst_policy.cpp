#include "common/csingleton.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "dbus/utils_daemonlink.h"
#include "dbus/childrenguarddbusinterface.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/hierarchicalcontrolinterface.h"
#include "dbus/systemdevelopmodestate.h"
#include "messagecapture.h"
#include "recordingcontrol.h"
#include "standincontrol.h"

#include <QApplication>
#include <QDBusConnection>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Log checks pass this category along with the text, so a warning that keeps its wording but moves
// to another category makes them fail.
const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");
const QString kAcl = QStringLiteral("com.orvane.daemon.ACL");
const QString kAccount = QStringLiteral("com.orvane.daemon.ChildrenGuard.Account");
const QString kAgent = QStringLiteral("com.orvane.daemon.ChildrenGuard.Agent");
const QString kSyncHelper = QStringLiteral("com.orvane.sync.Helper");

StoreService::_AppBriefInfo app(const QString &name)
{
    StoreService::_AppBriefInfo record;
    record.name = name;
    // The key comes from the name and the number 1 through the same function for every record, so
    // it can serve both as the hub key and as the package name expected in requests.
    record.package_name = StoreService::packageKey(name, 1);
    record.package_version = QStringLiteral("1.0");
    return record;
}

} // namespace

// The install policy and the parental-control client against their stand-ins;
// with "noServices" against buses where neither service exists.
class TestPolicy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls initTestCase once and init before every data row. A slot ending in _data fills
    // the table for the slot whose name it extends, so the two names have to change together.
    void initTestCase();
    void init();

    void allowInstall_data();
    void allowInstall();
    void unreadablePolicyRefuses_data();
    void unreadablePolicyRefuses();
    void refusalIsAnnouncedOnlyWhenAsked_data();
    void refusalIsAnnouncedOnlyWhenAsked();
    void askedWithoutWaiting_data();
    void askedWithoutWaiting();
    void noAnswerOnceTheContextIsGone();
    void developerMode_data();
    void developerMode();
    void accountTypeIsAskedOnce();
    void accountTypeErrorAsksAgain();
    void agentRequestsShowWaiting_data();
    void agentRequestsShowWaiting();
    void installApproval_data();
    void installApproval();
    void noServices();

private:
    // Asks both asynchronous forms and returns their answers, checking that
    // neither came inside the call.
    QList<bool> askWithoutWaiting(bool notify);

    bool m_noServices = false;
    QString m_login;
    std::unique_ptr<StandinControl> m_acl;
    std::unique_ptr<StandinControl> m_account;
    std::unique_ptr<StandinControl> m_agent;
    std::unique_ptr<StandinControl> m_syncHelper;
};

void TestPolicy::initTestCase()
{
    // Qt Test also reads a bare argument as the name of a test function to run, so this one word
    // selects both the bus set-up and the matching test.
    m_noServices = QCoreApplication::arguments().contains(QStringLiteral("noServices"));
    Utils::getLogname(m_login);
    QVERIFY(!m_login.isEmpty());
    // This limit sits on the shared policy object and holds for later tests too.
    // unreadablePolicyRefuses changes it for a single question and then sets 2000 again.
    HierarchicalControlInterface::instance()->setCallTimeoutMs(2000);
    if (m_noServices)
        return;
    m_acl = std::make_unique<StandinControl>(kAcl);
    m_account = std::make_unique<StandinControl>(kAccount);
    // The agent is looked up on the session bus explicitly, unlike the other three, which use the
    // control's default connection.
    m_agent = std::make_unique<StandinControl>(kAgent, QDBusConnection::sessionBus());
    m_syncHelper = std::make_unique<StandinControl>(kSyncHelper);
}

void TestPolicy::init()
{
    // Inside init this already names the test about to run. In an ordinary run m_noServices is
    // false, so for the test "noServices" the comparison is true != false and it is skipped; with
    // the argument given, the other tests are skipped instead.
    const bool noServicesCase = QLatin1String(QTest::currentTestFunction()) == QLatin1String("noServices");
    if (noServicesCase != m_noServices)
        QSKIP("for the other bus set-up");
    if (m_noServices)
        return;
    // Tests check exact call counts such as 1, 2 or 4, so calls and scripted replies from an
    // earlier row must not carry over.
    for (StandinControl *standin : {m_acl.get(), m_account.get(), m_agent.get(), m_syncHelper.get()})
        QVERIFY2(standin->reset(), qPrintable(standin->lastError()));
}

// The rows spell out the rule: modes 0 and 2 allow whatever the list says, while mode 1 follows
// the first entry of type 0 and refuses when there is none. askedWithoutWaiting reuses this table,
// so a new row tests the blocking and asynchronous forms alike.
void TestPolicy::allowInstall_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("appTypes"); // [[type, allowed], ...] in the reply's order
    QTest::addColumn<bool>("allowed");
    QTest::newRow("mode 0 ignores the list") << 0 << QStringLiteral("[[0, false]]") << true;
    QTest::newRow("mode 2 ignores the list") << 2 << QStringLiteral("[[0, false]]") << true;
    QTest::newRow("controlled, store apps allowed") << 1 << QStringLiteral("[[0, true], [1, false]]") << true;
    QTest::newRow("controlled, store apps refused") << 1 << QStringLiteral("[[0, false], [1, true]]") << false;
    // Here [1, true] is passed over for its type, [0, false] decides, and the later [0, true] no
    // longer counts, so the result is a refusal. Taking the last match, or any allowing match,
    // would fail this row.
    QTest::newRow("controlled, the first store entry decides")
        << 1 << QStringLiteral("[[1, true], [0, false], [0, true]]") << false;
    QTest::newRow("controlled, an empty list") << 1 << QStringLiteral("[]") << false;
    QTest::newRow("controlled, store apps not listed") << 1 << QStringLiteral("[[1, true]]") << false;
}

void TestPolicy::allowInstall()
{
    QFETCH(int, mode);
    QFETCH(QString, appTypes);
    QFETCH(bool, allowed);
    QVERIFY(m_acl->configure(QStringLiteral("mode"), mode));
    QVERIFY(m_acl->configure(QStringLiteral("appTypes"), appTypes));
    QCOMPARE(HierarchicalControlInterface::instance()->allowInstall(), allowed);
    QCOMPARE(Utils::checkHierarchicalControlAllowInstall(false), allowed);
    // The read flag tells a real answer from a failed one. The list has to arrive whole even in
    // modes 0 and 2, where the decision ignores it: "[[0, false]]" must still give one entry.
    const HierarchicalControlInterface::Mode read = HierarchicalControlInterface::instance()->getMode();
    QVERIFY(read.read);
    QCOMPARE(read.mode, mode);
    QCOMPARE(read.appTypes.size(), int(QJsonDocument::fromJson(appTypes.toUtf8()).array().size()));
}

void TestPolicy::unreadablePolicyRefuses_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("waiting"); // the blocking form, else the asynchronous one
    // The three replies with wrongly typed arguments share this opening of the warning, so the
    // rows don't depend on how the rest describes the signature.
    const QString unreadable = QStringLiteral("GetMode failed: reply signature");
    // Seven bad replies times two forms give fourteen rows, which holds the blocking and the
    // asynchronous path to the same refusal and the same warning. The form goes into the row name
    // to keep the names distinct.
    for (const bool waiting : {true, false}) {
        const char *form = waiting ? "blocking" : "without waiting";
        QTest::addRow("one argument, %s", form) << QStringLiteral("one")
                                                 << QStringLiteral("GetMode failed: arguments().size() = 1") << waiting;
        QTest::addRow("three arguments, %s", form) << QStringLiteral("three")
                                                    << QStringLiteral("GetMode failed: arguments().size() = 3") << waiting;
        QTest::addRow("mode is a text, %s", form) << QStringLiteral("text mode") << unreadable << waiting;
        QTest::addRow("list is a number, %s", form) << QStringLiteral("number list") << unreadable << waiting;
        QTest::addRow("list of texts, %s", form) << QStringLiteral("text list") << unreadable << waiting;
        QTest::addRow("error, %s", form) << QStringLiteral("error") << QStringLiteral("GetMode interface error: \"busy\"")
                                          << waiting;
        QTest::addRow("time-out, %s", form) << QStringLiteral("delay") << QStringLiteral("GetMode interface error:")
                                             << waiting;
    }
}

// A policy service that is there but cannot be read refuses, and the user is told.
void TestPolicy::unreadablePolicyRefuses()
{
    QFETCH(QString, reply);
    QFETCH(QString, logged);
    QFETCH(bool, waiting);
    HierarchicalControlInterface *policy = HierarchicalControlInterface::instance();
    // The service would allow, but says so in a form that cannot be read.
    QVERIFY(m_acl->configure(QStringLiteral("mode"), 0));
    const QString method = QStringLiteral("GetMode");
    if (reply == QLatin1String("one"))
        QVERIFY(m_acl->scriptReply(method, {0}));
    else if (reply == QLatin1String("three"))
        QVERIFY(m_acl->scriptReply(method, {0, 1, 2}));
    else if (reply == QLatin1String("text mode"))
        QVERIFY(m_acl->scriptReply(method, {QStringLiteral("0"), QStringList()}));
    else if (reply == QLatin1String("number list"))
        QVERIFY(m_acl->scriptReply(method, {0, 7}));
    else if (reply == QLatin1String("text list"))
        QVERIFY(m_acl->scriptReply(method, {0, QStringList{QStringLiteral("0")}}));
    else if (reply == QLatin1String("error"))
        QVERIFY(m_acl->scriptError(method, QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("busy")));
    else
        QVERIFY(m_acl->scriptDelay(method, 3000));
    // Only the late answer meets a short limit: any other must arrive in time
    // to be read as it is.
    policy->setCallTimeoutMs(reply == QLatin1String("delay") ? 300 : 30000);
    // The spy and the log capture must exist before the question is put, because the blocking form
    // announces and logs before it returns.
    QSignalSpy disallowed(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigDisallowInstall);
    MessageCapture capture;
    QList<bool> answers;
    // Both forms put their result into the same list, so the checks below need no second version.
    if (waiting)
        answers.append(Utils::checkHierarchicalControlAllowInstall(true));
    else
        Utils::checkHierarchicalControlAllowInstall(this, true, [&answers](bool allowed) { answers.append(allowed); });
    policy->setCallTimeoutMs(2000); // a question keeps the limit it was asked with
    // The blocking form has its answer by now and passes at once. The asynchronous one needs the
    // event loop this macro runs; in the time-out row its refusal comes from the 300 ms limit,
    // long before the reply delayed by 3000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 5000);
    QCOMPARE(answers.first(), false);
    QCOMPARE(disallowed.size(), 1);
    // Two separate warnings are expected, once each: this one gives the cause, the next one the
    // consequence for the user.
    QCOMPARE(capture.count(QtWarningMsg, kCategory, logged), 1);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Installing refused: the install policy could not be read")), 1);

    // Nothing is kept from one question to the next.
    QVERIFY(m_acl->clearScript(method));
    // With the script gone, mode 0 set above allows again. askWithoutWaiting gives two answers, so
    // mid(1) drops one to match the single-element list; if the helper fails, its empty list still
    // makes the comparison fail.
    QCOMPARE(waiting ? QList<bool>{policy->allowInstall()} : askWithoutWaiting(false).mid(1), QList<bool>{true});
}

void TestPolicy::refusalIsAnnouncedOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("notify");
    // The expected number of sigDisallowInstall signals. It is 1 just for a refusal with notify
    // set; either condition alone gives 0.
    QTest::addColumn<int>("announced");
    QTest::newRow("refused, notify") << true << true << 1;
    QTest::newRow("refused, quiet") << true << false << 0;
    QTest::newRow("allowed, notify") << false << true << 0;
}

void TestPolicy::refusalIsAnnouncedOnlyWhenAsked()
{
    QFETCH(bool, refused);
    QFETCH(bool, notify);
    QFETCH(int, announced);
    QVERIFY(m_acl->configure(QStringLiteral("mode"), 1));
    // Mode 1 is set above because it is the mode in which this single type 0 entry decides the
    // outcome.
    QVERIFY(m_acl->configure(QStringLiteral("appTypes"), refused ? QStringLiteral("[[0, false]]") : QStringLiteral("[[0, true]]")));
    QSignalSpy disallowed(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigDisallowInstall);
    QCOMPARE(Utils::checkHierarchicalControlAllowInstall(notify), !refused);
    QCOMPARE(disallowed.size(), announced);
}

// An empty result means failure: an answer came inside the call, or fewer than two came within
// five seconds. Callers compare with a list of known length, so either case fails their check.
QList<bool> TestPolicy::askWithoutWaiting(bool notify)
{
    QList<bool> answers;
    // This question has no notify argument, so the one below is the only source of a refusal
    // signal. One call of this helper therefore makes two GetMode calls but at most one
    // announcement.
    HierarchicalControlInterface::instance()->allowInstall(this, [&answers](bool allowed) { answers.append(allowed); });
    Utils::checkHierarchicalControlAllowInstall(this, notify, [&answers](bool allowed) { answers.append(allowed); });
    if (!answers.isEmpty())
        return {};
    if (!QTest::qWaitFor([&answers]() { return answers.size() >= 2; }, 5000))
        return {};
    return answers;
}

void TestPolicy::askedWithoutWaiting_data()
{
    allowInstall_data();
}

void TestPolicy::askedWithoutWaiting()
{
    QFETCH(int, mode);
    QFETCH(QString, appTypes);
    QFETCH(bool, allowed);
    QVERIFY(m_acl->configure(QStringLiteral("mode"), mode));
    QVERIFY(m_acl->configure(QStringLiteral("appTypes"), appTypes));
    QSignalSpy disallowed(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigDisallowInstall);
    QCOMPARE(askWithoutWaiting(true), QList<bool>({allowed, allowed}));
    // A refusal adds one signal in the notifying round. The quiet round after it must leave the
    // total as it was, which is why the same expectation appears twice.
    QCOMPARE(disallowed.size(), allowed ? 0 : 1);
    QCOMPARE(askWithoutWaiting(false), QList<bool>({allowed, allowed}));
    QCOMPARE(disallowed.size(), allowed ? 0 : 1);
    // Two rounds of two questions make four calls, so an answer reused from an earlier question
    // would show up here as a smaller number.
    QCOMPARE(m_acl->calls(QStringLiteral("GetMode")).size(), 4);
}

void TestPolicy::noAnswerOnceTheContextIsGone()
{
    // The delay keeps both questions open long enough for their context object to be deleted
    // before a reply arrives.
    QVERIFY(m_acl->scriptDelay(QStringLiteral("GetMode"), 300));
    auto *gone = new QObject;
    QList<bool> goneAnswers;
    HierarchicalControlInterface::instance()->allowInstall(gone, [&goneAnswers](bool allowed) { goneAnswers.append(allowed); });
    Utils::checkHierarchicalControlAllowInstall(gone, true, [&goneAnswers](bool allowed) { goneAnswers.append(allowed); });
    // Both calls must have reached the service before the delete. Otherwise the test could pass
    // because a question was not yet sent, and not because its answer was dropped.
    QVERIFY(m_acl->waitForCall(QStringLiteral("GetMode"), 5000, 2));
    delete gone;
    // Asked later, answered later: by then the first answers have arrived.
    QSignalSpy disallowed(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigDisallowInstall);
    QVERIFY(m_acl->configure(QStringLiteral("mode"), 1));
    QVERIFY(m_acl->configure(QStringLiteral("appTypes"), QStringLiteral("[[0, false]]")));
    QCOMPARE(askWithoutWaiting(true), QList<bool>({false, false}));
    QVERIFY(goneAnswers.isEmpty());
    // The one signal belongs to the notifying question in askWithoutWaiting. The question tied to
    // the deleted object also asked for notification, so an announcement from it would raise the
    // count to 2.
    QCOMPARE(disallowed.size(), 1);
}

void TestPolicy::developerMode_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("logged"); // a warning, or empty
    QTest::newRow("on") << QStringLiteral("on") << true << QString();
    QTest::newRow("off") << QStringLiteral("off") << false << QString();
    QTest::newRow("error") << QStringLiteral("error") << false << QStringLiteral("IsDeveloperMode interface error: \"busy\"");
    QTest::newRow("no arguments") << QStringLiteral("empty") << false << QString();
    QTest::newRow("a text") << QStringLiteral("text") << false
                            << QStringLiteral("IsDeveloperMode failed: reply signature \"s\" is not b");
}

void TestPolicy::developerMode()
{
    QFETCH(QString, answer);
    QFETCH(bool, on);
    QFETCH(QString, logged);
    const QString method = QStringLiteral("IsDeveloperMode");
    // The setting is true in every row but "off". In the error, no-arguments and text rows the
    // expected false must therefore come from the bad reply, not from the setting behind it.
    QVERIFY(m_syncHelper->configure(QStringLiteral("developerMode"), answer != QLatin1String("off")));
    if (answer == QLatin1String("error"))
        QVERIFY(m_syncHelper->scriptError(method, QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("busy")));
    else if (answer == QLatin1String("empty"))
        QVERIFY(m_syncHelper->scriptReply(method, {}));
    else if (answer == QLatin1String("text"))
        QVERIFY(m_syncHelper->scriptReply(method, {QStringLiteral("true")}));
    MessageCapture capture;
    QCOMPARE(SystemDevelopModeState::instance()->getIsDeveloperMode(), on);
    // Rows without a warning text leave the log unchecked; they don't assert that nothing was
    // logged.
    if (!logged.isEmpty())
        QCOMPARE(capture.count(QtWarningMsg, kCategory, logged), 1);
    QCOMPARE(m_syncHelper->calls(method).size(), 1);
}

void TestPolicy::accountTypeIsAskedOnce()
{
    QJsonObject types;
    // The constant goes in, but the literal 2 is expected back below, so a changed value of
    // kChildAccount is noticed here.
    types.insert(m_login, ChildrenGuardDbusInterface::kChildAccount);
    QVERIFY(m_account->configure(QStringLiteral("accountTypes"),
                                 QString::fromUtf8(QJsonDocument(types).toJson(QJsonDocument::Compact))));
    ChildrenGuardDbusInterface guard;
    QCOMPARE(guard.getAccountType(), 2);
    // With the table emptied, a second query could no longer find the child entry. Getting 2
    // again, with one recorded call, shows that the first answer was kept.
    QVERIFY(m_account->configure(QStringLiteral("accountTypes"), QStringLiteral("{}")));
    QCOMPARE(guard.getAccountType(), 2);
    const QList<StandinCall> calls = m_account->calls(QStringLiteral("GetAccountType"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().args, QVariantList{m_login});
}

void TestPolicy::accountTypeErrorAsksAgain()
{
    QVERIFY(m_account->scriptError(QStringLiteral("GetAccountType"), QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                   QStringLiteral("no such user")));
    ChildrenGuardDbusInterface guard;
    MessageCapture capture;
    // -1 stands for a failed query and must not be kept like a real type, or the recovered service
    // would not be asked again.
    QCOMPARE(guard.getAccountType(), -1);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("GetAccountType interface error:")), 1);

    QVERIFY(m_account->clearScript(QStringLiteral("GetAccountType")));
    // 0 is a valid answer, so this also catches code that treats zero as "not known yet" or mixes
    // it up with the -1 of a failure.
    QVERIFY(m_account->configure(QStringLiteral("accountType"), 0));
    QCOMPARE(guard.getAccountType(), 0);
    QCOMPARE(m_account->calls(QStringLiteral("GetAccountType")).size(), 2);
}

void TestPolicy::agentRequestsShowWaiting_data()
{
    // The text picks the call: its beginning chooses between use time and parent authentication,
    // and a "-list" ending chooses the overload that takes several apps.
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("approve");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariant>("secondArgument"); // invalid: the package-info text
    QTest::newRow("use time, granted") << QStringLiteral("usetime") << true << QStringLiteral("SetAppUseTime") << QVariant();
    QTest::newRow("use time, refused") << QStringLiteral("usetime") << false << QStringLiteral("SetAppUseTime") << QVariant();
    QTest::newRow("use time of a list") << QStringLiteral("usetime-list") << true << QStringLiteral("SetAppUseTime") << QVariant();
    QTest::newRow("parent, passed") << QStringLiteral("parent") << true << QStringLiteral("AuthenticateParent") << QVariant(3);
    QTest::newRow("parent of a list, failed") << QStringLiteral("parent-list") << false << QStringLiteral("AuthenticateParent") << QVariant(3);
}

void TestPolicy::agentRequestsShowWaiting()
{
    QFETCH(QString, request);
    QFETCH(bool, approve);
    QFETCH(QString, method);
    QFETCH(QVariant, secondArgument);
    QVERIFY(m_agent->configure(QStringLiteral("approve"), approve));
    DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace();
    const QList<StoreService::_AppBriefInfo> apps{app(QStringLiteral("paint")), app(QStringLiteral("notes"))};
    RecordingControl first;
    RecordingControl second;
    // Both controls are registered even for a single-app request, so the test can tell whether the
    // waiting state reaches the requested package alone.
    hub->addItem(apps.at(0).package_name, &first);
    hub->addItem(apps.at(1).package_name, &second);
    const bool list = request.endsWith(QLatin1String("-list"));
    ChildrenGuardDbusInterface guard;
    bool answer = false;
    if (request.startsWith(QLatin1String("usetime")))
        answer = list ? guard.requestChildrenGuardSetAppUsetime(apps) : guard.requestChildrenGuardSetAppUsetime(apps.first());
    else
        answer = list ? guard.requestChildrenGuardAuthenticateParent(apps)
                      : guard.requestChildrenGuardAuthenticateParent(apps.first());
    // The controls live on the stack and the hub outlives them. They are removed before the
    // comparisons because a failing QCOMPARE leaves the function at once and would otherwise leave
    // the hub with dangling pointers.
    hub->removeItem(apps.at(0).package_name, &first);
    hub->removeItem(apps.at(1).package_name, &second);

    QCOMPARE(answer, approve);
    // The code only has to occur somewhere among the recorded ones, since other states may come
    // before or after it.
    QVERIFY(first.statusCodes().contains(AppControlBaseWidget::Waiting));
    QCOMPARE(second.statusCodes().contains(AppControlBaseWidget::Waiting), list);
    const QList<StandinCall> calls = m_agent->calls(method);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().args.size(), 2);
    QCOMPARE(calls.first().args.at(0).toString(), QStringLiteral("orvane-ware-loft"));
    if (secondArgument.isValid()) {
        QCOMPARE(calls.first().args.at(1).toInt(), secondArgument.toInt());
    } else {
        const QJsonArray infos = QJsonDocument::fromJson(calls.first().args.at(1).toString().toUtf8()).array();
        QCOMPARE(infos.size(), list ? 2 : 1);
        // The field carries the key built by packageKey, not the plain name "paint".
        QCOMPARE(infos.first().toObject().value(QStringLiteral("deb_name")).toString(), apps.first().package_name);
    }
}

// Of the four outcomes, approval alone counts as consent; an agent error and a missed deadline
// give the same result as a parent's refusal.
void TestPolicy::installApproval_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("approved");
    QTest::newRow("parent approves") << QStringLiteral("approve") << true;
    QTest::newRow("parent refuses") << QStringLiteral("refuse") << false;
    QTest::newRow("agent fails") << QStringLiteral("error") << false;
    QTest::newRow("no answer in time") << QStringLiteral("late") << false;
}

void TestPolicy::installApproval()
{
    QFETCH(QString, answer);
    QFETCH(bool, approved);
    const QString method = QStringLiteral("ApplyForInstallingApp");
    QVERIFY(m_agent->configure(QStringLiteral("approve"), answer == QLatin1String("approve")));
    if (answer == QLatin1String("error"))
        QVERIFY(m_agent->scriptError(method, QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("no parent")));
    // The parent takes a while; meanwhile the event loop keeps running.
    QVERIFY(m_agent->scriptDelay(method, answer == QLatin1String("late") ? 5000 : 200));

    DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace();
    const StoreService::_AppBriefInfo paint = app(QStringLiteral("paint"));
    RecordingControl control;
    hub->addItem(paint.package_name, &control);
    ChildrenGuardDbusInterface guard;
    // In the "late" row the 300 ms limit runs out well before the 5000 ms delay; in the others a
    // 200 ms delay fits easily into 5000 ms. The limit belongs to this guard, so nothing has to be
    // restored afterwards.
    guard.setAgentCallTimeoutMs(answer == QLatin1String("late") ? 300 : 5000);
    QSignalSpy finished(&guard, &ChildrenGuardDbusInterface::sigInstallApproval);
    QSignalSpy enabled(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::setCurrentWidgetEnable);
    QList<bool> answers;
    guard.requestInstallApproval({paint}, this, [&answers](bool ok) { answers.append(ok); });
    QVERIFY(answers.isEmpty());
    // The waiting state must be shown by the time the request returns, while the answer is still
    // open, and no other state may have been set.
    QCOMPARE(control.statusCodes(), QList<int>{AppControlBaseWidget::Waiting});

    QVERIFY(finished.wait(5000));
    hub->removeItem(paint.package_name, &control);
    // This is read as soon as the wait ends, so the callback has to have run by the time the
    // signal is handled, and exactly once.
    QCOMPARE(answers, QList<bool>{approved});
    QCOMPARE(finished.first().at(0).toStringList(), QStringList{paint.package_name});
    QCOMPARE(finished.first().at(1).toBool(), approved);
    // The enabling signal is due once per request whatever the outcome, a refusal or time-out
    // included.
    QCOMPARE(enabled.size(), 1);
}

// An absent service is treated differently from one that answers badly: installing is allowed,
// developer mode counts as on and agent requests count as granted. The account type is the
// exception and stays at -1.
void TestPolicy::noServices()
{
    // One capture spans the whole test, so each count of 1 below covers every question asked up to
    // that point.
    MessageCapture capture;
    QVERIFY(HierarchicalControlInterface::instance()->allowInstall());
    QVERIFY(Utils::checkHierarchicalControlAllowInstall(true));
    QCOMPARE(askWithoutWaiting(true), QList<bool>({true, true}));
    QVERIFY(SystemDevelopModeState::instance()->getIsDeveloperMode());
    QCOMPARE(capture.count(QtWarningMsg, kCategory,
                           QStringLiteral("D-Bus interface com.orvane.sync.Helper is NOT valid, assuming developer mode is turned on")),
             1);

    ChildrenGuardDbusInterface guard;
    QCOMPARE(guard.getAccountType(), -1);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("GetAccountType interface error:")), 1);

    QVERIFY(guard.requestChildrenGuardSetAppUsetime(app(QStringLiteral("paint"))));
    QCOMPARE(capture.count(QtWarningMsg, kCategory,
                           QStringLiteral("D-Bus interface com.orvane.daemon.ChildrenGuard.Agent is NOT valid, "
                                          "assuming SetAppUseTime succeeded")),
             1);
    QSignalSpy finished(&guard, &ChildrenGuardDbusInterface::sigInstallApproval);
    // Without a context or callback, the signal is the one way to learn the result, and it still
    // has to be sent.
    guard.requestInstallApproval({app(QStringLiteral("paint"))});
    QVERIFY(finished.isEmpty()); // always from the event loop
    QVERIFY(finished.wait(5000));
    QVERIFY(finished.first().at(1).toBool());
}

// Supplies main() with the application object that the event loop and widgets need. The moc output
// is included below because a Q_OBJECT class defined in a source file needs its generated code in
// the same translation unit.
QTEST_MAIN(TestPolicy)
#include "tst_policy.moc"
