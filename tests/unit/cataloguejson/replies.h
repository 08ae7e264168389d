#pragma once

#include "messagecapture.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// Reply bodies for the catalogue readers' tests.
namespace Replies {

// A fixture file's bytes; empty when it cannot be read.
inline QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(CATALOGUE_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An accepted envelope around `datas`, with `extra` members (",\"k\":v")
// next to "status".
inline QByteArray accepted(const QByteArray &datas, const QByteArray &extra = {})
{
    return R"({"status":200,"desc":"success")" + extra + R"(,"datas":)" + datas + "}";
}

// The client's warnings, in order.
inline QStringList warnings(const MessageCapture &capture)
{
    return capture.texts(QtWarningMsg, QStringLiteral("com.orvane.ware-loft.client"));
}

} // namespace Replies
