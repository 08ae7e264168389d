#pragma once

#include <rvk/widget/ddialog.h>

#include <QDBusConnection>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class CustomPushButton;
class QAbstractButton;
class QDBusServiceWatcher;
class QLabel;
class QLineEdit;
class QTextEdit;

// The one dialog in which the user answers a package's configuration
// questions during its installation. It takes every installation output
// message of the status hub (on_aptOutputRead), collects the current
// package's output while hidden, shows itself when the output asks a
// question ("[Showing...]"), sends each answer to the package daemon for the
// package that asked, and hides three seconds after the installation has
// ended ("[Session Complete...]").
//
// A question of another package while one is shown waits for the shown
// one's end; other packages' output is shown only with their question. The dialog closes at once
// when the current package's installation fails or the package daemon
// leaves the bus. An answer is never logged and goes from the field right
// after it is sent; the field masks what is typed when the question asks
// for a password. GUI thread only.
class ConfigureInstallDialog : public Rvk::Widget::DDialog
{
    Q_OBJECT
public:
    explicit ConfigureInstallDialog(QWidget *parent = nullptr);
    ~ConfigureInstallDialog() override;

    // Handles one output chunk of the current package.
    void setContent(QString content);
    void setTitle(const QString &title);
    // Empties the output, the field and the current package; disables the
    // field and Send.
    void resetUI();

    QString currentPackage() const;
    QStringList waitingPackages() const;
    // The dialog closes when `serviceName` leaves `bus` (the package
    // daemon on the system bus unless a test names another).
    void watchDaemon(const QDBusConnection &bus, const QString &serviceName);
    // How long the dialog stays after the end of an installation.
    void setCloseDelayMs(int ms);
    int closeDelayMs() const;

    static constexpr int kCloseDelayMs = 3000;
    static constexpr int kKeptOtherLines = 200;
    // Not sent: the package tool's own "no answer".
    static constexpr char kNoAnswer[] = "00";

public Q_SLOTS:
    void on_aptOutputRead(const QString &packageName, const QString &msg);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void on_pushButtonClicked();

private:
    void initUI();
    void initTabOrder();
    void initConnections();
    void applyOutputColours();

    // The chunk rules, for the package the chunk came with.
    void handleChunk(const QString &package, const QString &chunk);
    void handleQuestion(const QString &package, const QString &chunk);
    void handleSettingUp(const QString &package, const QString &chunk);
    void handleOutput(const QString &package, const QString &chunk);

    void startPackage(const QString &package);
    void finishSession();
    // Hides and resets now; the next waiting question, if any, is shown.
    void closeSession();
    void closeIfFailed(const QString &package);
    // Drops what is kept of another package: its ended or failed session.
    void forgetOtherPackage(const QString &package);
    void onDaemonGone();
    QString shownName() const;

    QString m_currentPackage;
    QStringList m_waitingPackages;
    // The latest output lines of other packages, shown with their question.
    QHash<QString, QStringList> m_otherOutput;
    QString m_lastOutput;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QAbstractButton *m_helpLink = nullptr;
    QTextEdit *m_output = nullptr;
    QLineEdit *m_input = nullptr;
    CustomPushButton *m_sendButton = nullptr;
    QTimer m_closeTimer;
    QPointer<QDBusServiceWatcher> m_daemonWatcher;
};
