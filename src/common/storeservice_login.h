#pragma once

#include <QMetaType>

namespace StoreService {

// Where the store login stands.
enum LoginState : int {
    LoginFailed = 1,      // failed, cancelled, or the account service signed the user out
    LoggedOut = 2,        // at start-up
    LoggedIn = 3,         // an access token is held
    Authorising = 4,      // the account client was asked to authorise the store
    FetchingToken = 5,    // the authorisation code came; the token is being fetched
};

} // namespace StoreService

Q_DECLARE_METATYPE(StoreService::LoginState)
