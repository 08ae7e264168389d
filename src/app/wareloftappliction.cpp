/*
 * Sets up the program's identity in the constructor, relays GUI-thread events to the main window
 * while the program runs and takes the shared services down at its end. The constructor's order
 * matters: the translator is loaded before any translated text is made. The window is held through
 * a guarded pointer, so notify() and the getter see null once it is destroyed. The quit slot ends
 * with the picture purge, which asks a replaceable clock for the time.
 */
#include "app/wareloftappliction.h"

#include <QThread>

#include "cache/emojimanager.h"
#include "cache/picturecachepurge.h"
#include "common/csingleton.h"
#include "common/utils.h"
#include "config/config.h"
#include "display/utils_display.h"
#include "mainwindow/wareloftmainwindow.h"
#include "process/localappdatamanagerobj.h"
#include "process/localappupdatemanager.h"
#include "process/mainprocess.h"
#include "services/cappscoreservicesinterface.h"
#include "services/cservicesinterfaceex.h"
#include "services/cwareloftcommentsinterface.h"
#include "services/cwareloftfeedbackandreminderinterface.h"
#include "services/cwareloftuploadfilesmanager.h"
#include "services/downloadrecordservice.h"
#include "services/uploadlogservicemanager.h"
#include "services/wishlistservice.h"

#include <rvk/core/dsysinfo.h>
#include <rvk/widget/daboutdialog.h>

#include <QIcon>
#include <QLayout>

namespace {

constexpr char kWebsite[] = "https://www.orvane.org";
constexpr char kAgreementSite[] = "https://www.orvane.com";

} // namespace

WareloftAppliction::WareloftAppliction(int &argc, char **argv)
    : DApplication(argc, argv)
    , m_clock([]() { return QDateTime::currentDateTime(); })
{
    // Empty: the executable's name, under which the translation is found.
    setApplicationName(QString());
    // The tr() calls below store their result at once, so a translator loaded after them would
    // leave those texts untranslated.
    loadTranslator({QLocale::system()});

    setOrganizationName(QStringLiteral("orvane"));
    setApplicationName(QStringLiteral("orvane-ware-loft"));
    setApplicationVersion(QStringLiteral("9.0.2"));

    const QIcon icon = QIcon::fromTheme(QStringLiteral("orvane-ware-loft"));
    setWindowIcon(icon);
    setProductIcon(icon);
    if (aboutDialog())
        aboutDialog()->setProductIcon(icon);

    setProductName(tr("Ware Loft"));
    setApplicationDisplayName(tr("Ware Loft"));
    setDesktopFileName(QStringLiteral("orvane-ware-loft"));
    setApplicationDescription(tr("Ware Loft is a software center with diverse and quality applications, "
                                 "supporting installation and uninstallation with one click."));
    setApplicationAcknowledgementPage(QLatin1String(kWebsite) + QStringLiteral("/acknowledgments/orvane-wareloft/"));

    // Edition and locale are read once, here; a later change of the system language does not alter
    // the links.
    setApplicationLicense(aboutLicense(Utils::getSystemEditionForActive(), agreementLanguage(QLocale::system())));

    connect(this, &QCoreApplication::aboutToQuit, this, &WareloftAppliction::slotAboutToQuit);
}

WareloftAppliction::~WareloftAppliction() = default;

void WareloftAppliction::setMainWindow(WareLoftMainwindow *window)
{
    m_mainWindow = window;
}

WareLoftMainwindow *WareloftAppliction::mainWindow() const
{
    return m_mainWindow.data();
}

void WareloftAppliction::triggerHelpAction()
{
    handleHelpAction();
}

bool WareloftAppliction::notify(QObject *receiver, QEvent *event)
{
    // Every thread's events pass here; the window and its pointer belong to
    // the GUI thread only.
    if (QThread::currentThread() == thread() && m_mainWindow)
        m_mainWindow->slot_appNotify(receiver, event);
    // The window only looks on: the event goes to its receiver in either case, and the receiver's
    // result is returned.
    return DApplication::notify(receiver, event);
}

void WareloftAppliction::handleAboutAction()
{
    DApplication::handleAboutAction();
    // Looked up only after the base call, so that a dialog made by that call is found too.
    Rvk::Widget::DAboutDialog *dialog = aboutDialog();
    // 0x050603FF itself still gets the sizing below; 0x05060400 and later return here.
    if (runtimeVersion() > kLastUnsizedToolkitVersion || !dialog)
        return;
    // Width first: the height the layout asks for can depend on how its text wraps, so the hint is
    // read once the width is fixed.
    dialog->setFixedWidth(m_aboutDialogWidth);
    dialog->adjustSize();
    dialog->setFixedHeight(dialog->layout()->sizeHint().height());
}

QString WareloftAppliction::agreementLanguage(const QLocale &locale)
{
    static const QStringList languages{QStringLiteral("zh_CN"), QStringLiteral("zh_HK"), QStringLiteral("zh_TW"),
                                       QStringLiteral("bo_CN"), QStringLiteral("ug_CN")};
    // The name is language and country, so zh_SG is not in the list and gets en_US.
    const QString name = locale.name();
    return languages.contains(name) ? name : QStringLiteral("en_US");
}

QString WareloftAppliction::aboutLicense(int edition, const QString &language)
{
    if (edition == Rvk::Core::DSysInfo::ZelCommunity)
        return QString();
    const QString site = QLatin1String(kAgreementSite);
    // The language enters the query as it is, without percent-encoding, so it has to be a plain
    // code such as agreementLanguage() returns: zh_CN gives an address ending in ?language=zh_CN.
    const QString license =
        Utils::websiteLinkText(site + QStringLiteral("/agreement/duvAverAgreement?language=") + language,
                               tr("ZEL WARE Loft Software License and Service Agreement"));
    const QString privacy =
        Utils::websiteLinkText(site + QStringLiteral("/agreement/zelshopprivacyprotection?language=") + language,
                               tr("ZEL WARE Loft's Privacy Protection Guideline"));
    return license + QStringLiteral("<br>") + privacy;
}

void WareloftAppliction::setClock(std::function<QDateTime()> clock)
{
    // Has to be callable: clearImageCache() invokes it unchecked, and an empty std::function
    // throws std::bad_function_call.
    m_clock = std::move(clock);
}

void WareloftAppliction::clearImageCache()
{
    PictureCachePurge::purge(Config::getImageResourceDownloadPath(), m_clock());
}

void WareloftAppliction::slotAboutToQuit()
{
    CSingleton<CServicesInterfaceEx>::destroyInstance();
    CSingleton<CAppScoreServicesInterface>::destroyInstance();
    CSingleton<CWareloftCommentsInterface>::destroyInstance();
    CSingleton<CWareloftFeedbackAndReminderInterface>::destroyInstance();
    if (CWareloftUploadFilesManager *uploads = CSingleton<CWareloftUploadFilesManager>::existingInstance())
        uploads->clearThreadPool();
    CSingleton<CWareloftUploadFilesManager>::destroyInstance();
    if (UploadLogServiceManager *reports = CSingleton<UploadLogServiceManager>::existingInstance())
        reports->stop();
    CSingleton<DownloadRecordService>::destroyInstance();
    CSingleton<WishListService>::destroyInstance();
    CSingleton<LocalAppDataManagerObj>::destroyInstance();
    CSingleton<LocalAppUpdateManager>::destroyInstance();
    CSingleton<MainProcess>::destroyInstance();
    // Stopped, not destroyed: code that still holds the emoji manager can go on asking it.
    EmojiManager::stopInstance();
    clearImageCache();
}
