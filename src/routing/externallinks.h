#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Opening links that point outside the store: what is accepted, what the
// browser is handed, and which desktop entry opens a link that relies on
// browser applications.
namespace ExternalLinks {

// Only absolute http and https addresses with a host are handed on; anything
// else (a "file:" link, a relative one, one that starts with "-") could make
// the desktop open a local file or the browser read an option.
bool isAcceptable(const QUrl &url);

// What the browser is started with: the address alone after the browser's
// end of options, or in full screen "--start-fullscreen" and "--app=<url>".
// The address is fully encoded, so it stays one argument.
QStringList launchParameters(const QUrl &url, bool fullScreen);

// The packages owning `program`, an absolute path ("dpkg -S", with its time
// limit); when none owns the path, those owning the file a link there leads
// to. Empty for a relative path or one dpkg would read as a pattern.
QStringList owningPackages(const QString &program);

// The entry to open a link with, given the installed packages the link
// relies on (in the link's order) and the desktop entries of the first of
// them: the default browser's when one of those packages owns its program,
// else the first of `firstPackageEntries`, else none. Runs "xdg-mime" and
// "dpkg" and waits for them: never on the GUI thread.
QString chooseEntry(const QStringList &installed, const QStringList &firstPackageEntries);

} // namespace ExternalLinks
