#pragma once

#include <QObject>
#include <QString>

// Where the account client program is on the session bus: it shows the
// authorisation dialog and calls the client's bus methods "OnAuthorized"
// and "OnCancel" back.
struct AccountClientAddress
{
    QString service;
    QString path;
    QString interface;
};

// The one object through which the program uses the login service. For now
// only the facade itself: the login service and its thread join it with
// the login.
class AccountProxy : public QObject
{
    Q_OBJECT
public:
    // Made on first use, without a parent, on the GUI thread; lives until
    // the program ends.
    static AccountProxy *instance();

    // The home sync client on the Home edition (2), else the account client.
    static AccountClientAddress accountClient(int edition);
    // The same for the edition this system runs.
    static AccountClientAddress accountClient();

    // The signed-in user's access token, empty when signed out; the web
    // clients read it for every request. Any thread.
    static QString getToken();
    // The login service keeps the token here when it gets or drops one.
    static void setToken(const QString &token);

private:
    AccountProxy();
};
