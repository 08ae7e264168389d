#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The pure part of the update notice: which announced applications count and
// what the notice says about them.
namespace UpdateNotice {

struct Entry
{
    QString packageName;
    QString name;
};

// The package name of a key or name: the text before the first ":".
QString packageBase(const QString &keyOrName);
// The ignore list by package name.
QSet<QString> ignoredNames(const QStringList &appsIgnoreUpdates);
// The announced applications (JSON texts) that count, in order: on Wayland
// only those with "supportWayland" 1; none whose package name is ignored.
QList<Entry> keptEntries(const QStringList &infos, const QSet<QString> &ignored, bool wayland);
// "n apps: A, B, C..." with the names escaped, since notification services
// read markup in a body.
QString body(const QList<Entry> &kept);

} // namespace UpdateNotice
