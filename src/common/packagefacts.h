#pragma once

#include <QByteArray>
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
// The index of the AppStream metadata as it is now: the one loaded before
// while the metadata folders look as they did then (each call compares them),
// else loaded and indexed afresh in one walk, which reads the whole catalogue.
// Any thread, but never the GUI thread: the installed-list builds ask on
// their own (dbus/listbuildthread.h). Loads run one at a time. Without the
// AppStream library (said once in the log) nothing is compulsory.
CompulsoryIndex compulsoryIndex();
// The AppStream library opened on the first question; empty: the one the
// client was built with. For tests.
void setAppStreamLibrary(const QByteArray &file);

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
