/*
 * Checks a downloaded body by decoding it, then writes either the original bytes or a smaller
 * encoding. store runs the steps in order, and nothing is written until the body has proved to be
 * a picture; both outcomes end in writeWhole.
 */
#include "cache/picturestore.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace {

bool writeWhole(const QString &path, const QByteArray &bytes, QString *why)
{
    QSaveFile file(path);
    // The target is replaced only by commit(). If an earlier step fails, the temporary file is
    // discarded and an existing picture stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *why = file.errorString();
        return false;
    }
    return true;
}

QImage reduced(const QImage &picture, const QSize &requested)
{
    // Integer division sets the limit at tenfold: 1000 by 100 gives 10 and keeps its size, 999 by
    // 100 gives 9 and is reduced. For a request of 64 by 64, a 256 by 128 picture becomes 128 by
    // 64.
    const int width = picture.width();
    const int height = picture.height();
    // Strips and columns would end up a few pixels thin.
    if (height / width > 9 || width / height > 9)
        return picture;
    const QImage scaled = height >= width ? picture.scaledToWidth(requested.width(), Qt::FastTransformation)
                                          : picture.scaledToHeight(requested.height(), Qt::FastTransformation);
    return scaled.isNull() ? picture : scaled;
}

} // namespace

QByteArray PictureStore::formatFor(const QString &path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (!suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix))
        return suffix;
    return QByteArrayLiteral("png");
}

bool PictureStore::store(const QByteArray &body, const QSize &requested, const QString &path, QString *why)
{
    if (body.isEmpty()) {
        *why = QStringLiteral("empty body");
        return false;
    }
    QBuffer buffer;
    buffer.setData(body);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage picture;
    if (!reader.read(&picture) || picture.isNull()) {
        *why = QStringLiteral("no picture: %1").arg(reader.errorString());
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *why = QStringLiteral("cannot make %1").arg(folder);
        return false;
    }
    // One side within the request is enough to keep the bytes: 500 by 60 asked for at 64 by 64 is
    // stored as it came. So reduced() sees only pictures larger on both sides and never enlarges.
    const bool asItCame = requested.width() < 1 || requested.height() < 1 || picture.width() <= requested.width() ||
                          picture.height() <= requested.height();
    if (asItCame)
        return writeWhole(path, body, why);

    QByteArray encoded;
    QBuffer out(&encoded);
    out.open(QIODevice::WriteOnly);
    if (!reduced(picture, requested).save(&out, formatFor(path).constData())) {
        *why = QStringLiteral("cannot encode the picture");
        return false;
    }
    return writeWhole(path, encoded, why);
}
