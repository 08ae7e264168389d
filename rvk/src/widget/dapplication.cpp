/*
 * Sets up the widget application: it installs the toolkit style, finds translations and holds the
 * product data that the about dialog shows. The setters only store values; nothing reaches the
 * dialog until handleAboutAction() runs, which creates the dialog if there is none, copies the
 * stored data into it and brings it to the front. The runtime version is kept apart from the
 * object, in one value for the whole process.
 */
#include <rvk/widget/dapplication.h>

#include <rvk/widget/daboutdialog.h>
#include <rvk/widget/dstyle.h>

#include <QDir>
#include <QStandardPaths>
#include <QTranslator>

#include <atomic>

namespace Rvk {
namespace Widget {
namespace {

// Starts at the version of the headers this was built with, until setRuntimeVersion() replaces it.
// Being atomic, it can be read and written from several threads without a lock.
std::atomic<int> g_runtimeVersion{kRvkHeaderVersion};

} // namespace

DApplication::DApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The toolkit's faces for every control; the application owns the style.
    setStyle(new DStyle);
}

DApplication::~DApplication()
{
    // This has to happen in this body: a widget must be gone before the QApplication base is
    // destroyed. Deleting null is harmless if no dialog was ever made.
    delete m_aboutDialog.data();
}

int DApplication::runtimeVersion()
{
    return g_runtimeVersion.load();
}

void DApplication::setRuntimeVersion(int version)
{
    g_runtimeVersion.store(version);
}

// The order is the search order of loadTranslator(): the folder beside the executable comes first,
// then the generic data locations in the order Qt gives them.
QStringList DApplication::translationFolders() const
{
    const QString name = applicationName();
    QStringList folders{applicationDirPath() + QStringLiteral("/translations")};
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.append(data + QLatin1Char('/') + name + QStringLiteral("/translations"));
    return folders;
}

bool DApplication::loadTranslator(const QList<QLocale> &locales)
{
    const QString name = applicationName();
    const QStringList folders = translationFolders();
    // Locales are the outer loop, so the caller's order of preference outweighs the folder order.
    // With German before French, a German file in the last folder is chosen over a French one in
    // the first. An empty list gives false.
    for (const QLocale &locale : locales) {
        for (const QString &folder : folders) {
            auto *translator = new QTranslator(this);
            // QTranslator tries "<name>_de_DE", then "<name>_de".
            if (translator->load(locale, name, QStringLiteral("_"), folder) && installTranslator(translator))
                return true;
            // A candidate that did not load or install is dropped at once; otherwise it would stay
            // as a child of the application until exit.
            delete translator;
        }
    }
    return false;
}

QString DApplication::productName() const
{
    return m_productName.isEmpty() ? applicationDisplayName() : m_productName;
}

void DApplication::setProductName(const QString &name)
{
    m_productName = name;
}

QIcon DApplication::productIcon() const
{
    return m_productIcon;
}

void DApplication::setProductIcon(const QIcon &icon)
{
    m_productIcon = icon;
}

QString DApplication::applicationDescription() const
{
    return m_description;
}

void DApplication::setApplicationDescription(const QString &description)
{
    m_description = description;
}

QString DApplication::applicationAcknowledgementPage() const
{
    return m_acknowledgementPage;
}

void DApplication::setApplicationAcknowledgementPage(const QString &address)
{
    m_acknowledgementPage = address;
}

QString DApplication::applicationLicense() const
{
    return m_license;
}

void DApplication::setApplicationLicense(const QString &license)
{
    m_license = license;
}

DAboutDialog *DApplication::aboutDialog() const
{
    return m_aboutDialog.data();
}

void DApplication::handleHelpAction()
{
}

void DApplication::triggerAboutAction()
{
    handleAboutAction();
}

void DApplication::handleAboutAction()
{
    if (!m_aboutDialog)
        m_aboutDialog = new DAboutDialog(activeWindow());
    // Filled on every call, so changes made through the setters since the last showing appear. It
    // comes before adjustSize(), which measures the new texts.
    fillAboutDialog();
    m_aboutDialog->adjustSize();
    m_aboutDialog->show();
    // show() does nothing for a dialog that is already open, so raising and activating bring it
    // back from behind other windows.
    m_aboutDialog->raise();
    m_aboutDialog->activateWindow();
}

void DApplication::handleQuitAction()
{
    quit();
}

// Needs an existing dialog, as m_aboutDialog is used without a test.
void DApplication::fillAboutDialog()
{
    m_aboutDialog->setProductIcon(m_productIcon);
    // Goes through productName() so that an unset name falls back to the application's display
    // name.
    m_aboutDialog->setProductName(productName());
    m_aboutDialog->setVersion(applicationVersion());
    m_aboutDialog->setDescription(m_description);
    m_aboutDialog->setAcknowledgementLink(m_acknowledgementPage);
    m_aboutDialog->setLicense(m_license);
}

} // namespace Widget
} // namespace Rvk
