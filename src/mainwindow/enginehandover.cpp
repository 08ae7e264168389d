/*
 * Takes a Windows application through a chain of checks and ends by sending a call to the
 * installer tool or by offering the engine in a dialog. The installed size is looked up first;
 * whether the tool can be started and which version it has come back through callbacks that
 * continue to the next step. A failed check remembers the application and raises a flag, and the
 * install signal for the engine's package later runs the chain again. The dialog's button works
 * from the stored engine record. Each attempt that ends reports through handOverDone.
 */
#include "mainwindow/enginehandover.h"

#include "common/csingleton.h"
#include "common/dbusendpoint.h"
#include "common/logging.h"
#include "common/utils.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "mainwindow/wineinstalldialog.h"
#include "routing/urlmanager.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QIcon>

namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kClientVersion = QStringLiteral("clientVersion");

// Holds untranslated source strings. QT_TRANSLATE_NOOP marks them under the context "QObject" and
// showWineInstallDialog looks them up with QObject::tr, so both contexts must agree. The table's
// order must follow WineInstallReason, as the reason is its index.
struct DialogTexts
{
    const char *title;
    const char *message;
    const char *button;
};

// By reason; the texts go through tr() when shown.
const DialogTexts kTexts[] = {
    {QT_TRANSLATE_NOOP("QObject", "Please install the Marrowfin VEXA"),
     QT_TRANSLATE_NOOP("QObject", "This application is supported by the \"Marrowfin Vexarun\". With the Marrowfin VEXA, "
                                  "you can directly double-click to install and run EXE programs. Flexibly select "
                                  "applications and versions for Wine testing to achieve true Wine freedom!"),
     QT_TRANSLATE_NOOP("QObject", "Install")},
    {QT_TRANSLATE_NOOP("QObject", "Please Update the Marrowfin VEXA"),
     QT_TRANSLATE_NOOP("QObject", "This application is supported by the \"Marrowfin Vexarun\". The currently installed "
                                  "version of the Marrowfin VEXA is outdated and cannot synchronize with the ware loft. "
                                  "Please update to the latest version!"),
     QT_TRANSLATE_NOOP("QObject", "Update")},
    {QT_TRANSLATE_NOOP("QObject", "Please install the Marrowfin VEXA"),
     QT_TRANSLATE_NOOP("QObject", "Using the \"Marrowfin Vexarun\", you can directly double-click to install and run EXE "
                                  "programs. Flexibly select applications and versions for Wine testing to achieve true "
                                  "Wine freedom!"),
     QT_TRANSLATE_NOOP("QObject", "Install")},
    {QT_TRANSLATE_NOOP("QObject", "Please Update the Marrowfin VEXA"),
     QT_TRANSLATE_NOOP("QObject", "The currently installed version of the \"Marrowfin Vexarun\" is outdated and cannot "
                                  "synchronize with the Ware Loft. Please update to the latest version!"),
     QT_TRANSLATE_NOOP("QObject", "Update")},
};

bool sameEngineInfo(const StoreService::_EnjoyWineInfo &a, const StoreService::_EnjoyWineInfo &b)
{
    return a.displayEnjoyWineButton == b.displayEnjoyWineButton && a.enjoyWineVersion == b.enjoyWineVersion
           && a.appBriefInfo == b.appBriefInfo;
}

} // namespace

EngineHandOver::EngineHandOver(QWidget *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_bus(QDBusConnection::sessionBus())
    , m_service(QString::fromLatin1(kService))
    , m_pageOpener([](const QString &address) {
        if (UrlManager *router = UrlManager::instance())
            router->createPage(address, PageNotKept, nullptr, false, StoreService::WebGameInfo());
    })
{
    connect(CSingleton<DbusSignalReceiverSig>::getInstace(), &DbusSignalReceiverSig::sigInstallPackageSuccess, this,
            &EngineHandOver::onInstallPackageSuccess);
}

EngineHandOver::~EngineHandOver() = default;

void EngineHandOver::setBus(const QDBusConnection &bus)
{
    m_bus = bus;
}

void EngineHandOver::setServiceName(const QString &service)
{
    m_service = service;
}

void EngineHandOver::setCallTimeoutMs(int ms)
{
    m_callTimeoutMs = ms;
}

void EngineHandOver::setPageOpener(PageOpener opener)
{
    m_pageOpener = std::move(opener);
}

WineInstallDialog *EngineHandOver::dialog() const
{
    return m_dialog;
}

StoreService::_EnjoyWineInfo EngineHandOver::engineInfo() const
{
    return m_engineInfo;
}

StoreService::_AppBriefInfo EngineHandOver::pendingApplication() const
{
    return m_pendingApp;
}

bool EngineHandOver::openPendingAfterEngineInstall() const
{
    return m_openPendingAfterEngineInstall;
}

bool EngineHandOver::takeInstallEngineAfterPageLoad()
{
    const bool pending = m_installEngineAfterPageLoad;
    m_installEngineAfterPageLoad = false;
    return pending;
}

void EngineHandOver::initWineInstallDialog()
{
    // m_dialog is a QPointer: should the window delete the dialog, it reads as null and the next
    // call builds a new one.
    if (m_dialog)
        return;
    m_dialog = new WineInstallDialog(m_window);
    m_dialog->setModal(true);
    m_dialog->setIcon(QIcon::fromTheme(QStringLiteral("dialog-warning")));
    connect(m_dialog, &WineInstallDialog::buttonClicked, this, [this](int index) { onDialogButton(index); });
}

void EngineHandOver::showWineInstallDialog(int reason)
{
    initWineInstallDialog();
    // Reasons 0 to 3 pick a row; for example 2 gives the install texts for the engine button. Any
    // other value would index outside the table, so it leaves the texts alone.
    if (reason >= 0 && reason < int(std::size(kTexts))) {
        const DialogTexts &texts = kTexts[reason];
        m_dialog->setTitle(QObject::tr(texts.title));
        m_dialog->setMessage(QObject::tr(texts.message));
        m_dialog->setButtonText(1, QObject::tr(texts.button));
    }
    m_dialog->show();
}

void EngineHandOver::onDialogButton(int index)
{
    // Other buttons leave the pending application in place, so an engine installed later by
    // another route still triggers its hand-over.
    if (index != 1)
        return;
    const StoreService::_AppBriefInfo &engine = m_engineInfo.appBriefInfo;
    Q_EMIT pendingSearchText(engine.name);
    // The search text and this flag are set before the page is opened, so they are ready even if
    // the page loads at once.
    m_installEngineAfterPageLoad = true;
    if (m_pageOpener)
        m_pageOpener(engine.uri);
}

// One application is remembered: a second offer before the engine installs replaces the first, and
// the retry serves the later one. show() does not block, so handOverDone is emitted while the
// dialog is still open.
void EngineHandOver::offerEngine(const StoreService::_AppBriefInfo &app, int reason)
{
    m_openPendingAfterEngineInstall = true;
    m_pendingApp = app;
    showWineInstallDialog(reason);
    Q_EMIT handOverDone(EngineOffered);
}

void EngineHandOver::openOrvaneTesseldock(const StoreService::_EnjoyWineInfo &info,
                                          const StoreService::_AppBriefInfo &app, bool engineButton)
{
    const AppStatus engineStatus =
        CSingleton<DbusSignalReceiverSig>::getInstace()->currentStatus(m_engineInfo.appBriefInfo.package_name);
    if (engineStatus.status == AppStatusCodes::Removing) {
        qCInfo(logMain()) << "Tesseldock is removing, cannot open now.";
        Q_EMIT handOverDone(EngineRemoving);
        return;
    }
    // Kept for what happens after this call returns: the dialog's button opens this record's page,
    // and the install signal is matched against its package name.
    if (!sameEngineInfo(info, m_engineInfo))
        m_engineInfo = info;

    const qint64 installedSize =
        CSingleton<DBussMessageStorer>::getInstace()->getLocalPackgeSizeMapValue(info.appBriefInfo.package_name);
    if (installedSize < 1) {
        offerEngine(app, engineButton ? StoreService::WineButtonNotInstalled : StoreService::WineNotInstalled);
        return;
    }
    // The answer comes later, so the callback holds its own copies of info and app; the caller's
    // objects may be gone by then.
    DBusEndpoint::checkActivatable(m_bus, m_service, this,
                                   [this, info, app, engineButton](bool activatable, const QString &error) {
                                       if (!error.isEmpty())
                                           qCWarning(logMain()) << "Failed to call ListActivatableNames:" << error;
                                       if (!activatable) {
                                           qCInfo(logMain())
                                               << "OrvaneTesseldock Dbus service not exist, showing install dialog";
                                           offerEngine(app, engineButton ? StoreService::WineButtonTooOld
                                                                         : StoreService::WineTooOld);
                                           return;
                                       }
                                       checkVersion(info, app, engineButton);
                                   });
}

// Reads the property through the standard Properties interface: Get takes the interface and
// property names and answers with the value wrapped in a variant. An error, a timeout or a reply
// of another type leaves the version empty.
void EngineHandOver::checkVersion(const StoreService::_EnjoyWineInfo &info, const StoreService::_AppBriefInfo &app,
                                  bool engineButton)
{
    const DBusEndpoint properties(m_bus, m_service, QString::fromLatin1(kPath), kProperties, m_callTimeoutMs);
    properties.asyncCall(
        QStringLiteral("Get"), {QString::fromLatin1(kInterface), kClientVersion}, this,
        [this, info, app, engineButton](const QDBusMessage &reply) {
            QString current;
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                current = reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
            else
                qCWarning(logMain()) << "Cannot read the installer tool's version:" << reply.errorMessage();
            // Against a needed 2.0, a tool at 1.9 compares below zero and leads to the offer,
            // while one at 2.0 goes on; with no needed version 1.9 passes too.
            const QString needed = info.enjoyWineVersion;
            // A tool that gives no version cannot be told apart from one too
            // old to have it; a store that names no version asks for none.
            if (current.isEmpty() || (!needed.isEmpty() && Utils::compareVersion(current, needed) < 0)) {
                qCWarning(logMain()) << "OrvaneTesseldock version too low, current version:" << current
                                     << " need version:" << needed;
                offerEngine(app, engineButton ? StoreService::WineButtonTooOld : StoreService::WineTooOld);
                return;
            }
            if (needed.isEmpty())
                qCWarning(logMain()) << "enjoyWineVersion is empty, curInstallVersion:" << current;
            handOver(app);
        });
}

// Both ids are needed to name a program: appid 12 with id "abc" sends installProgram("12", "abc"),
// while appid -1 or an empty id falls back to the main window. The outcome tells which call was
// chosen, not that the tool has carried it out.
void EngineHandOver::handOver(const StoreService::_AppBriefInfo &app)
{
    if (app.appid != -1 && !app.id.isEmpty()) {
        qCInfo(logMain()) << "Install vexa app, name:" << app.name << " appid:" << app.appid << " id:" << app.id;
        send(QStringLiteral("installProgram"), {QString::number(app.appid), app.id});
        Q_EMIT handOverDone(ProgramInstall);
        return;
    }
    send(QStringLiteral("showMainWindow"), {});
    Q_EMIT handOverDone(MainWindowShown);
}

// QDBusConnection::send queues the message without waiting for a reply, so false means it could
// not be queued, not that the tool refused it.
void EngineHandOver::send(const QString &method, const QVariantList &args)
{
    const DBusEndpoint tool(m_bus, m_service, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                            m_callTimeoutMs);
    // The tool answers for itself; its errors are not waited for.
    if (!m_bus.send(tool.message(method, args)))
        qCWarning(logMain()) << method << "could not be sent:" << m_bus.lastError().message();
}

void EngineHandOver::onInstallPackageSuccess(const QString &packageKey)
{
    if (!m_openPendingAfterEngineInstall || packageKey != m_engineInfo.appBriefInfo.package_name)
        return;
    // Cleared before the retry, because the retry can offer the engine again within the same call
    // and raise the flag anew; clearing it afterwards would lose that offer. For the same reason
    // the dialog is closed first.
    m_openPendingAfterEngineInstall = false;
    if (m_dialog)
        m_dialog->close();
    // Runs the whole chain again from the removal check, with the wording for applications even if
    // the engine button started it.
    openOrvaneTesseldock(m_engineInfo, m_pendingApp, false);
}
