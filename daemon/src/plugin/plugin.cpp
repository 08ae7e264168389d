// The entry points the desktop's session service manager calls, on its
// event-loop thread.
#include "dbus/dbusinterface.h"
#include "dbus/wareloftdaemoninterface.h"
#include "plugin/pluginlog.h"
#include "plugin/sessionenvironment.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {

// Null means nothing to tear down; VSMUnRegister tests each pointer separately and nulls it, so
// calling it again does nothing.
DBusInterface *s_busObject = nullptr;
WareloftDaemonInterface *s_notifier = nullptr;
QTranslator *s_translator = nullptr;

} // namespace

extern "C" PLUGIN_EXPORT void loadTranslation()
{
    s_translator = new QTranslator();
    // A system locale of de_DE gives orvane-home-wareloft-client_de_DE.qm.
    const QString file = QStringLiteral("%1/orvane-home-wareloft-client_%2.qm")
                             .arg(sessionEnvironment().translationsDir, QLocale::system().name());
    // load() also tries shorter names, such as the one ending in _de.qm. When none loads, the
    // translator stays allocated without being installed, and VSMUnRegister still deletes it.
    if (s_translator->load(file))
        QCoreApplication::installTranslator(s_translator);
}

extern "C" PLUGIN_EXPORT int VSMRegister(const char *name, void *data)
{
    Q_UNUSED(data)
    s_busObject = new DBusInterface(name);
    if (s_busObject->registerDBus()) {
        // Runs only once the bus object is registered, so a failed registration leaves neither
        // translator nor notifier behind.
        loadTranslation();
        s_notifier = WareloftDaemonInterface::instance();
    } else {
        qCWarning(logMain()) << "Register D-Bus failed";
        s_busObject->release();
        s_busObject->deleteLater();
        // Nulled so that a later VSMUnRegister does not release the object a second time.
        s_busObject = nullptr;
    }
    return 0;
}

extern "C" PLUGIN_EXPORT int VSMUnRegister()
{
    if (s_busObject) {
        s_busObject->release();
        s_busObject->deleteLater();
        s_busObject = nullptr;
    }
    if (s_notifier) {
        WareloftDaemonInterface::release();
        s_notifier = nullptr;
    }
    if (s_translator) {
        // Out of the host's translators at once, not only at its deletion.
        QCoreApplication::removeTranslator(s_translator);
        s_translator->deleteLater();
        s_translator = nullptr;
    }
    return 0;
}
