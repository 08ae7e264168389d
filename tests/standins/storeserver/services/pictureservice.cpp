// The pictures that the catalogue names, drawn at build time into the pictures folder,
// and the picture answers that go wrong, for the client's download pool.
#include "servicedirectory.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

namespace {

constexpr qint64 kLargestBody = qint64(256) << 20;
const QByteArray kPngSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");

ServerReply notFound()
{
    return ServerReply::bytes("no such picture\n", "text/plain", 404);
}

ServerReply drawnPicture(const QString &picturesDir, const QString &rest)
{
    const QString relative = QDir::cleanPath(rest);
    if (relative.startsWith(QLatin1String("..")) || relative.startsWith(QLatin1Char('/')) ||
        !relative.endsWith(QLatin1String(".png")))
        return notFound();
    QFile file(QDir(picturesDir).filePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return notFound();
    return ServerReply::bytes(file.readAll(), "image/png");
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk(4, Qt::Uninitialized);
    qToBigEndian(quint32(data.size()), chunk.data());
    const QByteArray typed = type + data;
    chunk += typed;
    QByteArray crc(4, Qt::Uninitialized);
    qToBigEndian(crc32(typed), crc.data());
    return chunk + crc;
}

// A PNG whose header claims width x height (8-bit RGBA) and whose pixels stop after
// the first byte: a reader that believes the header allocates the whole picture first.
ServerReply claimedSize(const QString &rest)
{
    static const QRegularExpression form(QStringLiteral("^huge/([0-9]{1,6})x([0-9]{1,6})\\.png$"));
    const QRegularExpressionMatch match = form.match(rest);
    if (!match.hasMatch())
        return notFound();
    QByteArray header(13, '\0');
    qToBigEndian(match.captured(1).toUInt(), header.data());
    qToBigEndian(match.captured(2).toUInt(), header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 6; // RGBA
    const QByteArray pixels = QByteArrayLiteral("\x78\x9c\x63\x00\x00\x00\x01\x00\x01"); // deflate of one 0
    return ServerReply::bytes(kPngSignature + pngChunk("IHDR", header) + pngChunk("IDAT", pixels) +
                                  pngChunk("IEND", QByteArray()),
                              "image/png");
}

// A body of exactly that many bytes that starts like a PNG.
ServerReply largeBody(const QString &rest)
{
    bool ok = false;
    const qint64 size = rest.mid(int(qstrlen("large/"))).toLongLong(&ok);
    if (!ok || size < kPngSignature.size() || size > kLargestBody)
        return notFound();
    return ServerReply::bytes(kPngSignature + QByteArray(size - kPngSignature.size(), '\0'), "image/png");
}

// The answers below "/pictures/special/", by what follows.
ServerReply special(const QString &rest, const ServerRequest &request)
{
    if (rest.startsWith(QLatin1String("broken/")))
        return ServerReply::bytes("this is no picture\n", "image/png");
    if (rest.startsWith(QLatin1String("empty/")))
        return ServerReply::bytes(QByteArray(), "image/png");
    if (rest.startsWith(QLatin1String("large/")))
        return largeBody(rest);
    if (rest.startsWith(QLatin1String("huge/")))
        return claimedSize(rest);
    if (rest == QLatin1String("redirect")) {
        const QString target = request.queryValue(QStringLiteral("to"));
        if (target.isEmpty())
            return ServerReply::bytes("no target\n", "text/plain", 400);
        // A path on this server, or any address as given.
        return ServerReply::redirect(
            (target.startsWith(QLatin1Char('/')) ? request.baseAddress + target : target).toUtf8(),
            request.queryInt(QStringLiteral("status"), 302));
    }
    return notFound(); // "missing/..." among them
}

ServerReply picture(const QString &picturesDir, const ServerRequest &request)
{
    const QString prefix = QStringLiteral("special/");
    if (request.rest.startsWith(prefix))
        return special(request.rest.mid(prefix.size()), request);
    return drawnPicture(picturesDir, request.rest);
}

void installPictureRoutes(RouteTable &routes, const ServiceContext &context)
{
    const QString picturesDir = context.picturesDir;
    routes.addPrefix(QStringLiteral("pictures"), "GET", QStringLiteral("/pictures/"),
                     [picturesDir](const ServerRequest &request) { return picture(picturesDir, request); });
    // Never answers; the connection stays open until the client gives up.
    routes.addDeferred(QStringLiteral("pictures"), "GET", QStringLiteral("/pictures/special/hang"),
                       [](const ServerRequest &, const ReplySink &) {});
}

const ServiceRegistration registration("pictures", &installPictureRoutes);

} // namespace
