// The platform layer's log manager: messages reach its file, also those
// logged while the program's statics are destroyed, and the file keeps to its
// size with one rotated predecessor.
#include <rvk/core/dlogmanager.h>

#include <QFile>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestLogManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messagesAtExitReachTheFile();
    void fileKeepsToItsLimit();
};

namespace {

Q_LOGGING_CATEGORY(logTest, "wareloft.test.logmanager")

QList<QByteArray> linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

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

void TestLogManager::fileKeepsToItsLimit()
{
    using Rvk::Core::DLogManager;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("client.log"));
    // A predecessor left too large by an older run.
    {
        QFile old(log);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'o') + '\n');
    }
    QCOMPARE(DLogManager::logFileLimit(), DLogManager::kDefaultLogFileLimit);
    DLogManager::setLogFilePath(log);
    DLogManager::setLogFileLimit(4096);
    DLogManager::registerFileAppender();
    const auto restore = qScopeGuard([] { DLogManager::reset(); });
    QCOMPARE(DLogManager::rotatedLogFilePath(), log + QStringLiteral(".1"));

    for (int i = 0; i < 200; ++i)
        qCInfo(logTest).noquote() << "line" << i;
    // The newest lines in the file, those just before them in its predecessor.
    const QList<QByteArray> recent = linesOf(log);
    const QList<QByteArray> before = linesOf(DLogManager::rotatedLogFilePath());
    QVERIFY(!recent.isEmpty() && !before.isEmpty());
    QVERIFY(recent.constLast().endsWith(" line 199"));
    const int firstRecent = recent.constFirst().mid(recent.constFirst().lastIndexOf(' ') + 1).toInt();
    QVERIFY(before.constLast().endsWith(" line " + QByteArray::number(firstRecent - 1)));
    QVERIFY(QFileInfo(log).size() <= 4096);
    QVERIFY(QFileInfo(DLogManager::rotatedLogFilePath()).size() <= 4096);

    // A line longer than the limit is cut to it, and takes a file of its own.
    qCInfo(logTest) << QString(10000, QLatin1Char('x'));
    qCInfo(logTest) << "last line";
    QCOMPARE(linesOf(log).size(), 1);
    QVERIFY(linesOf(log).constFirst().endsWith(" last line"));
    QCOMPARE(QFileInfo(DLogManager::rotatedLogFilePath()).size(), 4096);
    QVERIFY(linesOf(DLogManager::rotatedLogFilePath()).constFirst().endsWith("xxxx"));
    QVERIFY(!QFile::exists(log + QStringLiteral(".2")));

    DLogManager::reset();
    QCOMPARE(DLogManager::logFileLimit(), DLogManager::kDefaultLogFileLimit);
}

QTEST_GUILESS_MAIN(TestLogManager)
#include "tst_logmanager.moc"
