#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QString>

#include <functional>

// What the system knows about installed packages outside the package
// daemon: AppStream's compulsory marks and the install times.
namespace PackageFacts {

// Desktop id to whether the first component that launches it is compulsory
// for the current desktop.
using CompulsoryIndex = QHash<QString, bool>;
// Loads the AppStream metadata afresh and indexes it in one walk.
CompulsoryIndex loadCompulsoryIndex();

// What "qn-cli --json list" said: the array of installed items, or nothing
// (after a warning) when it failed.
struct QuillonList
{
    bool ok = false;
    QJsonArray items;
};
QuillonList readQuillonList();

// The install time of a package by its format: the birth of its package
// database list for a "deb", the containerised list's entry for a quillon
// package; `quillonList` is asked only for the latter. Null when unknown.
QDateTime installTimeOf(const QString &packageKey, const std::function<const QuillonList &()> &quillonList);

} // namespace PackageFacts
