// Draws every picture that the catalogue names, and the test samples, into a folder, at the path its address
// gives: "{base}/pictures/<group>/<name>/<w>x<h>.png" becomes <out>/<group>/<name>/<w>x<h>.png.
#include "catalogue.h"
#include "painter.h"
#include "samples.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

// Stops with 1 at the first address of another form or the first failed write; pictures saved
// before that stay in the folder.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Catalogue data folder."), QStringLiteral("dir"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder to draw into."), QStringLiteral("dir"));
    parser.addOptions({dataOption, outOption});
    parser.process(app);

    Catalogue catalogue;
    QString error;
    if (!catalogue.load(parser.value(dataOption), &error)) {
        std::fprintf(stderr, "wareloft-standin-storeserver-draw: %s\n", qPrintable(error));
        return 1;
    }
    // "{base}/pictures/icon/quill-2/128x128.png" yields the group "icon", the name "quill-2" and
    // the sizes 128 and 128. Neither group nor name can hold a slash or a dot, so each picture
    // lies exactly two folders below the output folder.
    static const QRegularExpression form(QStringLiteral("^\\{base\\}/pictures/([a-z]+)/([a-z0-9-]+)/([0-9]+)x([0-9]+)\\.png$"));
    const QDir out(parser.value(outOption));
    int drawn = 0;
    for (const QString &address : catalogue.pictureAddresses() + Samples::addresses()) {
        const QRegularExpressionMatch match = form.match(address);
        if (!match.hasMatch()) {
            std::fprintf(stderr, "wareloft-standin-storeserver-draw: address of no known form: %s\n", qPrintable(address));
            return 1;
        }
        const QString relative = address.mid(QStringLiteral("{base}/pictures/").size());
        const QImage image = Painter::draw(match.captured(1), match.captured(2), match.captured(3).toInt(),
                                           match.captured(4).toInt());
        // save creates no folders, so mkpath has to come first; it also succeeds for a folder that
        // exists. A width or height of 0 gives a null image, which cannot be saved and ends the
        // run here.
        if (!out.mkpath(QFileInfo(out.filePath(relative)).path()) || !image.save(out.filePath(relative), "PNG")) {
            std::fprintf(stderr, "wareloft-standin-storeserver-draw: cannot write %s\n", qPrintable(out.filePath(relative)));
            return 1;
        }
        // Counts addresses, not files: a repeated address is drawn over and counted again.
        ++drawn;
    }
    std::printf("%d pictures drawn into %s\n", drawn, qPrintable(out.path()));
    return 0;
}
