#pragma once

// Helpers of the tile and package-mode tests: the edition the widgets read,
// pixels of a rendered widget, and signal records as text.
#include <rvk/core/dsysinfo.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

namespace TilesTest {

// The system's version file, written into `dir`; "Community" makes the
// community edition.
inline bool useEdition(const QTemporaryDir &dir, const QString &edition)
{
    const QString path = dir.filePath(QStringLiteral("os-version"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("[Version]\nSystemName=Orvane\nEditionName=" + edition.toUtf8() + "\n");
    file.close();
    Rvk::Core::DSysInfo::setOsVersionFile(path);
    return true;
}

// The widget alone on a transparent picture.
inline QImage render(QWidget *widget)
{
    QImage picture(widget->size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    widget->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    return picture;
}

// The highest alpha inside `area` of the picture.
inline int strongestAlpha(const QImage &picture, const QRect &area)
{
    int strongest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = qMax(strongest, qAlpha(picture.pixel(x, y)));
    return strongest;
}

// Each recorded emission as its arguments joined by "/", emissions joined
// by ","; "-" for none.
inline QString emissions(const QSignalSpy &spy)
{
    QStringList all;
    for (const QList<QVariant> &emission : spy) {
        QStringList values;
        for (const QVariant &value : emission)
            values << value.toString();
        all << values.join(QLatin1Char('/'));
    }
    return all.isEmpty() ? QStringLiteral("-") : all.join(QLatin1Char(','));
}

// The pointer entering and leaving, as the window system reports them.
inline void sendEnter(QWidget *widget)
{
    const QPointF local(widget->rect().center());
    QEnterEvent enter(local, local, widget->mapToGlobal(local));
    QCoreApplication::sendEvent(widget, &enter);
}

inline void sendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

inline QString yes(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace TilesTest
