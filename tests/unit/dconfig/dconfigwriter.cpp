// Another process that writes one DConfig key through the platform layer:
//
//   wareloft-test-dconfigwriter <meta dir> <data dir> <appId> <name> <subpath> <key> <JSON value>
//
// The value is one JSON value ("true", "[\"a:1\"]", "\"text\""). Exits 0 once
// the value is stored, 1 when it is refused, 2 on bad arguments.
#include <rvk/core/dconfig.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 8) {
        QTextStream(stderr) << "usage: " << args.value(0)
                            << " <meta dir> <data dir> <appId> <name> <subpath> <key> <JSON value>\n";
        return 2;
    }
    const QJsonDocument document = QJsonDocument::fromJson("[" + args.at(7).toUtf8() + "]");
    if (!document.isArray() || document.array().size() != 1) {
        QTextStream(stderr) << "not one JSON value: " << args.at(7) << '\n';
        return 2;
    }
    Rvk::Core::DConfig::setMetaDirectory(args.at(1));
    Rvk::Core::DConfig::setDataDirectory(args.at(2));
    Rvk::Core::DConfig config(args.at(3), args.at(4), args.at(5));
    return config.isValid() && config.setValue(args.at(6), document.array().first().toVariant()) ? 0 : 1;
}
