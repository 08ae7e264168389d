#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One installed package as the package daemon describes it in text:
//   "GetLocalPackageList" entry:   "{key version size channel [desktop desktop ...]}"
//   "GetLocalPackageInfo" answer:  "{key version size [desktop desktop ...]}"
// The fields before the "[" are separated by single blanks; the daemon writes a blank
// before the "[" as well. A package without desktop files has "[]}", or no bracketed
// part at all: "{key version size channel}".
struct InstalledPackageEntry
{
    // Which daemon text is read: they differ in the fields they must carry.
    enum class Form {
        PackageList, // key, version, size and channel
        PackageInfo, // key, version and size (an empty size counts); a channel is read when present
    };

    QString key;           // the package key, as the text writes it
    QString version;
    QString sizeText;      // the size field unchanged, even when it is not a number
    qint64 size = 0;       // sizeText as a decimal number; 0 when it is not one
    QString channel;       // empty when the text has none
    QStringList desktops;  // the desktop files, none empty; empty: nothing to open
    bool hasDesktopPart = false; // the text has a "[...]" part, possibly empty

    // Reads one text of the given form; nullopt when it lacks a field the form needs or
    // has no package key.
    static std::optional<InstalledPackageEntry> parse(const QString &text, Form form = Form::PackageList);
};
