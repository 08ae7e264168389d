/*
 * Sends links from server texts to a page of the client or to the desktop, or refuses them. parse
 * cuts a link into target and type, route chooses the destination from these two without side
 * effects, and openLink carries the choice out through the installed openers. The openers live in
 * function-local statics that the set functions replace, so in-app pages open only after a page
 * opener has been set. Addresses are logged through LogText::address.
 */
#include "controls/inapplinks.h"

#include "common/logging.h"
#include "common/logtext.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace InAppLinks {
namespace {

PageOpener &pageOpener()
{
    static PageOpener opener;
    return opener;
}

MyCommentOpener &myCommentOpener()
{
    static MyCommentOpener opener;
    return opener;
}

DesktopOpener &desktopOpener()
{
    static DesktopOpener opener;
    return opener;
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The host is required because a text such as "https:page" has a web scheme but names no
    // server.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// A relative address such as "tab/update"; one that starts like an option
// or a path stays out.
bool isInAppAddress(const QString &target, const QUrl &url)
{
    // The test for a leading slash also keeps out "//host/path", which has no scheme and yet names
    // another host.
    return url.isValid() && url.scheme().isEmpty() && !target.startsWith(QLatin1Char('/'))
        && !target.startsWith(QLatin1Char('-')) && !target.startsWith(QLatin1Char('\\'));
}

Route openLink(const Link &parsed);

} // namespace

Link parse(const QUrl &link)
{
    static const QRegularExpression scheme(QStringLiteral("^wareloft://orvane-home-wareloft-client\\?(.*)"));
    Link result;
    const QRegularExpressionMatch match = scheme.match(link.toString());
    if (!match.hasMatch())
        return result;
    // Split before decoding, so an "&" encoded as %26 stays inside the target.
    // "url=tab%2Fupdate&type=2" gives the target "tab/update" and type 2.
    const QStringList parts = match.captured(1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &raw : parts) {
        const QString part = raw.simplified();
        // A type that is not a number becomes 0, which route treats like 1, as it asks only for 2.
        if (part.startsWith(QLatin1String("url=")))
            result.target = QUrl::fromPercentEncoding(part.mid(4).toUtf8());
        else if (part.startsWith(QLatin1String("type=")))
            result.type = part.mid(5).toInt();
    }
    return result;
}

Route route(const Link &link)
{
    const QString target = link.target.trimmed();
    if (target.isEmpty())
        return Route::Nothing;
    const QUrl url(target);
    // The type matters for web addresses alone. What passes neither this test nor the next, such
    // as a "file:" address, is refused.
    if (isWebAddress(url))
        return link.type == 2 ? Route::WebLink : Route::Desktop;
    if (isInAppAddress(target, url))
        return Route::Page;
    return Route::Refused;
}

Route open(const QUrl &link)
{
    return openLink(parse(link));
}

Route openTextLink(const QUrl &link)
{
    const Link parsed = parse(link);
    // A link of the client's scheme without a target goes on to the checks below and ends as
    // Refused, whereas open() returns Nothing for it.
    if (!parsed.target.trimmed().isEmpty())
        return openLink(parsed);
    // Type 1 makes route choose the desktop and not the page router.
    if (isWebAddress(link))
        return openLink({link.toString(), 1});
    // An in-app address needs the client's scheme here.
    qCWarning(logMain()) << "Link refused: only in-app, http and https addresses open:" << LogText::address(link);
    return Route::Refused;
}

namespace {

Route openLink(const Link &parsed)
{
    const Route where = route(parsed);
    const QString target = parsed.target.trimmed();
    switch (where) {
    case Route::Nothing:
        break;
    case Route::Page:
    case Route::WebLink:
        // Calling an empty std::function throws, hence the test before the call.
        if (pageOpener())
            pageOpener()(target, where == Route::WebLink);
        else
            qCWarning(logMain()) << "No page router for the link" << LogText::address(target);
        break;
    case Route::Desktop: {
        openOnDesktop(QUrl(target));
        break;
    }
    case Route::Refused:
        qCWarning(logMain()) << "Link refused: only in-app, http and https addresses open:" << LogText::address(target);
        break;
    }
    // Tells where the link was sent, not whether it opened: the value is the same when no page
    // opener is set or the desktop call fails.
    return where;
}

} // namespace

void setPageOpener(PageOpener opener)
{
    pageOpener() = std::move(opener);
}

bool openPage(const QString &address)
{
    if (!pageOpener()) {
        qCWarning(logMain()) << "No page router for the page" << LogText::address(address);
        return false;
    }
    // The address goes to the router as it is, without the checks of route(), so callers must pass
    // only the client's own page addresses.
    pageOpener()(address, false);
    return true;
}

void setMyCommentOpener(MyCommentOpener opener)
{
    myCommentOpener() = std::move(opener);
}

bool openAtMyComment(const QString &address)
{
    if (!myCommentOpener()) {
        qCWarning(logMain()) << "No page router for the comment's page" << LogText::address(address);
        return false;
    }
    myCommentOpener()(address);
    return true;
}

void setDesktopOpener(DesktopOpener opener)
{
    desktopOpener() = std::move(opener);
}

bool openOnDesktop(const QUrl &url)
{
    // An empty opener counts as none, and Qt's own function takes over.
    const bool opened = desktopOpener() ? desktopOpener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        qCWarning(logMain()) << "QDesktopServices::openUrl failed:" << LogText::address(url);
    return opened;
}

} // namespace InAppLinks
