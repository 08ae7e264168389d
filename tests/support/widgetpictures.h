#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

// Widget tests keep a picture of each state they check: pictures/<name>.png
// next to the test program, inside the build folder.
namespace WidgetPictures {

// The file written, or an empty string when it could not be written.
inline QString save(QWidget *widget, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1String("/pictures");
    if (!QDir().mkpath(folder))
        return QString();
    QString fileName = name;
    fileName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
    const QString path = folder + QLatin1Char('/') + fileName + QLatin1String(".png");
    return widget->grab().save(path) ? path : QString();
}

} // namespace WidgetPictures
