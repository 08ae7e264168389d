#pragma once

#include <QList>
#include <QString>

// How the result page's filters and sort order read and write its request
// addresses. A search address is "searchApp?keyword=<encoded>" with its
// filters as further query items ("package_mode=0,2",
// "pkg_install_mode=1"); a tag address is "tagApps/<id>" (or a sort
// option's address), its package modes as "_<mode>" suffixes of the path
// and its install modes in the query. The keyword stays percent-encoded
// throughout, so "&", "=", "," and "#" in it never split it; filter items
// are told by their exact names.
namespace SearchResultAddress {

inline constexpr char kPackageModeKey[] = "package_mode";
inline constexpr char kInstallModeKey[] = "pkg_install_mode";

// 1 for a search address, 2 for a tag address, 0 for any other list.
int pageKind(const QString &address);

// Whether the address's query holds an item of exactly that name.
bool hasFilter(const QString &address, const QString &name);
// The integers of every item of that name, split at ",", in order of first
// appearance, each once; a piece that is no number counts as 0.
QList<int> filterValues(const QString &address, const QString &name);

// A search address with every item of that name replaced by one item with
// the values joined by ",", at the end.
QString withSearchFilter(const QString &address, const QString &name, const QList<int> &values);
// "<base>_<mode>..." for each package mode, then "?pkg_install_mode=" and
// the install modes joined by ",".
QString tagRequestAddress(const QString &base, const QList<int> &packageModes, const QList<int> &installModes);
// The first list address of a tag page: every package mode.
QString tagListAddress(const QString &base);

// The decoded keyword of a search address; empty for another address.
QString searchKeyword(const QString &address);

} // namespace SearchResultAddress
