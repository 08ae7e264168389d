#pragma once

#include <rvk/widget/rvkbuildversion.h>

#include <QApplication>
#include <QIcon>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QString>

namespace Rvk {
namespace Widget {

class DAboutDialog;

// The toolkit's application: Qt's widget application with the product data
// its About dialog shows, translation loading by application name and the
// help, About and quit actions a window's menu offers.
class DApplication : public QApplication
{
    Q_OBJECT
public:
    DApplication(int &argc, char **argv);
    ~DApplication() override;

    // The toolkit version in use at run time, one byte per component
    // (major, minor, patch, build). Programs compare it to decide what the
    // toolkit already does for them; a test sets another one.
    static int runtimeVersion();
    static void setRuntimeVersion(int version);

    // Loads and installs the first translation found, for each locale in
    // turn, named "<application name>_<locale>.qm" in the folder
    // "<application name>/translations" of the data folders (the program's
    // own folder first). True when one was installed.
    bool loadTranslator(const QList<QLocale> &locales = {QLocale::system()});
    // Where loadTranslator looks, in order.
    QStringList translationFolders() const;

    QString productName() const;
    void setProductName(const QString &name);
    QIcon productIcon() const;
    void setProductIcon(const QIcon &icon);
    QString applicationDescription() const;
    void setApplicationDescription(const QString &description);
    QString applicationAcknowledgementPage() const;
    void setApplicationAcknowledgementPage(const QString &address);
    // Rich text shown under the description; empty shows none.
    QString applicationLicense() const;
    void setApplicationLicense(const QString &license);

    // Null until the About action has run once.
    DAboutDialog *aboutDialog() const;

    // What a window menu's About entry runs: the About action below.
    void triggerAboutAction();

protected:
    // The menu's actions. Help: this layer has no manual viewer of its own,
    // so it does nothing. About: makes the dialog from the product data when
    // there is none yet, fills it and shows it. Quit: ends the event loop.
    virtual void handleHelpAction();
    virtual void handleAboutAction();
    virtual void handleQuitAction();

private:
    void fillAboutDialog();

    QString m_productName;
    QIcon m_productIcon;
    QString m_description;
    QString m_acknowledgementPage;
    QString m_license;
    QPointer<DAboutDialog> m_aboutDialog;
};

} // namespace Widget
} // namespace Rvk
