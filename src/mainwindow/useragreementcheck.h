#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QTimer;
class UserAgreementDialog;

// The start-up check of the user agreement on the editions that need one.
// It reads the sign state and the accepted versions from the package
// daemon; state "0" brings up the agreement dialog. The accepted versions go
// to the catalogue client, which resets the state when the agreement
// service has newer documents. An "Agree" reaches the daemon only after
// that check has ended, so a reset can never undo it. A state that is
// neither "0" nor "1" (a failed query gives "") is unknown: the daemon is
// asked again, a few times. GUI thread only; nothing waits.
class UserAgreementCheck : public QObject
{
    Q_OBJECT
public:
    // `window` becomes the dialog's parent.
    explicit UserAgreementCheck(QWidget *window, const QDBusConnection &bus = QDBusConnection::systemBus());
    ~UserAgreementCheck() override;

    // The system edition (Utils::getSystemEditionForActive by default).
    void setEditionSource(std::function<int()> source);
    // Sends the accepted versions to the check and calls `ended` once it
    // has ended; the catalogue client's getAgreeVersionAsyn by default.
    using VersionCheck = std::function<void(const QString &accepted, std::function<void()> ended)>;
    void setVersionCheck(VersionCheck check);
    // How often an unknown state is asked again, and how long apart.
    void setRetry(int attempts, int intervalMs);
    void setReplyTimeout(int ms);

    static bool editionNeedsAgreement(int edition);

    // Starts the check; at most once.
    void agreeSign();

    // The dialog once it was made.
    UserAgreementDialog *dialog() const { return m_dialog; }
    // An "Agree" waits for the version check.
    bool isAgreeWaiting() const { return m_agreeWaiting; }

Q_SIGNALS:
    // The sign state as read ("0", "1", or "" once given up); "1" after "Agree".
    void sig_agreeValue(QString value);
    // The user refused: the window closes.
    void disagreed();

private:
    void queryState();
    void onState(const QString &value);
    void onVersions(const QString &value);
    void onVersionCheckEnded();
    void showDialog();
    void onAnswer(int result);
    void sendAgree();

    QWidget *m_window = nullptr;
    QDBusConnection m_bus;
    std::function<int()> m_edition;
    VersionCheck m_versionCheck;
    QTimer *m_retryTimer = nullptr;
    QPointer<UserAgreementDialog> m_dialog;
    int m_attemptsLeft = 3;
    int m_replyTimeoutMs = -1;
    bool m_started = false;
    bool m_versionCheckRunning = false;
    bool m_agreeWaiting = false;
};
