#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// How a downloaded picture body becomes a file. The body is decoded (the
// format read from the content, within Qt's image allocation limit). It is
// kept byte for byte when a side of the request is below 1 or the picture is
// not larger than asked on both sides. Otherwise it is reduced fast, its
// aspect kept: a picture at least as high as wide to the requested width, a
// wider one to the requested height; one whose sides differ tenfold or more
// keeps its own size. Either way it is written anew in the format of the
// path's suffix (PNG where Qt cannot write that suffix). Every file is written whole through a
// save file, so a reader never sees half a picture and two writers of one
// file leave one whole picture.
namespace PictureStore {

// The format a re-encoded picture is written in.
QByteArray formatFor(const QString &path);

// Decodes, reduces and writes `body` to `path`, making its folder when
// missing. True when the file is written; otherwise `why` says what failed.
bool store(const QByteArray &body, const QSize &requested, const QString &path, QString *why);

} // namespace PictureStore
