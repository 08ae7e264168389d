// The platform layer's log manager: messages reach its file, also those
// logged while the program's statics are destroyed.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestLogManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messagesAtExitReachTheFile();
};

void TestLogManager::messagesAtExitReachTheFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("sub/program.log"));
    QProcess program;
    program.start(QStringLiteral(WARELOFT_LOGSATEXIT_PROGRAM), {log});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("logged in main"), text.constData());
    QVERIFY2(text.contains("logged at exit"), text.constData());
}

QTEST_GUILESS_MAIN(TestLogManager)
#include "tst_logmanager.moc"
