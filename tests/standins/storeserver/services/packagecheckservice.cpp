// The latest records of installed packages, asked for by package key. The
// query is read as a web server reads a form: "+" is a blank and %2B a plus,
// so a key sent without percent-encoding arrives changed.
#include "catalogue.h"
#include "localise.h"
#include "servicedirectory.h"

#include <QUrl>

namespace {

const QString kKeyItem = QStringLiteral("pkg_name_install_modes");

QString formDecoded(QByteArray text)
{
    text.replace('+', ' ');
    return QUrl::fromPercentEncoding(text);
}

// The keys in the order they were sent, repeats kept.
QStringList askedKeys(const ServerRequest &request)
{
    QStringList keys;
    const qsizetype mark = request.rawTarget.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return keys;
    const QList<QByteArray> items = request.rawTarget.mid(mark + 1).toUtf8().split('&');
    for (const QByteArray &item : items) {
        const qsizetype equals = item.indexOf('=');
        if (equals >= 0 && formDecoded(item.left(equals)) == kKeyItem)
            keys.append(formDecoded(item.mid(equals + 1)));
    }
    return keys;
}

// One list entry per key the catalogue knows, in the order asked; unknown keys are left out.
ServerReply latestRecords(const Catalogue &catalogue, const ServerRequest &request)
{
    QJsonArray records;
    for (const QString &key : askedKeys(request)) {
        if (const std::optional<QJsonObject> app = catalogue.appByPackage(key))
            records.append(catalogue.brief(*app));
    }
    return ServerReply::envelope(Localise::resolve(records, request.language(), request.baseAddress));
}

void installPackageCheckRoutes(RouteTable &routes, const ServiceContext &context)
{
    const Catalogue *catalogue = &context.catalogue;
    routes.add(QStringLiteral("appBriefInfo"), "GET", QStringLiteral("/store-dist-app/getAppBriefInfo"),
               [catalogue](const ServerRequest &request) { return latestRecords(*catalogue, request); });
}

const ServiceRegistration registration("packagecheck", &installPackageCheckRoutes);

} // namespace
