/*
 * Turns the package tool's output into questions and answers for one package at a time. Messages
 * enter at on_aptOutputRead, are cut up by handleChunk and go by their marker to the question,
 * setting-up or plain output handler; answers leave through DbusSignalSender. m_currentPackage
 * steers it all: its own output goes to the view, while other packages have theirs kept in
 * m_otherOutput and their questions queued in m_waitingPackages. A session ends in closeSession,
 * reached from the close timer, a failure or the loss of the daemon, which then starts the next
 * waiting package.
 */
#include "controls/configureinstalldialog.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/utils.h"
#include "controls/custompushbutton.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "display/utils_display.h"

#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/dcommandlinkbutton.h>
#include <rvk/widget/dlabel.h>
#include <rvk/widget/dlineedit.h>
#include <rvk/widget/dtextedit.h>

#include <QCloseEvent>
#include <QDBusServiceWatcher>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QTextEdit>
#include <QUrl>

namespace {

const QString kNewLine = QStringLiteral("[NewLine...]");
// The marker separates parts only when it has a line to itself: "a\n[NewLine...]\nb" gives "a" and
// "b".
const QString kNewLineSeparator = QStringLiteral("\n[NewLine...]\n");
const QString kShowing = QStringLiteral("[Showing...]");
const QString kSettingUp = QStringLiteral("[SettingUp]=");
const QString kSessionComplete = QStringLiteral("[Session Complete...]");

// The maker's help page on configuration prompts.
const char kHelpAddress[] = "https://docs.orvane.com/#problem?dirid=5f3a9c1e7b2d4e6f8a0b1c2d&page=1&docid=";

QFont regularFont(int pixelSize, int weight = -1)
{
    // A weight of 0 or less, like the default, keeps the weight the font came with.
    QFont font = Utils::getRegularFont();
    font.setPixelSize(pixelSize);
    if (weight > 0)
        font.setWeight(QFont::Weight(weight));
    return font;
}

// A package tool question about a password or passphrase.
bool asksForPassword(const QString &text)
{
    // Compiled once, on first use. The match is unanchored and ignores case, so "Enter
    // Passphrase:" counts, and so does a text that merely mentions a password.
    static const QRegularExpression secret(QStringLiteral("pass(word|phrase)|\u5bc6\u7801"),
                                           QRegularExpression::CaseInsensitiveOption);
    return secret.match(text).hasMatch();
}

DbusSignalReceiverSig *existingHub()
{
    // Both callers test for null: without a hub the dialog still works but learns of no failures.
    return CSingleton<DbusSignalReceiverSig>::existingInstance();
}

bool isFailure(int status)
{
    return status == AppStatusCodes::InstallFailed || status == AppStatusCodes::DownloadFailed;
}

} // namespace

ConfigureInstallDialog::ConfigureInstallDialog(QWidget *parent)
    : DDialog(parent)
{
    // First, because the tab order and the connections use the widgets created here.
    initUI();
    initTabOrder();
    initConnections();
    watchDaemon(QDBusConnection::systemBus(), kWareloftDaemonServiceName);
}

ConfigureInstallDialog::~ConfigureInstallDialog() = default;

void ConfigureInstallDialog::initUI()
{
    m_titleLabel = new Rvk::Widget::DLabel(this);
    m_messageLabel = new Rvk::Widget::DLabel(this);
    m_helpLink = new Rvk::Widget::DCommandLinkButton(tr("Learn more about the windows"), this);
    m_output = new Rvk::Widget::DTextEdit(this);
    m_input = new Rvk::Widget::DLineEdit(this);
    m_sendButton = new CustomPushButton(tr("Send"), this);
    m_sendButton->setBackgroundFollowActiveColor(true);
    m_currentPackage.clear();
    setModal(true);
    setWindowFlag(Qt::WindowCloseButtonHint, false);

    setFixedSize(480, 400);
    setSpacing(10);
    setContentLayoutContentsMargins(QMargins(10, 0, 10, 10));
    setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));

    m_titleLabel->setWordWrap(true);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(regularFont(14, 700));
    // Needs m_titleLabel to exist already. No package is current yet; its name comes with the
    // first output.
    setTitle(tr("Installing %1").arg(shownName()));
    addContent(m_titleLabel);

    m_messageLabel->setWordWrap(true);
    m_messageLabel->setText(tr("The application installation has reached a critical stage and requires your manual "
                               "confirmation before continuing!"));
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setFont(regularFont(14));
    addContent(m_messageLabel);

    m_helpLink->setCursor(Qt::PointingHandCursor);
    m_helpLink->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_helpLink->setFont(regularFont(12, 700));
    addContent(m_helpLink, Qt::AlignHCenter);

    m_output->setPlaceholderText(tr("Installation Output..."));
    m_output->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_output->setReadOnly(true);
    m_output->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_output->setFocusPolicy(Qt::NoFocus);
    m_output->setFont(regularFont(12));
    applyOutputColours();
    addContent(m_output);

    m_input->setPlaceholderText(tr("Please enter the configuration items and click \"Send\""));
    m_input->setFont(regularFont(14));
    // The field and Send stay disabled until startPackage gives an answer somewhere to go.
    m_input->setEnabled(false);
    m_sendButton->setFixedWidth(75);
    m_sendButton->setFont(regularFont(14));
    m_sendButton->setEnabled(false);
    // Return is the dialog's to handle: the button must not take it too.
    m_sendButton->setAutoDefault(false);
    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(10);
    rowLayout->addWidget(m_input);
    rowLayout->addWidget(m_sendButton);
    addContent(row);

    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(kCloseDelayMs);
}

void ConfigureInstallDialog::applyOutputColours()
{
    using Rvk::Gui::DGuiApplicationHelper;
    // A light veil over the light window; the dark theme keeps its own
    // panel, under which the output stays readable.
    if (DGuiApplicationHelper::instance()->themeType() == DGuiApplicationHelper::DarkType) {
        // A default palette drops the veil set earlier, so the view inherits its colours again.
        m_output->setPalette(QPalette());
        return;
    }
    QPalette outputPalette = m_output->palette();
    // White at alpha 178 of 255, about 70 % opaque.
    outputPalette.setBrush(QPalette::All, QPalette::Button, QColor(255, 255, 255, 178));
    m_output->setPalette(outputPalette);
}

void ConfigureInstallDialog::initTabOrder()
{
    // Each call puts its second widget after its first, which makes a ring: field, Send, help
    // link, field.
    setTabOrder(m_input, m_sendButton);
    setTabOrder(m_sendButton, m_helpLink);
    setTabOrder(m_helpLink, m_input);
}

void ConfigureInstallDialog::initConnections()
{
    connect(m_sendButton, &QAbstractButton::clicked, this, &ConfigureInstallDialog::on_pushButtonClicked);
    connect(m_helpLink, &QAbstractButton::clicked, this,
            []() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHelpAddress))); });
    connect(&m_closeTimer, &QTimer::timeout, this, &ConfigureInstallDialog::closeSession);
    connect(Rvk::Gui::DGuiApplicationHelper::instance(), &Rvk::Gui::DGuiApplicationHelper::themeTypeChanged, this,
            &ConfigureInstallDialog::applyOutputColours);
    // Only a hub that exists by now can announce a failure by signal; with a later one,
    // closeIfFailed finds out at the next output message.
    if (DbusSignalReceiverSig *hub = existingHub())
        connect(hub, &DbusSignalReceiverSig::checkCurrentStatus, this, &ConfigureInstallDialog::closeIfFailed);
}

void ConfigureInstallDialog::watchDaemon(const QDBusConnection &bus, const QString &serviceName)
{
    // Replaced, not added to, so one service name is watched at a time. On the first call the
    // pointer is null and the delete does nothing.
    delete m_daemonWatcher;
    m_daemonWatcher = new QDBusServiceWatcher(serviceName, bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_daemonWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &ConfigureInstallDialog::onDaemonGone);
}

void ConfigureInstallDialog::setCloseDelayMs(int ms)
{
    // If the close delay is already running, QTimer starts it over with the new interval.
    m_closeTimer.setInterval(ms);
}

int ConfigureInstallDialog::closeDelayMs() const
{
    return m_closeTimer.interval();
}

QString ConfigureInstallDialog::currentPackage() const
{
    return m_currentPackage;
}

QStringList ConfigureInstallDialog::waitingPackages() const
{
    return m_waitingPackages;
}

QString ConfigureInstallDialog::shownName() const
{
    // For display only: comparisons and the answer signal use m_currentPackage exactly as it came.
    return Utils::ensurePackageName(m_currentPackage);
}

void ConfigureInstallDialog::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

// Leaves the waiting packages and the other packages' output alone, as closeSession needs both to
// start the next session.
void ConfigureInstallDialog::resetUI()
{
    m_output->clear();
    m_input->setText(QString());
    m_input->setEchoMode(QLineEdit::Normal);
    m_input->setEnabled(false);
    m_sendButton->setEnabled(false);
    m_currentPackage.clear();
    m_lastOutput.clear();
}

// Makes `package` current and replays what was kept for it. Showing the dialog and setting the
// title are left to the callers, since a package that only produces output stays hidden.
void ConfigureInstallDialog::startPackage(const QString &package)
{
    // A close still pending from the previous session would otherwise hide and reset this one.
    m_closeTimer.stop();
    m_currentPackage = package;
    m_lastOutput.clear();
    m_output->clear();
    // take() also removes the entry, so the lines are replayed once, and gives an empty list for
    // an unknown package. The last line ends up in m_lastOutput, where the password test looks for
    // the prompt.
    for (const QString &line : m_otherOutput.take(package)) {
        m_output->append(line);
        m_lastOutput = line;
    }
    m_input->setText(QString());
    m_input->setEchoMode(QLineEdit::Normal);
    m_input->setEnabled(true);
    m_sendButton->setEnabled(true);
}

void ConfigureInstallDialog::on_aptOutputRead(const QString &packageName, const QString &msg)
{
    if (packageName.isEmpty())
        return;
    // The first package to send output becomes current, even before it asks anything.
    if (m_currentPackage.isEmpty())
        startPackage(packageName);
    // Set before the chunk is handled, so that a setting-up or session-end marker in this message
    // can still replace the title.
    if (packageName == m_currentPackage)
        setTitle(tr("Installing %1").arg(shownName()));
    // Text that is not JSON is skipped. A missing "detail" or "content" reads as an empty string,
    // which reaches handleOutput and adds nothing.
    const QJsonDocument document = QJsonDocument::fromJson(msg.toUtf8());
    if (!document.isNull() && !document.isEmpty()) {
        const QJsonObject detail = document.object().value(QLatin1String("detail")).toObject();
        handleChunk(packageName, detail.value(QLatin1String("content")).toString());
    }
    // The hub stores a failure before it passes the failed report on.
    closeIfFailed(packageName);
}

void ConfigureInstallDialog::setContent(QString content)
{
    handleChunk(m_currentPackage, content);
}

// Markers are tried in a fixed order: separator, question, setting up, and plain output last.
// "Password:\n[NewLine...]\n[Showing...]" is first the output "Password:" and then a question, so
// the prompt is already in m_lastOutput when the question is judged.
void ConfigureInstallDialog::handleChunk(const QString &package, const QString &chunk)
{
    if (chunk.contains(kNewLine)) {
        const QStringList parts = chunk.split(kNewLineSeparator);
        // Without a whole separator line the split gives the chunk back:
        // it is output like any other.
        if (parts.size() < 2) {
            handleOutput(package, chunk);
            return;
        }
        // No part holds a whole separator any more, so the recursion goes one level deep. Parts
        // are handled in order, as a question depends on the output before it.
        for (const QString &part : parts)
            handleChunk(package, part);
        return;
    }
    if (chunk.contains(kShowing))
        handleQuestion(package, chunk);
    else if (chunk.contains(kSettingUp))
        handleSettingUp(package, chunk);
    else
        handleOutput(package, chunk);
}

void ConfigureInstallDialog::handleQuestion(const QString &package, const QString &chunk)
{
    if (package != m_currentPackage) {
        // A question is answered for the package that asked: now when none
        // is shown, else once the shown one has ended.
        if (isVisible() && !m_currentPackage.isEmpty()) {
            // A package that asks again while waiting keeps its one place in the queue.
            if (!m_waitingPackages.contains(package))
                m_waitingPackages.append(package);
            return;
        }
        // With the dialog hidden, the asking package takes over from the current one, whose
        // collected output startPackage clears.
        startPackage(package);
        setTitle(tr("Installing %1").arg(shownName()));
    }
    // The prompt may have come before the marker, so the last output line is tested as well. The
    // mode is chosen anew for each question, so a plain one after a password shows its text again.
    m_input->setEchoMode(asksForPassword(m_lastOutput + chunk) ? QLineEdit::Password : QLineEdit::Normal);
    show();
}

void ConfigureInstallDialog::handleSettingUp(const QString &package, const QString &chunk)
{
    if (package != m_currentPackage)
        return;
    // The text after the first equals sign, up to a second one if there is one: "[SettingUp]= foo"
    // gives "foo".
    const QString configuring = chunk.split(QLatin1Char('=')).value(1).trimmed();
    qCWarning(logMain()) << "Current configuring package:" << configuring << m_currentPackage;
    // Both titles name the current package. Another name here means that a different package is
    // being configured on its behalf, and only the verb changes.
    setTitle(configuring == m_currentPackage ? tr("Installing %1").arg(shownName())
                                             : tr("Updating %1").arg(shownName()));
}

void ConfigureInstallDialog::handleOutput(const QString &package, const QString &chunk)
{
    // Looked for in the whole chunk, because the cut at carriage returns below may drop the
    // marker.
    const bool complete = chunk.contains(kSessionComplete);
    QString text = chunk;
    // Has to come before the split at carriage returns: "done\r\n" would otherwise leave only
    // "\n", which counts as blank and is not shown. "10%\r50%\r100%" leaves "100%".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A line redrawn with carriage returns shows its final state.
    const QString last = text.split(QLatin1Char('\r')).last();
    const bool shown = !last.trimmed().isEmpty();
    if (package != m_currentPackage) {
        if (complete) {
            forgetOtherPackage(package);
            return;
        }
        // Kept for the package's own question, should it ask one.
        if (shown) {
            // The first kept line creates the entry, by which closeIfFailed and onDaemonGone also
            // know the package. Each entry is one chunk's text; the 201st pushes out the oldest.
            QStringList &lines = m_otherOutput[package];
            lines.append(last);
            if (lines.size() > kKeptOtherLines)
                lines.removeFirst();
        }
        return;
    }
    // Blank text is passed over, so it cannot push a prompt out of m_lastOutput.
    if (shown) {
        m_output->append(last);
        m_lastOutput = last;
    }
    if (complete)
        finishSession();
}

void ConfigureInstallDialog::forgetOtherPackage(const QString &package)
{
    m_waitingPackages.removeAll(package);
    m_otherOutput.remove(package);
}

// The package stays current until the timer fires, so late output still reaches the view and other
// packages' questions keep waiting while the dialog is visible.
void ConfigureInstallDialog::finishSession()
{
    setTitle(tr("%1 installed").arg(shownName()));
    m_input->setText(QString());
    m_input->setEnabled(false);
    m_sendButton->setEnabled(false);
    m_closeTimer.start();
}

void ConfigureInstallDialog::closeSession()
{
    // A failure or the loss of the daemon can end the session during the close delay; the timer
    // must not close a second time.
    m_closeTimer.stop();
    hide();
    resetUI();
    if (m_waitingPackages.isEmpty())
        return;
    // Oldest question first. It must follow resetUI, which would clear the new package again.
    startPackage(m_waitingPackages.takeFirst());
    setTitle(tr("Installing %1").arg(shownName()));
    // The chunk that asked was not stored when the package was queued, so the kept output alone
    // decides the masking.
    m_input->setEchoMode(asksForPassword(m_lastOutput) ? QLineEdit::Password : QLineEdit::Normal);
    show();
}

void ConfigureInstallDialog::closeIfFailed(const QString &package)
{
    if (package.isEmpty())
        return;
    DbusSignalReceiverSig *hub = existingHub();
    // Packages that are neither current, waiting nor kept are none of this dialog's business.
    if (!hub || (package != m_currentPackage && !m_waitingPackages.contains(package) && !m_otherOutput.contains(package)))
        return;
    if (!isFailure(hub->currentStatus(package).status))
        return;
    // Another package's failure only drops what was kept of it; the shown session goes on.
    if (package != m_currentPackage) {
        forgetOtherPackage(package);
        return;
    }
    qCWarning(logMain()) << "Installation failed, closing its configuration dialog:" << package;
    closeSession();
}

void ConfigureInstallDialog::onDaemonGone()
{
    if (m_currentPackage.isEmpty() && m_waitingPackages.isEmpty() && m_otherOutput.isEmpty())
        return;
    qCWarning(logMain()) << "Package daemon gone, closing the configuration dialog of" << m_currentPackage;
    // Both are emptied first, or closeSession would bring up the next waiting question with no
    // daemon left to answer.
    m_waitingPackages.clear();
    m_otherOutput.clear();
    closeSession();
}

void ConfigureInstallDialog::on_pushButtonClicked()
{
    const QString answer = m_input->text();
    // setText, unlike clear(), also drops the undo history: the answer may
    // be a password.
    m_input->setText(QString());
    // The field has been emptied even when nothing is sent. An empty answer does go out; only "00"
    // is held back.
    if (m_currentPackage.isEmpty() || answer == QLatin1String(kNoAnswer))
        return;
    DbusSignalSender::instence()->emitConfigureInstallSignal(m_currentPackage, answer);
}

void ConfigureInstallDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Not passed on, because QDialog rejects itself on Escape.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only an answer the user could send with the button goes out.
        if (m_sendButton->isEnabled() && !m_currentPackage.isEmpty())
            Q_EMIT m_sendButton->clicked();
        // Accepted even with Send disabled, so the base class never sees the key.
        event->accept();
        return;
    default:
        DDialog::keyPressEvent(event);
    }
}

void ConfigureInstallDialog::closeEvent(QCloseEvent *event)
{
    // Spontaneous closes come from the window system and are refused; a close() from the program
    // goes through.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    DDialog::closeEvent(event);
}

void ConfigureInstallDialog::showEvent(QShowEvent *event)
{
    DDialog::showEvent(event);
    // show() on a visible dialog sends no show event, so a follow-up question leaves the focus
    // where it is.
    m_input->setFocus();
}
