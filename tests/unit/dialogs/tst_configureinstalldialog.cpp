#include "common/csingleton.h"
#include "common/storeservice.h"
#include "common/systempaths.h"
#include "controls/configureinstalldialog.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "messagecapture.h"
#include "standincontrol.h"
#include "widgetpictures.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <memory>

namespace {

// The dialog keeps and sends these keys whole, but its titles leave out the colon and what
// follows: org.example.paint:1 is shown as org.example.paint.
const QString kPaint = QStringLiteral("org.example.paint:1");
const QString kNotes = QStringLiteral("org.example.notes:2");
const QString kLog = QStringLiteral("com.orvane.ware-loft.client");
// Upper limit for a single wait; the waits end as soon as their condition holds.
constexpr int kWaitMs = 5000;

QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

// What a user sees and sends in the package configuration dialog while the
// daemon stand-in plays a package's configuration output.
class TestConfigureInstallDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void chunks_data();
    void chunks();
    void malformedMessagesChangeNothing();
    void answers_data();
    void answers();
    void answerNeverLogged();
    void passwordQuestionMasksTheField();
    void sessionCompleteHidesAndStartsAfresh();
    void otherPackagesQuestionWaitsForItsTurn();
    void questionOfAnotherPackageWhileNoneIsShown();
    void failureClosesTheDialog();
    void otherPackagesFailureLeavesTheDialog();
    void daemonGoneClosesTheDialog();
    void escapeAndProgramClose();

private:
    // Plays chunks of `package` through the stand-in and waits until the
    // dialog has had every message (the failure report included).
    void play(const QString &package, const QStringList &chunks, bool failed = false);
    QStringList outputParagraphs() const;
    QString shownTitle() const;
    QLineEdit *input() const;
    QPushButton *sendButton() const;
    // The answers the stand-in received: (package, answer) pairs.
    QList<QStringList> answersReceived() const;
    // Sends `marker` with Send and waits until the stand-in has it, so that
    // every earlier answer has arrived too.
    void sendMarker(const QString &marker);

    // Stands in for the system's root directory during the run and is deleted together with the
    // test object.
    QTemporaryDir m_root;
    std::unique_ptr<StandinControl> m_daemon;
    // Borrowed from the singleton: not deleted here, and the same object for all tests.
    DbusSignalReceiverSig *m_hub = nullptr;
    std::unique_ptr<ConfigureInstallDialog> m_dialog;
};

void TestConfigureInstallDialog::initTestCase()
{
    QVERIFY(m_root.isValid());
    // Paths are redirected and the meta types registered before the hub and the sender are
    // fetched, so both are in place when messages start to flow.
    SystemPaths::setStagedRoot(m_root.path());
    StoreService::registerMetaTypes();
    m_hub = CSingleton<DbusSignalReceiverSig>::getInstace();
    // Called for its effect only; the returned object is not needed here.
    DbusSignalSender::instence();
    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    // This call is made at start-up. Waiting for it here keeps it from arriving after init() has
    // cleared the record of a later test.
    QVERIFY(m_daemon->waitForCall(QStringLiteral("GetAptOperationList")));
}

void TestConfigureInstallDialog::init()
{
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    // The hub outlives the dialogs, so what it gathered in the previous test must go before a new
    // dialog is connected.
    m_hub->clear();
    m_dialog = std::make_unique<ConfigureInstallDialog>();
    // As the main window passes the hub's output on.
    connect(m_hub, &DbusSignalReceiverSig::aptOutputRead, m_dialog.get(), &ConfigureInstallDialog::on_aptOutputRead);
}

void TestConfigureInstallDialog::cleanup()
{
    // Destroying the dialog also ends its connection to the hub. Left to init(), the old dialog
    // would still exist while the new one is being built.
    m_dialog.reset();
}

void TestConfigureInstallDialog::play(const QString &package, const QStringList &chunks, bool failed)
{
    // Created before the script is sent, so no message is missed. Slots run in the order they were
    // connected, and the dialog was connected in init(); once the spy has counted a message, the
    // dialog has handled it.
    QSignalSpy outputs(m_hub, &DbusSignalReceiverSig::aptOutputRead);
    const QJsonObject script{{QStringLiteral("package"), package},
                             {QStringLiteral("chunks"), QJsonArray::fromStringList(chunks)},
                             {QStringLiteral("failed"), failed}};
    QVERIFY2(m_daemon->configure(QStringLiteral("configurationOutput"), jsonText(script)),
             qPrintable(m_daemon->lastError()));
    // A failure report counts as one more message: one chunk with failed set makes two, no chunks
    // with failed set makes one.
    QTRY_COMPARE_WITH_TIMEOUT(outputs.size(), int(chunks.size()) + (failed ? 1 : 0), kWaitMs);
}

QStringList TestConfigureInstallDialog::outputParagraphs() const
{
    auto *output = m_dialog->findChild<QTextEdit *>();
    QStringList paragraphs;
    for (QTextBlock block = output->document()->begin(); block.isValid(); block = block.next())
        paragraphs.append(block.text());
    // An empty text document still holds one empty block, which is read here as no output. A
    // single blank paragraph would therefore look the same.
    if (paragraphs == QStringList{QString()})
        paragraphs.clear();
    return paragraphs;
}

// Rests on the order of the children: a label placed before the title, directly in the dialog,
// would be read instead of it.
QString TestConfigureInstallDialog::shownTitle() const
{
    // The first label of the content is the title.
    return m_dialog->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).value(0)->text();
}

QLineEdit *TestConfigureInstallDialog::input() const
{
    return m_dialog->findChild<QLineEdit *>();
}

// Found by its English text, so the test needs an untranslated interface; null when no button has
// that text.
QPushButton *TestConfigureInstallDialog::sendButton() const
{
    for (QPushButton *button : m_dialog->findChildren<QPushButton *>())
        if (button->text() == QLatin1String("Send"))
            return button;
    return nullptr;
}

// In each recorded call, argument 0 is the client's identity, 1 the package and 2 the answer.
// value() turns a missing argument into empty text instead of failing.
QList<QStringList> TestConfigureInstallDialog::answersReceived() const
{
    QList<QStringList> answers;
    for (const StandinCall &call : m_daemon->calls(QStringLiteral("ConfigureInstallPackage")))
        answers.append({call.args.value(1).toString(), call.args.value(2).toString()});
    return answers;
}

void TestConfigureInstallDialog::sendMarker(const QString &marker)
{
    // The wait below is for a total, not for a new call, so answers already recorded are added:
    // after one answer it waits for two calls.
    const int before = int(answersReceived().size());
    input()->setText(marker);
    sendButton()->click();
    QVERIFY(m_daemon->waitForCall(QStringLiteral("ConfigureInstallPackage"), kWaitMs, before + 1));
}

void TestConfigureInstallDialog::chunks_data()
{
    QTest::addColumn<QString>("package");
    // Each entry travels as a message of its own; separators inside an entry split it further.
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<bool>("shown");
    // How often the dialog logs the package named by a [SettingUp] message.
    QTest::addColumn<int>("settingUpWarnings");

    const QString installing = QStringLiteral("Installing org.example.paint");
    QTest::newRow("first message: key kept, name without mode, hidden")
        << kPaint << QStringList{"Unpacking paint (3.1) ..."} << installing << QStringList{"Unpacking paint (3.1) ..."}
        << false << 0;
    // A carriage return starts the line over, as on a terminal: of the three states only the last
    // is kept.
    QTest::newRow("carriage returns: the last state only")
        << kPaint << QStringList{"Progress 10%\rProgress 50%\rProgress 100%"} << installing
        << QStringList{"Progress 100%"} << false << 0;
    // The last part is blank and wins all the same; the dialog does not fall back to "Progress
    // 10%".
    QTest::newRow("blank last carriage-return part adds nothing")
        << kPaint << QStringList{"Progress 10%\r   "} << installing << QStringList{} << false << 0;
    // The pair must be taken as a line break before the carriage-return rule applies, or "first"
    // would be dropped as an overwritten state.
    QTest::newRow("windows line ends are one break")
        << kPaint << QStringList{"first\r\nsecond"} << installing << QStringList{"first", "second"} << false << 0;
    // The text before the separator is output; [Showing...] brings up the dialog and is not
    // printed itself.
    QTest::newRow("line, separator, question: appended then shown")
        << kPaint << QStringList{"Configuring paint\n[NewLine...]\n[Showing...]"} << installing
        << QStringList{"Configuring paint"} << true << 0;
    // The separators cut this into four pieces, "one", "two", an empty one and "three"; the empty
    // piece leaves no paragraph.
    QTest::newRow("several separated chunks in order")
        << kPaint << QStringList{"one\n[NewLine...]\ntwo\n[NewLine...]\n\n[NewLine...]\nthree"} << installing
        << QStringList{"one", "two", "three"} << false << 0;
    // The marker separates only with a line break on both sides. In this row and the next it is
    // ordinary text.
    QTest::newRow("marker without its separator line is output")
        << kPaint << QStringList{"before [NewLine...] after"} << installing
        << QStringList{"before [NewLine...] after"} << false << 0;
    QTest::newRow("marker alone is output") << kPaint << QStringList{"[NewLine...]"} << installing
                                            << QStringList{"[NewLine...]"} << false << 0;
    // The title names the package being configured, not libpaint-data, which only turns
    // "Installing" into "Updating".
    QTest::newRow("setting up another package: updating, nothing added")
        << kPaint << QStringList{"[SettingUp]= libpaint-data "} << QStringLiteral("Updating org.example.paint")
        << QStringList{} << false << 1;
    // The name after the sign equals the full key, mode included, so this is not taken for another
    // package.
    QTest::newRow("setting up the package itself: installing")
        << kPaint << QStringList{"[SettingUp]=org.example.paint:1"} << installing << QStringList{} << false << 1;
    QTest::newRow("a later message takes the installing title again")
        << kPaint << QStringList{"[SettingUp]=libpaint-data", "Setting up paint"} << installing
        << QStringList{"Setting up paint"} << false << 1;
    // Unlike [Showing...], this marker is printed as output. The close delay is left at its
    // default here, so the package is still current when the test looks.
    QTest::newRow("session complete: installed")
        << kPaint << QStringList{"Setting up paint", "[Session Complete...]"}
        << QStringLiteral("org.example.paint installed") << QStringList{"Setting up paint", "[Session Complete...]"}
        << false << 0;
    QTest::newRow("empty content adds nothing") << kPaint << QStringList{""} << installing << QStringList{} << false
                                                << 0;
}

void TestConfigureInstallDialog::chunks()
{
    QFETCH(QString, package);
    QFETCH(QStringList, chunks);
    QFETCH(QString, title);
    QFETCH(QStringList, output);
    QFETCH(bool, shown);
    QFETCH(int, settingUpWarnings);

    // Must exist before play(), since the counted warnings are logged while the messages arrive.
    MessageCapture capture;
    play(package, chunks);
    QCOMPARE(m_dialog->currentPackage(), package);
    QCOMPARE(shownTitle(), title);
    QCOMPARE(outputParagraphs(), output);
    QCOMPARE(m_dialog->isVisible(), shown);
    QCOMPARE(capture.count(QtWarningMsg, kLog, QStringLiteral("Current configuring package:")), settingUpWarnings);
    // A failed comparison leaves the test at once, so pictures are made only of states that
    // passed. The row's name keeps the files apart.
    WidgetPictures::saveInBothPalettes(m_dialog.get(), QStringLiteral("configureinstall-") + QTest::currentDataTag());
}

void TestConfigureInstallDialog::malformedMessagesChangeNothing()
{
    QSignalSpy outputs(m_hub, &DbusSignalReceiverSig::aptOutputRead);
    // Emitted as raw signals, because play() takes chunks and has no way to send broken JSON. The
    // cases are no JSON, empty text, an object without detail, and a detail that is text instead
    // of an object.
    for (const QString &msg : {QStringLiteral("not json"), QStringLiteral(""), QStringLiteral("{}"),
                               QStringLiteral("{\"detail\":\"flat\"}")}) {
        // The package is an argument of the signal itself, outside the message text, which is why
        // it becomes current even when the text cannot be read.
        QVERIFY(m_daemon->emitDaemonSignal(QStringLiteral("sigIntallProgress"),
                                           {QStringLiteral("orvane-ware-loft"), kPaint, 1, qlonglong(-1),
                                            qlonglong(0), msg}));
    }
    // All four must have arrived before checking, or the test would pass simply because nothing
    // had happened yet.
    QTRY_COMPARE_WITH_TIMEOUT(outputs.size(), 4, kWaitMs);
    // The package became current and the title shows it; nothing else.
    QCOMPARE(m_dialog->currentPackage(), kPaint);
    QCOMPARE(shownTitle(), QStringLiteral("Installing org.example.paint"));
    QCOMPARE(outputParagraphs(), QStringList{});
    QVERIFY(!m_dialog->isVisible());
}

void TestConfigureInstallDialog::answers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key"); // 0: the Send button
    QTest::addColumn<bool>("sent");

    QTest::newRow("send button") << "yes" << 0 << true;
    QTest::newRow("return") << "mysite.example" << int(Qt::Key_Return) << true;
    QTest::newRow("enter") << "2" << int(Qt::Key_Enter) << true;
    // An empty answer is an answer: only "00" is held back.
    QTest::newRow("empty answer is sent") << "" << 0 << true;
    QTest::newRow("empty answer with return") << "" << int(Qt::Key_Return) << true;
    QTest::newRow("00 is not sent") << "00" << 0 << false;
    QTest::newRow("00 with return") << "00" << int(Qt::Key_Return) << false;
    // The answer goes out exactly as typed, without trimming.
    QTest::newRow("spaces kept") << " a b " << 0 << true;
}

void TestConfigureInstallDialog::answers()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, sent);

    play(kPaint, {QStringLiteral("Mail name?\n[NewLine...]\n[Showing...]")});
    QVERIFY(m_dialog->isVisible());
    input()->setText(typed);
    if (key == 0)
        sendButton()->click();
    else
        QTest::keyClick(input(), Qt::Key(key));
    // The field is emptied in every row, also for "00", which is not sent.
    QCOMPARE(input()->text(), QString());
    // Undo must not bring the answer back into the field, where it could be read or sent with a
    // later question.
    QVERIFY(!input()->isUndoAvailable());
    // The marker gives the check an end point: a "00" sent by mistake would stand before it in the
    // list.
    sendMarker(QStringLiteral("marker"));
    QList<QStringList> expected;
    if (sent)
        expected.append({kPaint, typed});
    expected.append({kPaint, QStringLiteral("marker")});
    QCOMPARE(answersReceived(), expected);
    // Every answer also carries the client's identity as its first argument.
    QCOMPARE(m_daemon->calls(QStringLiteral("ConfigureInstallPackage")).first().args.value(0).toString(),
             QString::fromLatin1(kClientIdentity));
}

void TestConfigureInstallDialog::answerNeverLogged()
{
    const QString secret = QStringLiteral("s3cr3t-Passw0rd");
    play(kPaint, {QStringLiteral("Password for the database:\n[NewLine...]\n[Showing...]")});
    // Starts before the secret is typed, so messages logged while typing are searched as well as
    // those logged on sending.
    MessageCapture capture;
    input()->setText(secret);
    QTest::keyClick(input(), Qt::Key_Return);
    QVERIFY(m_daemon->waitForCall(QStringLiteral("ConfigureInstallPackage"), kWaitMs));
    QCOMPARE(answersReceived(), (QList<QStringList>{{kPaint, secret}}));
    // Looks at every captured message, whatever its level or category, not just at the line about
    // the call.
    for (const MessageCapture::Message &message : capture.messages())
        QVERIFY2(!message.text.contains(secret), qPrintable(message.text));
    QCOMPARE(capture.count(QtInfoMsg, kLog, QStringLiteral("ConfigureInstallPackage:")), 1);
    const QString logged = capture.texts(QtInfoMsg, kLog).filter(QStringLiteral("ConfigureInstallPackage:")).value(0);
    // The log line may name the package and the length of the answer, here 15, but not its text.
    QVERIFY2(logged.contains(kPaint) && logged.contains(QString::number(secret.size())), qPrintable(logged));
}

void TestConfigureInstallDialog::passwordQuestionMasksTheField()
{
    // The word stands in capitals here, so the match must not depend on the case.
    play(kPaint, {QStringLiteral("Enter the new PASSWORD for the admin user:\n[NewLine...]\n[Showing...]")});
    QCOMPARE(input()->echoMode(), QLineEdit::Password);
    // Shown, the dialog gives the field the focus.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    // focusWidget() is set only while the window is active, hence the wait before this check.
    QCOMPARE(QApplication::focusWidget(), input());
    input()->setText(QStringLiteral("hidden"));
    WidgetPictures::saveInBothPalettes(m_dialog.get(), QStringLiteral("configureinstall-password"));
    sendButton()->click();
    QVERIFY(m_daemon->waitForCall(QStringLiteral("ConfigureInstallPackage"), kWaitMs));

    // The next question is a plain one.
    play(kPaint, {QStringLiteral("Default language?\n[NewLine...]\n[Showing...]")});
    // The echo mode is chosen anew for each question; a mask left on would hide what the user
    // types here.
    QCOMPARE(input()->echoMode(), QLineEdit::Normal);
}

void TestConfigureInstallDialog::sessionCompleteHidesAndStartsAfresh()
{
    // Checks the built-in delay first, since the next line replaces it for this dialog.
    QCOMPARE(m_dialog->closeDelayMs(), ConfigureInstallDialog::kCloseDelayMs);
    // With 0 the dialog resets soon after the session ends, so the test need not sit out the real
    // delay.
    m_dialog->setCloseDelayMs(0);
    play(kPaint, {QStringLiteral("Mail name?\n[NewLine...]\n[Showing...]")});
    // Left unsent on purpose: the end of the session must clear it, so that it cannot reach the
    // next package.
    input()->setText(QStringLiteral("typed"));
    play(kPaint, {QStringLiteral("Done\n[NewLine...]\n[Session Complete...]")});
    QCOMPARE(shownTitle(), QStringLiteral("org.example.paint installed"));
    QVERIFY(!input()->isEnabled());
    QVERIFY(!sendButton()->isEnabled());
    QCOMPARE(input()->text(), QString());
    WidgetPictures::saveInBothPalettes(m_dialog.get(), QStringLiteral("configureinstall-installed"));

    // Return between the end and the reset sends nothing.
    QTest::keyClick(m_dialog.get(), Qt::Key_Return);
    // The close comes from the event loop after the delay, so it is waited for and not expected at
    // once.
    QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->isVisible(), kWaitMs);
    QCOMPARE(m_dialog->currentPackage(), QString());
    QCOMPARE(outputParagraphs(), QStringList{});
    // Nor before the next package's first message.
    QTest::keyClick(m_dialog.get(), Qt::Key_Return);

    play(kNotes, {QStringLiteral("Unpacking notes")});
    QCOMPARE(m_dialog->currentPackage(), kNotes);
    QCOMPARE(shownTitle(), QStringLiteral("Installing org.example.notes"));
    QCOMPARE(outputParagraphs(), QStringList{"Unpacking notes"});
    // The end of the previous session disabled the field; a new package must get it back.
    QVERIFY(input()->isEnabled());
    sendMarker(QStringLiteral("marker"));
    // The marker alone in the list proves that neither press of Return above sent anything.
    QCOMPARE(answersReceived(), (QList<QStringList>{{kNotes, QStringLiteral("marker")}}));
}

void TestConfigureInstallDialog::otherPackagesQuestionWaitsForItsTurn()
{
    m_dialog->setCloseDelayMs(0);
    play(kPaint, {QStringLiteral("Paint question?\n[NewLine...]\n[Showing...]")});
    // Two messages, so that plain output as well as a question builds up while paint's question is
    // on screen.
    play(kNotes, {QStringLiteral("Notes output"), QStringLiteral("Notes question?\n[NewLine...]\n[Showing...]")});
    // The shown question stays the current package's; the other waits.
    QCOMPARE(m_dialog->currentPackage(), kPaint);
    QCOMPARE(m_dialog->waitingPackages(), QStringList{kNotes});
    QCOMPARE(outputParagraphs(), QStringList{"Paint question?"});
    // Sent while notes is waiting: the answer must go to the package on screen, not to the one
    // that spoke last.
    sendMarker(QStringLiteral("paint answer"));

    play(kPaint, {QStringLiteral("[Session Complete...]")});
    // The end of paint's session moves the waiting package up; the dialog then shows it without a
    // new message from the daemon.
    QTRY_COMPARE_WITH_TIMEOUT(m_dialog->currentPackage(), kNotes, kWaitMs);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(shownTitle(), QStringLiteral("Installing org.example.notes"));
    // What arrived while waiting is shown now, complete and in its order, and paint's text is
    // gone.
    QCOMPARE(outputParagraphs(), (QStringList{"Notes output", "Notes question?"}));
    QCOMPARE(input()->echoMode(), QLineEdit::Normal);
    sendMarker(QStringLiteral("notes answer"));
    QCOMPARE(answersReceived(), (QList<QStringList>{{kPaint, QStringLiteral("paint answer")},
                                                    {kNotes, QStringLiteral("notes answer")}}));
}

// Collecting a package's output in the background, the dialog takes up the
// question of another package: its title, its answers.
void TestConfigureInstallDialog::questionOfAnotherPackageWhileNoneIsShown()
{
    play(kPaint, {QStringLiteral("Unpacking paint")});
    QVERIFY(!m_dialog->isVisible());
    // Paint is current here too, but it has no question on screen, so notes takes over at once and
    // does not wait.
    play(kNotes, {QStringLiteral("Notes question?\n[NewLine...]\n[Showing...]")});
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->currentPackage(), kNotes);
    QCOMPARE(shownTitle(), QStringLiteral("Installing org.example.notes"));
    QCOMPARE(outputParagraphs(), QStringList{"Notes question?"});
    // The first package's later output stays out of the notes dialog.
    play(kPaint, {QStringLiteral("Setting up paint")});
    QCOMPARE(outputParagraphs(), QStringList{"Notes question?"});
    sendMarker(QStringLiteral("notes answer"));
    QCOMPARE(answersReceived(), (QList<QStringList>{{kNotes, QStringLiteral("notes answer")}}));
}

void TestConfigureInstallDialog::failureClosesTheDialog()
{
    play(kPaint, {QStringLiteral("Mail name?\n[NewLine...]\n[Showing...]")});
    QVERIFY(m_dialog->isVisible());
    MessageCapture capture;
    // Two messages arrive, the chunk and the failure report.
    play(kPaint, {QStringLiteral("dpkg: error")}, true);
    // Checked without waiting although the default delay is in force: unlike a completed session,
    // a failure closes the dialog immediately.
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->currentPackage(), QString());
    QCOMPARE(capture.count(QtWarningMsg, kLog, QStringLiteral("Installation failed")), 1);
    // Return after the close sends nothing; the next package starts afresh.
    QTest::keyClick(m_dialog.get(), Qt::Key_Return);
    play(kNotes, {QStringLiteral("Unpacking notes")});
    QCOMPARE(m_dialog->currentPackage(), kNotes);
    sendMarker(QStringLiteral("marker"));
    // The marker for notes alone shows that the Return pressed after the close sent no empty
    // answer for paint.
    QCOMPARE(answersReceived(), (QList<QStringList>{{kNotes, QStringLiteral("marker")}}));
}

void TestConfigureInstallDialog::otherPackagesFailureLeavesTheDialog()
{
    play(kPaint, {QStringLiteral("Mail name?\n[NewLine...]\n[Showing...]")});
    play(kNotes, {QStringLiteral("Notes question?\n[NewLine...]\n[Showing...]")});
    QCOMPARE(m_dialog->waitingPackages(), QStringList{kNotes});
    // No chunks, so the failure report is the only message.
    play(kNotes, {}, true);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->currentPackage(), kPaint);
    // The failed package leaves the queue; otherwise its question would come up once paint is
    // finished.
    QCOMPARE(m_dialog->waitingPackages(), QStringList{});
}

void TestConfigureInstallDialog::daemonGoneClosesTheDialog()
{
    // A name of its own stands for the daemon, so the stand-in stays.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, QStringLiteral("fakedaemon"));
    const QString name = QStringLiteral("com.home.wareloft.test.fakedaemon");
    QVERIFY(bus.registerService(name));
    // The watch is set while the name has an owner, so the dialog can notice when it loses it.
    m_dialog->watchDaemon(QDBusConnection::systemBus(), name);
    play(kPaint, {QStringLiteral("Mail name?\n[NewLine...]\n[Showing...]")});
    QVERIFY(m_dialog->isVisible());
    // The bus announces the lost name and the dialog hears of it through the event loop, so the
    // close is waited for.
    QVERIFY(bus.unregisterService(name));
    QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->isVisible(), kWaitMs);
    QCOMPARE(m_dialog->currentPackage(), QString());
    // Closes the extra connection and frees its name within the process.
    QDBusConnection::disconnectFromBus(QStringLiteral("fakedaemon"));
}

void TestConfigureInstallDialog::escapeAndProgramClose()
{
    play(kPaint, {QStringLiteral("Mail name?\n[NewLine...]\n[Showing...]")});
    // Escape dismisses a plain QDialog. Here it must not, or the question would disappear
    // unanswered.
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->currentPackage(), kPaint);
    QVERIFY(!m_dialog->closeButtonVisible());
    // The window manager's close request is refused; the program's is not.
    QVERIFY(m_dialog->windowHandle());
    // Synchronous delivery makes the call return the dialog's decision: false means that the close
    // request was not accepted.
    QVERIFY(!QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
        m_dialog->windowHandle()));
    QVERIFY(m_dialog->isVisible());
    // close() returns true only if the dialog accepts the event, so the refusal above must not
    // extend to the program's own call.
    QVERIFY(m_dialog->close());
    QVERIFY(!m_dialog->isVisible());
}

// Widgets, focus and key presses need a QApplication, which this macro creates.
QTEST_MAIN(TestConfigureInstallDialog)
#include "tst_configureinstalldialog.moc"
