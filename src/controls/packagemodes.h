#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

// What the package-mode and package-format widgets share: a package mode's
// icon (native, Windows, Android) and a package format's name. The edition
// is asked on every call, so a changed version file shows at the next load.
// The values of a record's `package_mode` and `pkgInstallMode`, which the
// package-mode and package-format widgets declare as their own by deriving
// from this (AppTypeIdentifier::WindowsMode).
struct PackageModeValues
{
    enum PackageMode : int {
        NativeMode = 0,
        WindowsMode = 1,
        AndroidMode = 2,
    };
    enum PkgInstallMode : int {
        DebFormat = 1,
        QuillonFormat = 2, // shown as "Quillset"
    };
};

namespace PackageModes {

// True on the community edition.
bool isCommunityEdition();
// The monochrome icon of a package mode; any value but 1 and 2 is native.
QString iconPath(int packageMode);
// "Quillset" for format 2, "deb" for any other value.
QString formatName(int pkgInstallMode);

// The application palette's accent for the widget's colour group, read
// anew on each call so that a change of theme or accent shows.
QColor accent(const QWidget *widget);
// A rounded face without outline.
void fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &colour);

} // namespace PackageModes
