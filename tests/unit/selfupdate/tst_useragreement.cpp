// The user agreement at start-up between private buses: the stand-in daemon
// keeps the sign state and the accepted versions and records the writes.

#include "../widgets/widgetkit.h"
#include "standincontrol.h"
#include "widgetpictures.h"

#include "common/csingleton.h"
#include "common/systempaths.h"
#include "controls/applicationtextlabel.h"
#include "controls/controlsresources.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbussignalsender.h"
#include "mainwindow/useragreementcheck.h"
#include "mainwindow/useragreementdialog.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <memory>

namespace {

// Upper limit in milliseconds: a wait ends as soon as its condition holds, so only a failing test
// takes this long.
constexpr int kWaitMs = 10000;
const QString kState = QStringLiteral("GetAgreeState");

// Builds the JSON that loadPackages() takes: fixture("0", "1.0|1.0") gives agreeState "0" and
// agreeVersion "1.0|1.0". The values are pasted in unescaped, so they must not hold quotes or
// backslashes.
QString fixture(const QString &state, const QString &versions)
{
    return QStringLiteral("{\"agreeState\": \"%1\", \"agreeVersion\": \"%2\"}").arg(state, versions);
}

// The sign writes as they reached the daemon, with the version writes between.
QStringList writes(const StandinControl &daemon)
{
    // Keeps the order of arrival, which agreeWaitsForVersionReset() compares. A call without
    // arguments would show as a name with nothing after the equals sign, because value(0)
    // tolerates an empty list.
    QStringList out;
    for (const StandinCall &call : daemon.calls()) {
        if (call.method == QLatin1String("setAgreeSign") || call.method == QLatin1String("setAgreeVersion"))
            out.append(call.method + QLatin1Char('=') + call.args.value(0).toString());
    }
    return out;
}

} // namespace

// Tests of the check load a fixture into the daemon, start the check with agreeSign() and read the
// outcome from its signals, its dialog and the recorded calls. The last three test functions use
// the dialog class alone.
class TestUserAgreement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void editions_data();
    void editions();
    void stateDecidesDialog_data();
    void stateDecidesDialog();
    void answers_data();
    void answers();
    void failedStateQueryAsksAgain();
    void agreeWaitsForVersionReset();
    void onlyButtonsLeaveDialog();
    void pageLanguage_data();
    void pageLanguage();
    void pictures();

private:
    // A check on edition 1 whose version check ends at once.
    std::unique_ptr<UserAgreementCheck> makeCheck(int edition = 1);
    void waitForDialog(UserAgreementCheck &check);

    // Declared first and so destroyed last: the staged directory outlives the daemon and the
    // window.
    QTemporaryDir m_root;
    std::unique_ptr<StandinControl> m_daemon;
    std::unique_ptr<QWidget> m_window;
};

void TestUserAgreement::initTestCase()
{
    WidgetKit::useToolkitStyle();
    ControlsResources::init();
    QVERIFY(m_root.isValid());
    // The root is set once the directory is known to be valid, and before the daemon object and
    // the signal sender are touched.
    SystemPaths::setStagedRoot(m_root.path());
    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    DbusSignalSender::instence();
}

void TestUserAgreement::init()
{
    // Runs before each test function and each data row, so recorded calls and scripted errors do
    // not carry over.
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    m_window = std::make_unique<QWidget>();
}

void TestUserAgreement::cleanup()
{
    // The checks are locals of the test functions, so they are gone before their window is.
    m_window.reset();
}

std::unique_ptr<UserAgreementCheck> TestUserAgreement::makeCheck(int edition)
{
    auto check = std::make_unique<UserAgreementCheck>(m_window.get());
    // Taken out of the window's children, the check has the returned unique_ptr as its only owner.
    check->setParent(nullptr);
    // The edition is captured by value because the lambda outlives this function.
    check->setEditionSource([edition]() { return edition; });
    // Calls ended() before it returns, so a caller that keeps this default never has to finish the
    // version check itself.
    check->setVersionCheck([](const QString &, std::function<void()> ended) { ended(); });
    check->setRetry(3, 10);
    return check;
}

void TestUserAgreement::waitForDialog(UserAgreementCheck &check)
{
    // Runs the event loop while it polls. The pointer is tested first because there is no dialog
    // until the daemon has answered.
    QTRY_VERIFY_WITH_TIMEOUT(check.dialog() && check.dialog()->isVisible(), kWaitMs);
}

void TestUserAgreement::editions_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<bool>("asked");
    // Editions 1, 2 and 10 ask, 0 and 3 do not. Since 3 lies between 2 and 10, the rule is a set
    // of values and not a range.
    QTest::newRow("1") << 1 << true;
    QTest::newRow("2") << 2 << true;
    QTest::newRow("10") << 10 << true;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("3") << 3 << false;
}

void TestUserAgreement::editions()
{
    QFETCH(int, edition);
    QFETCH(bool, asked);
    QVERIFY(m_daemon->loadPackages(fixture(QStringLiteral("0"), QStringLiteral("1.0|1.0"))));
    // Cleared after loading, so the checks for missing calls below see only what happens from here
    // on.
    QVERIFY(m_daemon->clearCalls());
    std::unique_ptr<UserAgreementCheck> check = makeCheck(edition);
    // The spy is connected before agreeSign(), so the signal cannot slip past it.
    QSignalSpy values(check.get(), &UserAgreementCheck::sig_agreeValue);
    check->agreeSign();
    if (asked) {
        QVERIFY(values.wait(kWaitMs));
        waitForDialog(*check);
        return;
    }
    // A later call on the same connection: none of the check's came before it.
    DbusSignalSender::instence()->emitAptUpdateSource();
    QVERIFY(m_daemon->waitForCall(QStringLiteral("AptUpdateSource")));
    QVERIFY(m_daemon->calls(kState).isEmpty());
    QVERIFY(m_daemon->calls(QStringLiteral("GetAgreeVersion")).isEmpty());
    QVERIFY(!check->dialog());
}

void TestUserAgreement::stateDecidesDialog_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("not agreed") << "0" << true;
    QTest::newRow("agreed") << "1" << false;
}

void TestUserAgreement::stateDecidesDialog()
{
    QFETCH(QString, state);
    QFETCH(bool, dialog);
    QVERIFY(m_daemon->loadPackages(fixture(state, QStringLiteral("1.0|1.0"))));
    std::unique_ptr<UserAgreementCheck> check = makeCheck();
    QSignalSpy values(check.get(), &UserAgreementCheck::sig_agreeValue);
    check->agreeSign();
    QVERIFY(values.wait(kWaitMs));
    QCOMPARE(values.first().at(0).toString(), state);
    // Compared without another wait: the dialog must already exist when the signal has been
    // handled, and state "1" must leave the pointer null.
    QCOMPARE(check->dialog() != nullptr, dialog);
    if (dialog)
        QVERIFY(check->dialog()->isModal());
}

void TestUserAgreement::answers_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("stored");
    // The enum values are cast to int to fit the column's type.
    QTest::newRow("agree") << int(UserAgreementDialog::Agree) << true;
    QTest::newRow("disagree") << int(UserAgreementDialog::Disagree) << false;
}

void TestUserAgreement::answers()
{
    QFETCH(int, button);
    QFETCH(bool, stored);
    QVERIFY(m_daemon->loadPackages(fixture(QStringLiteral("0"), QStringLiteral("1.0|1.0"))));
    std::unique_ptr<UserAgreementCheck> check = makeCheck();
    QSignalSpy refused(check.get(), &UserAgreementCheck::disagreed);
    check->agreeSign();
    waitForDialog(*check);
    // The expected text is picked by id 1 for Agree, so this line depends on the enum's numbering.
    QCOMPARE(check->dialog()->getButton(button)->text(), button == 1 ? QStringLiteral("Agree") : QStringLiteral("Disagree"));
    QTest::mouseClick(check->dialog()->getButton(button), Qt::LeftButton);
    // The click is delivered synchronously, so the hidden dialog and the disagreed signal can be
    // checked at once.
    QVERIFY(check->dialog()->isHidden());
    QCOMPARE(refused.size(), stored ? 0 : 1);
    // The sign is written once the version check has ended, which may be
    // after the click: wait for the write itself.
    if (stored)
        QVERIFY(m_daemon->waitForCall(QStringLiteral("setAgreeSign"), kWaitMs));
    // A marker call on the same connection. When it has arrived, earlier writes have too, so an
    // empty list after Disagree means that nothing was written.
    DbusSignalSender::instence()->emitAptUpdateSource();
    QVERIFY(m_daemon->waitForCall(QStringLiteral("AptUpdateSource")));
    QCOMPARE(writes(*m_daemon), stored ? QStringList{QStringLiteral("setAgreeSign=1")} : QStringList());
}

void TestUserAgreement::failedStateQueryAsksAgain()
{
    QVERIFY(m_daemon->loadPackages(fixture(QStringLiteral("0"), QStringLiteral("1.0|1.0"))));
    // The error stays in force until clearScript(), so the repeated question fails as well.
    QVERIFY(m_daemon->scriptError(kState, QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("busy")));
    std::unique_ptr<UserAgreementCheck> check = makeCheck();
    QSignalSpy values(check.get(), &UserAgreementCheck::sig_agreeValue);
    check->agreeSign();
    // Waits for the second question, which shows that the check asked again after the first error.
    // Until an answer comes there is neither a dialog nor a value.
    QVERIFY(m_daemon->waitForCall(kState, kWaitMs, 2));
    QVERIFY(!check->dialog());
    QCOMPARE(values.size(), 0);
    // The daemon recovers: the next question shows the dialog.
    QVERIFY(m_daemon->clearScript(kState));
    waitForDialog(*check);
    QCOMPARE(values.last().at(0).toString(), QStringLiteral("0"));
}

void TestUserAgreement::agreeWaitsForVersionReset()
{
    QVERIFY(m_daemon->loadPackages(fixture(QStringLiteral("0"), QStringLiteral("1.0|1.0"))));
    std::unique_ptr<UserAgreementCheck> check = makeCheck();
    // A version check that finds newer documents, ended by the test.
    std::function<void()> endCheck;
    QString accepted;
    // Replaces the check from makeCheck(), and has to do so before agreeSign() starts the work.
    // Keeping ended without calling it holds the version check open.
    check->setVersionCheck([&](const QString &versions, std::function<void()> ended) {
        accepted = versions;
        endCheck = std::move(ended);
    });
    check->agreeSign();
    waitForDialog(*check);
    // endCheck is empty until the version check has started. The accepted versions must reach it
    // unchanged.
    QTRY_VERIFY_WITH_TIMEOUT(bool(endCheck), kWaitMs);
    QCOMPARE(accepted, QStringLiteral("1.0|1.0"));

    QTest::mouseClick(check->dialog()->getButton(UserAgreementDialog::Agree), Qt::LeftButton);
    // The click came while the version check was open, so the agreement is held back and not yet
    // written.
    QVERIFY(check->isAgreeWaiting());
    // The test plays the version check that found newer documents: it resets the sign and stores
    // the new versions before it ends.
    DbusSignalSender::instence()->setAgreeSign(QStringLiteral("0"));
    DbusSignalSender::instence()->setAgreeVersion(QStringLiteral("2.4|3.1"));
    endCheck();
    QVERIFY(!check->isAgreeWaiting());
    // Two sign writes are expected, 0 and then 1. Had the click written its 1 at once, the reset
    // would have come after it and wiped out the user's answer.
    QVERIFY(m_daemon->waitForCall(QStringLiteral("setAgreeSign"), kWaitMs, 2));
    QCOMPARE(writes(*m_daemon), (QStringList{QStringLiteral("setAgreeSign=0"), QStringLiteral("setAgreeVersion=2.4|3.1"),
                                             QStringLiteral("setAgreeSign=1")}));
}

void TestUserAgreement::onlyButtonsLeaveDialog()
{
    UserAgreementDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.closeButtonVisible());
    // A plain QDialog would be rejected by Escape, so the dialog has to handle the key itself.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    // The window manager's close request.
    QVERIFY(dialog.windowHandle());
    // Synchronous delivery returns whether the close event was accepted; false means the dialog
    // refused it.
    QVERIFY(!QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
        dialog.windowHandle()));
    QVERIFY(dialog.isVisible());
    // The program may close it.
    QVERIFY(dialog.close());
    QVERIFY(dialog.isHidden());
}

void TestUserAgreement::pageLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("zh_TW passes") << "zh_TW" << "zh_TW";
    QTest::newRow("ug_CN passes") << "ug_CN" << "ug_CN";
    // A locale without pages of its own falls back to en_US; another English one maps there too.
    QTest::newRow("de_DE is English") << "de_DE" << "en_US";
    QTest::newRow("en_GB is en_US") << "en_GB" << "en_US";
}

void TestUserAgreement::pageLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QCOMPARE(UserAgreementDialog::pageLanguage(locale), language);
}

void TestUserAgreement::pictures()
{
    UserAgreementDialog dialog;
    const QString text = dialog.initMessage();
    // The match stops after "language=", so the test does not depend on the locale it runs in.
    QVERIFY(text.contains(UserAgreementDialog::pagesAddress() + QStringLiteral("/agreement/duvAverAgreement?language=")));
    QVERIFY(text.contains(QStringLiteral("/agreement/zelshopprivacyprotection?language=")));
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("Welcome to ZEL WARE Loft"));
    dialog.show();
    WidgetPictures::saveInBothPalettes(&dialog, QStringLiteral("useragreementdialog"));
}

// Creates the QApplication that the widgets need. The moc file is included below because the class
// is declared in this source file.
QTEST_MAIN(TestUserAgreement)
#include "tst_useragreement.moc"
