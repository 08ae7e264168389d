#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

#include <rvk/gui/dguiapplicationhelper.h>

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

// Both looks of a widget: <name>-light.png and <name>-dark.png. The palette
// type in force before is restored. Returns false when a picture could not
// be written.
inline bool saveInBothPalettes(QWidget *widget, const QString &name)
{
    using Rvk::Gui::DGuiApplicationHelper;
    DGuiApplicationHelper *helper = DGuiApplicationHelper::instance();
    const DGuiApplicationHelper::ColorType before = helper->paletteType();
    bool written = true;
    const std::pair<DGuiApplicationHelper::ColorType, const char *> looks[] = {
        {DGuiApplicationHelper::LightType, "-light"},
        {DGuiApplicationHelper::DarkType, "-dark"},
    };
    for (const auto &look : looks) {
        helper->setPaletteType(look.first);
        QCoreApplication::sendPostedEvents();
        written = !save(widget, name + QLatin1String(look.second)).isEmpty() && written;
    }
    helper->setPaletteType(before);
    return written;
}

// What `read` gives in the palette of `type`; the palette type in force
// before is restored.
template<typename Read>
auto inPalette(Rvk::Gui::DGuiApplicationHelper::ColorType type, Read read) -> decltype(read())
{
    using Rvk::Gui::DGuiApplicationHelper;
    DGuiApplicationHelper *helper = DGuiApplicationHelper::instance();
    const DGuiApplicationHelper::ColorType before = helper->paletteType();
    helper->setPaletteType(type);
    QCoreApplication::sendPostedEvents();
    auto result = read();
    helper->setPaletteType(before);
    QCoreApplication::sendPostedEvents();
    return result;
}

} // namespace WidgetPictures
