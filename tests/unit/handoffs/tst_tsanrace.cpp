// A race beside a queued call: the worker writes after it emitted, the
// receiver reads in its slot. ThreadSanitizer must report it; if it does not,
// the test support's hand-offs (tests/support/tsan/qthandoffs.cpp) hide races.
#include <QTest>
#include <QThread>

class Emitter : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void ready();
};

class TestTsanRace : public QObject
{
    Q_OBJECT

private:
    int m_plain = 0;

private Q_SLOTS:
    void writeAfterEmitIsReported()
    {
        QThread worker;
        worker.start();
        Emitter emitter;
        emitter.moveToThread(&worker);
        int seen = -1;
        connect(&emitter, &Emitter::ready, this, [&]() { seen = m_plain; });
        QMetaObject::invokeMethod(&emitter, [this, &emitter]() {
            Q_EMIT emitter.ready();
            m_plain = 1;
        });
        QTRY_VERIFY(seen != -1);
        worker.quit();
        QVERIFY(worker.wait());
        emitter.moveToThread(thread());
    }
};

QTEST_GUILESS_MAIN(TestTsanRace)
#include "tst_tsanrace.moc"
