#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include <functional>

// The client's own object on the session bus.
extern const char kWareLoftDbusService[];   // "com.home.wareloft.client"
extern const char kWareLoftDbusPath[];      // "/com/home/wareloft/client"
extern const char kWareLoftDbusInterface[]; // "com.home.wareloft.client"
// The session plug-in's object, woken at every normal start.
extern const char kWareloftSessionDaemonServiceName[];      // "com.orvane.wareloft.daemon"
extern const char kWareloftSessionDaemonServicePath[];      // "/com/orvane/wareloft/daemon"
extern const char kWareloftSessionDaemonServiceInterface[]; // "com.orvane.wareloft.daemon"

// The client's session-bus service. Owning its bus name is the
// single-instance test of the program: a later start finds the name taken
// and hands its request to the owner through the methods below. It also
// takes the account client's login callbacks.
//
// One instance, made by the first instance() without a parent and deleted
// when the application object goes; instance() is null afterwards. Bus
// calls arrive on the GUI thread.
class DBusManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.home.wareloft.client")
public:
    // Outcome of the claim of the bus name.
    enum class Registration {
        Registered, // this process owns the name
        NameTaken,  // another client owns it
        Failed,     // no bus, or the bus refused: logged as a warning
    };

    static DBusManager *instance();
    ~DBusManager() override;

    // Exports the scriptable methods at kWareLoftDbusPath and claims
    // kWareLoftDbusService on `bus` (the session bus by default). An object
    // registration that succeeded stays when the name is taken.
    Registration registerDBus();
    Registration registerDBus(QDBusConnection bus);

Q_SIGNALS:
    // Not on the bus.
    void requestAuthorized(QString code, QString state);
    void cancelLogin();
    void activeWindow();

public Q_SLOTS:
    // Login callbacks: accepted only from the current owner of the account
    // client's bus name (AccountProxy::accountClient()); any other caller
    // gets "org.freedesktop.DBus.Error.AccessDenied" and nothing is emitted.
    // Direct calls from inside the process are accepted.
    Q_SCRIPTABLE void OnAuthorized(QString code, QString state);
    Q_SCRIPTABLE void OnCancel();
    // Raises the window.
    Q_SCRIPTABLE void newInstence();
    // Raises the window and opens "tab/appHot", kept while fresh.
    Q_SCRIPTABLE void openInstalledNecessaryPage();
    // Raises the window and opens the address (kept while fresh when
    // isAlwayson). A search address "…searchApp?keyword=<k>" opens as
    // "searchApp?keyword=<k percent-encoded>&package_mode=0,1,2". An address
    // that fails the page-address check opens nothing.
    Q_SCRIPTABLE void openBusinessUri(QString iUrl, bool isAlwayson);
    Q_SCRIPTABLE void openBusinessUri(QString iUrl);

public:
    // What openBusinessUri opens for an address.
    static QString businessAddress(const QString &address);

private:
    DBusManager();
    // Runs `accepted` when the current call comes from the account client.
    void acceptFromAccountClient(const char *method, std::function<void()> accepted);
};
