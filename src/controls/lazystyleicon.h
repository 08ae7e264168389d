#pragma once

#include <QIcon>
#include <QStyle>

// One of the application style's standard icons, read and decoded when it is
// first drawn rather than when the widget showing it is built.
namespace LazyStyleIcon {

QIcon standardIcon(QStyle::StandardPixmap which);

} // namespace LazyStyleIcon
