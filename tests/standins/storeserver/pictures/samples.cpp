/*
 * Lists the addresses of the test pictures: fixed shapes for scaling, a numbered series of small
 * ones, the emoji pictures and the feedback code. "{base}" stays in them as a literal placeholder,
 * which the drawing program's pattern expects.
 */
#include "samples.h"

#include "catalogue.h"

namespace {

QString address(const QString &name, int width, int height)
{
    return QStringLiteral("{base}/pictures/sample/%1/%2x%3.png").arg(name).arg(width).arg(height);
}

} // namespace

QStringList Samples::addresses()
{
    // Wider than high, higher than wide, a strip either way, a square and a photo.
    QStringList list{address(QStringLiteral("wide"), 100, 50),     address(QStringLiteral("tall"), 50, 100),
                     address(QStringLiteral("strip"), 1000, 90),   address(QStringLiteral("column"), 90, 1000),
                     address(QStringLiteral("square"), 80, 80),    address(QStringLiteral("photo"), 640, 400),
                     address(QStringLiteral("portrait"), 400, 640)};
    // Numbers are padded to three digits, "bench-000" to "bench-199", so each name is distinct and
    // gets its own hash seed.
    for (int i = 0; i < kBenchCount; ++i)
        list.append(address(QStringLiteral("bench-%1").arg(i, 3, 10, QLatin1Char('0')), 96, 96));
    for (int n = 1; n <= kEmojiPictureCount; ++n)
        list.append(emojiPictureAddress(n));
    list.append(feedbackQrCodeAddress());
    return list;
}
