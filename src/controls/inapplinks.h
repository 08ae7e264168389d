#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Links of the client's own scheme in texts from the store server:
// "wareloft://orvane-home-wareloft-client?" followed by "&"-separated parts,
// "url=" the percent-encoded target and "type=" a decimal number. The text
// comes from the server, so a target opens only where it is safe:
// - an in-app address (no scheme) opens as a page of the client;
// - an http or https address with a host goes to the desktop's URL opener,
//   for type 2 through the page router (which opens web links there);
// - anything else is refused with a warning.
// GUI thread only.
namespace InAppLinks {

struct Link
{
    QString target; // empty for a link outside the scheme
    int type = 1;
};

enum class Route {
    Nothing, // no target
    Page,    // an in-app page through the router
    WebLink, // a web address through the router
    Desktop, // a web address to the desktop's URL opener
    Refused,
};

// The target and type a link carries; later parts override earlier ones.
Link parse(const QUrl &link);
Route route(const Link &link);
// Opens the link where route() sends it and returns that route. Page and
// WebLink do nothing but warn while no page opener is installed.
Route open(const QUrl &link);
// Any link of a server text: one of the client's scheme as open() does, a
// plain http or https address to the desktop, anything else refused.
Route openTextLink(const QUrl &link);

// How pages are opened: installed by the page router, which lies above the
// widget kit. `webLink` asks the router to hand `address` to the desktop.
using PageOpener = std::function<void(const QString &address, bool webLink)>;
void setPageOpener(PageOpener opener);
// Opens the client's own page `address` (as "wishlist") through the page
// opener; false, with a warning, while none is installed.
bool openPage(const QString &address);
// How an application's page opens at the user's own comment: installed by
// the page router, which scrolls only the next detail page there.
using MyCommentOpener = std::function<void(const QString &address)>;
void setMyCommentOpener(MyCommentOpener opener);
// False, with a warning, while no such opener is installed.
bool openAtMyComment(const QString &address);
// The desktop's URL opener; QDesktopServices::openUrl unless a test sets
// another (an empty one restores it).
using DesktopOpener = std::function<bool(const QUrl &url)>;
void setDesktopOpener(DesktopOpener opener);
// Hands `url` to the desktop's URL opener; false when it could not.
bool openOnDesktop(const QUrl &url);

} // namespace InAppLinks
