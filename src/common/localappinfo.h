#pragma once

#include <QString>

// What one desktop entry of an installed application says about it, as
// Utils::getDesktopFileInfo reads it. The empty record has every text empty
// and needToShow false.
struct LocalAppInfo
{
    QString desktopFilePath; // the path that was read, unchanged
    QString displayName;
    QString execLine;        // Exec after Exec unescaping; field codes remain
    QString icon;            // Icon as written: theme name or path
    QString installDate;     // "yyyy-MM-dd" of the file's creation, or empty
    QString comment;
    bool needToShow = false;
};
