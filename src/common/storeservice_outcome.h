#pragma once

#include <QMetaType>

namespace StoreService {

// What a web client's request came to; the first value after the request id
// in every result signal.
enum ServicesInterface : int {
    ServicesBadReply = -1,     // an answer that cannot be used: no JSON object, envelope status not 200, payload missing
    ServicesNetworkError = 0,  // no answer: no connection, TLS failure, HTTP status 400 or more, time limit
    ServicesSuccess = 1,
    ServicesFromCopy = 2,      // the navigation came from its copy on disk
    ServicesNoCopy = 3,        // the navigation's copy is missing or unreadable; never sent
    ServicesBarred = 4,        // the user may not post: a comment refused with 50001, a reply with 403
    ServicesTooMany = 5,       // a comment refused with 50002, a reply with 429
    ServicesCommentGone = 7,   // a reply to a comment that no longer exists (404)
    ServicesUnauthorised = 8,  // sign-in required: a reply or a replies page refused with 401, the wish-list add's 401
};

} // namespace StoreService

Q_DECLARE_METATYPE(StoreService::ServicesInterface)
