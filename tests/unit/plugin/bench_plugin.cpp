// How long the plug-in weighs one announcement of 200 updatable applications:
// reading each one's JSON, leaving out the ignored ones and the ones a Wayland
// session cannot run, and writing the notice's body. Reports, never fails on
// the figures.
#include "dbus/updatenotice.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class BenchPlugin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decisionOver200Applications_data();
    void decisionOver200Applications();
};

void BenchPlugin::decisionOver200Applications_data()
{
    QTest::addColumn<bool>("wayland");
    QTest::newRow("X11") << false;
    QTest::newRow("Wayland") << true;
}

void BenchPlugin::decisionOver200Applications()
{
    QFETCH(bool, wayland);
    QStringList infos;
    QStringList ignoredKeys;
    for (int i = 0; i < 200; ++i) {
        const QString name = QStringLiteral("org.example.application%1").arg(i);
        QJsonObject info{{QStringLiteral("package_name"), name},
                         {QStringLiteral("name"), QStringLiteral("Application <%1> & co").arg(i)},
                         {QStringLiteral("supportWayland"), i % 3 == 0 ? 0 : 1},
                         {QStringLiteral("package_version"), QStringLiteral("1.%1.0").arg(i)},
                         {QStringLiteral("description"), QString(400, QLatin1Char('x'))}};
        infos.append(QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact)));
        if (i % 4 == 0)
            ignoredKeys.append(name + QStringLiteral(":1"));
    }

    QString body;
    QBENCHMARK {
        const QSet<QString> ignored = UpdateNotice::ignoredNames(ignoredKeys);
        body = UpdateNotice::body(UpdateNotice::keptEntries(infos, ignored, wayland));
    }
    QVERIFY(body.endsWith(QLatin1String("...")));
}

QTEST_GUILESS_MAIN(BenchPlugin)
#include "bench_plugin.moc"
