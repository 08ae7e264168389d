#include "common/jsonfields.h"

#include <QCborMap>
#include <QJsonDocument>
#include <QThread>
#include <QtTest>

namespace {

struct Sample
{
    int alpha = -1;
    qint64 size = -1;
    QString name = QStringLiteral("initial");
    QString zeta = QStringLiteral("initial");
    int mid = -1;
};

// Given out of key order on purpose: the table puts itself in order.
const JsonFields::FieldTable<Sample> &sampleFields()
{
    static const JsonFields::FieldTable<Sample> fields = {
        {QLatin1String("zeta"), &Sample::zeta},
        {QLatin1String("alpha"), &Sample::alpha},
        {QLatin1String("name"), &Sample::name},
        {QLatin1String("size"), &Sample::size},
        {QLatin1String("mid"), &Sample::mid},
    };
    return fields;
}

Sample read(const QByteArray &json)
{
    Sample sample;
    sampleFields().read(QJsonDocument::fromJson(json).object(), sample);
    return sample;
}

QString shown(const Sample &s)
{
    return QStringLiteral("%1 %2 %3 %4 %5").arg(s.alpha).arg(s.size).arg(s.name, s.zeta).arg(s.mid);
}

} // namespace

class TestJsonFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldTable_data();
    void fieldTable();
    void builtObjectsReadAlike();
    void storedOrderIsTheObjectsOrder();
    void tableSharedBetweenThreads();
};

void TestJsonFields::fieldTable_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");

    QTest::newRow("every key") << QByteArray(R"({"alpha":1,"size":2,"name":"n","zeta":"z","mid":3})")
                               << QStringLiteral("1 2 n z 3");
    QTest::newRow("unknown keys between the table's")
        << QByteArray(R"({"a":0,"alpha":1,"b":0,"beta":0,"mid":3,"mie":0,"name":"n","o":0,"size":2,"zeta":"z","zz":0})")
        << QStringLiteral("1 2 n z 3");
    QTest::newRow("absent keys keep the fields") << QByteArray(R"({"mid":3,"zeta":"z"})")
                                                 << QStringLiteral("-1 -1 initial z 3");
    QTest::newRow("object ending before the table") << QByteArray(R"({"alpha":1,"mid":3})")
                                                    << QStringLiteral("1 -1 initial initial 3");
    QTest::newRow("unknown key past the table's last") << QByteArray(R"({"mid":3,"zz":0})")
                                                        << QStringLiteral("-1 -1 initial initial 3");
    QTest::newRow("empty object") << QByteArray("{}") << QStringLiteral("-1 -1 initial initial -1");
    QTest::newRow("values of the wrong type")
        << QByteArray(R"({"alpha":"1","size":true,"name":5,"zeta":null,"mid":2.5})") << QStringLiteral("0 0   0");
    QTest::newRow("numeric text for the 64-bit field") << QByteArray(R"({"size":"8589934592"})")
                                                       << QStringLiteral("-1 8589934592 initial initial -1");
    QTest::newRow("keys beyond ASCII around the table's")
        << QByteArray(R"({"älpha":9,"alpha":1,"näme":"x","name":"n","zeta":"z","zéta":"y"})")
        << QStringLiteral("1 -1 n z -1");
    QTest::newRow("keys sharing a prefix") << QByteArray(R"({"alph":9,"alpha":1,"alphas":8,"name":"n","names":"m"})")
                                           << QStringLiteral("1 -1 n initial -1");
    QTest::newRow("keys in another case") << QByteArray(R"({"Alpha":9,"NAME":"x","mid":3})")
                                          << QStringLiteral("-1 -1 initial initial 3");
}

void TestJsonFields::fieldTable()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);

    QCOMPARE(shown(read(json)), expected);
}

void TestJsonFields::builtObjectsReadAlike()
{
    // An object made by inserting, in any order, reads as the parsed one.
    QJsonObject built;
    built.insert(QStringLiteral("zeta"), QStringLiteral("z"));
    built.insert(QStringLiteral("extra"), 1);
    built.insert(QStringLiteral("alpha"), 1);
    built.insert(QStringLiteral("mid"), 3);
    built.insert(QStringLiteral("name"), QStringLiteral("n"));
    Sample sample;
    sampleFields().read(built, sample);
    QCOMPARE(shown(sample), QStringLiteral("1 -1 n z 3"));
}

void TestJsonFields::storedOrderIsTheObjectsOrder()
{
    // The table compares keys through the CBOR view of the object and takes
    // the value from the object at the same place: both must list the
    // members in the same order.
    const QJsonObject obj = QJsonDocument::fromJson(
        R"({"zeta":1,"näme":2,"alpha":3,"Alpha":4,"":5,"mid":6,"zéta":7,"a":8})").object();
    const QCborMap stored = QCborMap::fromJsonObject(obj);
    QCOMPARE(stored.size(), obj.size());
    qsizetype index = 0;
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it, ++index) {
        QCOMPARE((stored.constBegin() + index).key().toString(), it.key());
        QCOMPARE((stored.constBegin() + index).value().toInteger(), it.value().toInteger());
    }
}

void TestJsonFields::tableSharedBetweenThreads()
{
    const QJsonObject obj =
        QJsonDocument::fromJson(R"({"alpha":1,"size":2,"name":"n","zeta":"z","mid":3})").object();
    QList<QThread *> threads;
    QAtomicInt wrong = 0;
    for (int t = 0; t < 4; ++t) {
        threads.append(QThread::create([&obj, &wrong] {
            for (int i = 0; i < 500; ++i) {
                Sample sample;
                sampleFields().read(obj, sample);
                if (shown(sample) != QStringLiteral("1 2 n z 3"))
                    wrong.ref();
            }
        }));
    }
    for (QThread *thread : std::as_const(threads))
        thread->start();
    for (QThread *thread : std::as_const(threads)) {
        QVERIFY(thread->wait(30000));
        delete thread;
    }
    QCOMPARE(wrong.loadRelaxed(), 0);
}

QTEST_GUILESS_MAIN(TestJsonFields)
#include "tst_jsonfields.moc"
