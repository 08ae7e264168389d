/*
 * Runs two daemon queries side by side, one for the sign state and one for the accepted versions.
 * The state can lead through onState to the dialog, the versions through onVersions to the version
 * check. The two paths meet in onAnswer and onVersionCheckEnded, where m_versionCheckRunning and
 * m_agreeWaiting make whichever comes last send the "Agree". Answers come in through signals and
 * callbacks, so either path may finish first.
 */
#include "mainwindow/useragreementcheck.h"

#include "common/agreementsign.h"
#include "common/csingleton.h"
#include "common/logging.h"
#include "common/utils.h"
#include "dbus/dbusmessagethread.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "mainwindow/useragreementdialog.h"
#include "services/cservicesinterfaceex.h"

#include <QTimer>

#include <memory>

namespace {

// The catalogue client's check; its answer names the request it ends.
void catalogueVersionCheck(QObject *context, const QString &accepted, std::function<void()> ended)
{
    CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace();
    // Without a client the check counts as ended at once; otherwise a waiting "Agree" would be
    // held back for good.
    if (!client) {
        ended();
        return;
    }
    // Both values are known only after the lambda has been made, so it shares them by pointer: the
    // connection in order to cut itself off, the id to know its own answer.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto id = std::make_shared<qulonglong>(0);
    *connection = QObject::connect(client, &CServicesInterfaceEx::sigAgreeVersionChecked, context,
                                   [connection, id, ended](qulonglong replyCount, bool) {
                                       // The signal serves all requests of the client: with id 8,
                                       // an answer numbered 7 is passed over and the connection
                                       // stays.
                                       if (replyCount != *id)
                                           return;
                                       QObject::disconnect(*connection);
                                       ended();
                                   });
    // The answer is queued to this thread, so it cannot come before the id is known.
    *id = client->getAgreeVersionAsyn(accepted);
}

} // namespace

UserAgreementCheck::UserAgreementCheck(QWidget *window, const QDBusConnection &bus)
    : QObject(window)
    , m_window(window)
    , m_bus(bus)
    , m_edition(&Utils::getSystemEditionForActive)
    , m_retryTimer(new QTimer(this))
{
    m_versionCheck = [this](const QString &accepted, std::function<void()> ended) {
        catalogueVersionCheck(this, accepted, std::move(ended));
    };
    // Single shot: each unknown answer starts the timer for one more query, so queries don't pile
    // up behind a slow daemon.
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(5000);
    connect(m_retryTimer, &QTimer::timeout, this, &UserAgreementCheck::queryState);
}

UserAgreementCheck::~UserAgreementCheck() = default;

void UserAgreementCheck::setEditionSource(std::function<int()> source)
{
    m_edition = std::move(source);
}

void UserAgreementCheck::setVersionCheck(VersionCheck check)
{
    m_versionCheck = std::move(check);
}

void UserAgreementCheck::setRetry(int attempts, int intervalMs)
{
    m_attemptsLeft = attempts;
    m_retryTimer->setInterval(intervalMs);
}

void UserAgreementCheck::setReplyTimeout(int ms)
{
    m_replyTimeoutMs = ms;
}

bool UserAgreementCheck::editionNeedsAgreement(int edition)
{
    return edition == 1 || edition == 2 || edition == 10;
}

void UserAgreementCheck::agreeSign()
{
    if (m_started)
        return;
    // Set before the edition is looked at, so a later call does nothing even if this one ends for
    // want of an agreement.
    m_started = true;
    const int edition = m_edition();
    if (!editionNeedsAgreement(edition)) {
        qCDebug(logMain()) << "No user agreement on edition" << edition;
        return;
    }
    // From now until the check has ended, an "Agree" waits for it.
    m_versionCheckRunning = true;
    queryState();
    // The versions are asked for once; only the state query is repeated.
    auto *job = new DbusMessageThread(AgreeVersionJob, {}, nullptr, m_bus);
    job->setReplyTimeout(m_replyTimeoutMs);
    // The job goes on its answer, also when this check is gone by then.
    connect(job, &DbusMessageThread::sigAgreeInfo, job, &QObject::deleteLater);
    connect(job, &DbusMessageThread::sigAgreeInfo, this, &UserAgreementCheck::onVersions);
}

void UserAgreementCheck::queryState()
{
    auto *job = new DbusMessageThread(AgreeStateJob, {}, nullptr, m_bus);
    job->setReplyTimeout(m_replyTimeoutMs);
    // The job goes on its answer, also when this check is gone by then.
    connect(job, &DbusMessageThread::sigAgreeInfo, job, &QObject::deleteLater);
    connect(job, &DbusMessageThread::sigAgreeInfo, this, &UserAgreementCheck::onState);
}

void UserAgreementCheck::onState(const QString &value)
{
    if (Utils::getBAppIsFinished())
        return;
    qCDebug(logMain()) << "User agreement sign state:" << value;
    const bool known = value == QLatin1String(kAgreeSigned) || value == QLatin1String(kAgreeUnsigned);
    // With 3 attempts left, the first query can be followed by three more; a fourth unknown answer
    // falls through and is passed on as it is.
    if (!known && m_attemptsLeft > 0) {
        --m_attemptsLeft;
        qCWarning(logMain()) << "User agreement state unknown; asking the daemon again";
        m_retryTimer->start();
        return;
    }
    if (!known)
        qCWarning(logMain()) << "User agreement state still unknown; asked again at the next start";
    Q_EMIT sig_agreeValue(value);
    if (value == QLatin1String(kAgreeUnsigned))
        showDialog();
}

void UserAgreementCheck::onVersions(const QString &value)
{
    if (Utils::getBAppIsFinished())
        return;
    // The check may call back after this object is destroyed; the guarded pointer then turns the
    // call into nothing.
    m_versionCheck(value, [guard = QPointer<UserAgreementCheck>(this)]() {
        if (guard)
            guard->onVersionCheckEnded();
    });
}

void UserAgreementCheck::onVersionCheckEnded()
{
    // Cleared even when no "Agree" waits, so that one given later is sent at once by onAnswer.
    m_versionCheckRunning = false;
    if (!m_agreeWaiting)
        return;
    m_agreeWaiting = false;
    sendAgree();
}

void UserAgreementCheck::showDialog()
{
    // An answered dialog still counts as long as it exists, so a second "0" doesn't ask the user
    // again.
    if (m_dialog)
        return;
    m_dialog = new UserAgreementDialog(m_window);
    connect(m_dialog, &QDialog::finished, this, &UserAgreementCheck::onAnswer);
    // open() returns at once; the answer comes through finished.
    m_dialog->open();
}

void UserAgreementCheck::onAnswer(int result)
{
    // Any result other than Agree counts as a refusal, not just the Disagree button.
    if (result != UserAgreementDialog::Agree) {
        Q_EMIT disagreed();
        return;
    }
    // The program itself learns of the "Agree" right away, even if the daemon is told later.
    if (DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace())
        hub->slot_agreeValue(QString::fromLatin1(kAgreeSigned));
    if (m_versionCheckRunning) {
        m_agreeWaiting = true;
        return;
    }
    sendAgree();
}

void UserAgreementCheck::sendAgree()
{
    if (DbusSignalSender *sender = CSingleton<DbusSignalSender>::getInstace())
        sender->setAgreeSign(QString::fromLatin1(kAgreeSigned));
}
