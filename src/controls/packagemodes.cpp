/*
 * Turns package-mode and format numbers into icon paths and names, and supplies the accent colour
 * and rounded fill for painting them. The functions keep no state of their own.
 */
#include "controls/packagemodes.h"

#include "common/utils.h"
#include "controls/controlsresources.h"

#include <rvk/gui/dguiapplicationhelper.h>

#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

bool PackageModes::isCommunityEdition()
{
    return Utils::getSystemEditionForActive() == 3;
}

QString PackageModes::iconPath(int packageMode)
{
    // Runs before any path is returned, so the resources are registered by the time a caller loads
    // the icon.
    ControlsResources::init();
    switch (packageMode) {
    case 1:
        return QStringLiteral(":/images/PackageModeIcons/windows.svg");
    case 2:
        return QStringLiteral(":/images/PackageModeIcons/android.svg");
    default:
        return isCommunityEdition() ? QStringLiteral(":/images/PackageModeIcons/orvane.svg")
                                    : QStringLiteral(":/images/PackageModeIcons/zel.svg");
    }
}

QString PackageModes::formatName(int pkgInstallMode)
{
    return pkgInstallMode == 2 ? QObject::tr("Quillset") : QStringLiteral("deb");
}

QColor PackageModes::accent(const QWidget *widget)
{
    // Only the colour group comes from the widget; a highlight set on the widget's own palette has
    // no effect here.
    return Rvk::Gui::DGuiApplicationHelper::applicationPalette().color(widget->palette().currentColorGroup(),
                                                                       QPalette::Highlight);
}

void PackageModes::fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &colour)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    // fillPath() ignores the painter's pen and brush, so no outline appears and the caller's
    // settings stay untouched.
    painter.fillPath(path, colour);
}
