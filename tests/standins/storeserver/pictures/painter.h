#pragma once

#include <QImage>
#include <QString>

// Draws the stand-in's pictures: the same group, name and size always give the same
// picture. Groups: "icon", "screenshot", "banner", "category", "empty", "tab", "edu", "sample";
// any other group gets a plain gradient.
namespace Painter {

QImage draw(const QString &group, const QString &name, int width, int height);

} // namespace Painter
