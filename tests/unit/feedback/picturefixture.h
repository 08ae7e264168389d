#pragma once

// What the picture attachment tests share: picture files they make, where
// a tile sits in its grid, and a form window around an item.
#include "fixturefiles.h"

#include "controls/feedback/imageuploadcontrolwidget.h"
#include "controls/feedback/imageuploadwidget.h"
#include "services/cwareloftuploadfilesmanager.h"

#include <QBuffer>
#include <QColor>
#include <QGridLayout>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <algorithm>

namespace PictureFixture {

inline const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");
// The store-server stand-in's upload routes.
inline const QString kTarget = QStringLiteral("uploadTarget");
inline const QString kInfo = QStringLiteral("uploadInfo");

// A small PNG of one colour, padded with zeros to `padTo` bytes.
inline QByteArray png(int hue, qint64 padTo = 0)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(hue % 360, 160, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    if (bytes.size() < padTo)
        bytes.append(QByteArray(int(padTo - bytes.size()), '\0'));
    return bytes;
}

// The path of `name` in `dir` holding `bytes`; empty when it could not be written.
inline QString file(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    return FixtureFiles::writeFile(path, bytes) ? path : QString();
}

// Where a widget sits in the grid: (row, column), or (-1, -1); `columns`
// gets the columns it spans.
inline QPair<int, int> placeOf(QGridLayout *grid, QWidget *widget, int *columns = nullptr)
{
    const int index = grid->indexOf(widget);
    if (index < 0)
        return {-1, -1};
    int row = 0, column = 0, rows = 0, span = 0;
    grid->getItemPosition(index, &row, &column, &rows, &span);
    if (columns)
        *columns = span;
    return {row, column};
}

// A picture item in a form window, an upload pool of its own, and a chooser
// the test answers. `Item` is made of (window, uploads) and shows its
// control as control().
template <typename Item>
struct Form
{
    using W = ImageUploadWidget;

    CWareloftUploadFilesManager uploads;
    QWidget window;
    Item *item = nullptr;
    QStringList nextChoice;

    template <typename Make>
    Form(const QSize &windowSize, int itemWidth, Make make)
    {
        window.resize(windowSize);
        item = make(&window, &uploads);
        item->move(10, 10);
        item->setFixedWidth(itemWidth);
        control()->setFileChooser([this](QWidget *) { return nextChoice; });
        window.show();
    }

    ImageUploadControlWidget *control() const { return item->control(); }
    // Clicks the add tile with `paths` waiting in the chooser.
    void choose(const QStringList &paths)
    {
        nextChoice = paths;
        QWidget *face = control()->addTile()->overlay();
        QTest::mouseClick(face, Qt::LeftButton, {}, face->rect().center());
    }
    QStringList keys() const { return control()->getVaildValue().toStringList(); }
    bool allUploaded() const
    {
        const QList<W *> tiles = control()->pictureTiles();
        return !tiles.isEmpty()
            && std::all_of(tiles.begin(), tiles.end(), [](W *t) { return t->getUploadState() == W::Uploaded; });
    }
};

} // namespace PictureFixture
