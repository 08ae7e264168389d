// The store server's stand-in: serves the catalogue of data/ on 127.0.0.1 and prints
// the address it got; see README.md.
#include "catalogue.h"
#include "servicedirectory.h"
#include "storeserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

// QSaveFile writes to a temporary file and renames it on commit, so a reader waiting for the file
// never sees it half written. A failed write makes commit return false.
bool writePortFile(const QString &path, quint16 port)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::number(port) + '\n');
    return file.commit();
}

} // namespace

// Returns 2 for a bad port and 1 when loading, listening or writing the port file fails. The
// address is published only once the server listens, so whoever reads it can connect.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-storeserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in of the store server's web API on the loopback interface."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on; 0 takes a free one."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption portFileOption(QStringLiteral("port-file"),
                                            QStringLiteral("Writes the port it got into this file."), QStringLiteral("file"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Folder of the catalogue's data files."),
                                        QStringLiteral("dir"), QStringLiteral(WARELOFT_STORESERVER_DATA_DIR));
    const QCommandLineOption picturesOption(QStringLiteral("pictures"), QStringLiteral("Folder of the drawn pictures."),
                                            QStringLiteral("dir"), QStringLiteral(WARELOFT_STORESERVER_PICTURES_DIR));
    parser.addOptions({portOption, portFileOption, dataOption, picturesOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // Without the upper limit the cast to quint16 below would turn 65536 into 0, which means any
    // free port.
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "wareloft-standin-storeserver: bad port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    // Services may keep a reference to the catalogue, so it is declared before the server and
    // outlives it.
    Catalogue catalogue;
    QString error;
    if (!catalogue.load(parser.value(dataOption), &error)) {
        std::fprintf(stderr, "wareloft-standin-storeserver: %s\n", qPrintable(error));
        return 1;
    }
    RouteTable routes;
    // The context is a temporary: an installer must copy the folder names it needs later. All
    // routes have to be in before the table moves into the server.
    ServiceDirectory::installAll(routes, ServiceContext{catalogue, parser.value(picturesOption), parser.value(dataOption)});

    StoreServer server(std::move(routes));
    if (!server.listenOnLoopback(quint16(port))) {
        std::fprintf(stderr, "wareloft-standin-storeserver: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    if (parser.isSet(portFileOption) && !writePortFile(parser.value(portFileOption), server.port())) {
        std::fprintf(stderr, "wareloft-standin-storeserver: cannot write %s\n", qPrintable(parser.value(portFileOption)));
        return 1;
    }
    // The one line on standard output; tests read the port from it.
    std::printf("listening on %s\n", qPrintable(server.baseAddress()));
    // Output to a pipe is buffered and exec does not return while the server runs, so without the
    // flush a reader would wait in vain.
    std::fflush(stdout);
    return app.exec();
}
