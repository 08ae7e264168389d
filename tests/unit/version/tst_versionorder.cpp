/*
 * Checks two parts of Utils against data tables: how compareVersion orders package versions, and
 * how checkClientIsNeedToUpgrade refuses a package key while a forced upgrade is pending. Each
 * _data slot fills the rows, and Qt Test runs the slot of the same name once per row. The gate
 * rows share a flag kept behind Utils and the signal manager singleton, so each row sets the flag
 * before its call and clears it at the end.
 */
#include "common/signalmanagersingleton.h"
#include "common/utils.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Reduces a result to -1, 0 or 1, so that the rows depend on the direction compareVersion reports
// and not on its magnitude: 7 gives 1 - 0 = 1, -3 gives 0 - 1 = -1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

class TestVersionOrder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compare_data();
    void compare();
    void forcedUpgradeGate_data();
    void forcedUpgradeGate();
};

void TestVersionOrder::compare_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("expected"); // sign: -1 older, 0 equal, 1 newer

    QTest::newRow("tilde before release") << "1.0~rc1" << "1.0" << -1;
    QTest::newRow("bare tilde before end") << "1.0~" << "1.0" << -1;
    QTest::newRow("double tilde before tilde") << "1.0~~" << "1.0~" << -1;
    QTest::newRow("letter after end") << "1.0" << "1.0a" << -1;
    QTest::newRow("plus after end") << "1.0" << "1.0+b1" << -1;
    // In ASCII 'a' (97) comes after '+' (43), so a plain comparison of characters would fail this
    // row.
    QTest::newRow("letters below punctuation") << "1.0a" << "1.0+" << -1;
    QTest::newRow("digits as numbers") << "1.10" << "1.9" << 1;
    QTest::newRow("leading zero") << "1.01" << "1.1" << 0;
    QTest::newRow("trailing zero") << "1.0" << "1.00" << 0;
    QTest::newRow("trailing dot") << "1." << "1.0" << 0;
    QTest::newRow("longer number wins") << "1.100" << "1.99" << 1;
    QTest::newRow("epoch wins") << "1:0.9" << "2.0" << 1;
    QTest::newRow("zero epoch") << "0:1.0" << "1.0" << 0;
    QTest::newRow("double zero epoch") << "00:1.0" << "1.0" << 0;
    QTest::newRow("zero revision") << "1.0-0" << "1.0" << 0;
    QTest::newRow("revision newer than none") << "1.0-1" << "1.0" << 1;
    QTest::newRow("revision numbers") << "2.0-1" << "2.0-1.1" << -1;
    // Split at the last hyphen, both upstream parts are 1.0-beta, and the revisions compare as
    // numbers, 2 below 10.
    QTest::newRow("last hyphen splits revision") << "1.0-beta-2" << "1.0-beta-10" << -1;
    QTest::newRow("hyphen in upstream") << "1.0-beta-2" << "1.0-alpha-9" << 1;
    QTest::newRow("empty upstream, no revision") << "1:-5" << "1:-7" << 0;
    QTest::newRow("two empty") << "" << "" << 0;
    QTest::newRow("empty older than 0.1") << "" << "0.1" << -1;
    QTest::newRow("empty newer than tilde") << "" << "~1" << 1;
    QTest::newRow("debian revision") << "2.30.2-1+deb12u1" << "2.30.2-1" << 1;
    QTest::newRow("ubuntu style") << "1.2.3-0ubuntu1" << "1.2.3-1" << -1;
    QTest::newRow("high bytes below punctuation") << QString::fromUtf8("1.0\u00e9") << "1.0." << -1;
    QTest::newRow("high bytes above letters") << QString::fromUtf8("1.0\u00e9") << "1.0z" << 1;
    // The explicit length of 5 keeps the NUL and the 9 in the string; without it fromLatin1 would
    // stop at the NUL and the row would compare two equal texts.
    QTest::newRow("nul ends the version") << QString::fromLatin1("1.0\0" "9", 5) << "1.0" << 0;
    QTest::newRow("leading colon") << ":1.0" << ":1.0" << 0;
    QTest::newRow("equal") << "3.4.5-2" << "3.4.5-2" << 0;
}

void TestVersionOrder::compare()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, expected);

    QCOMPARE(sign(Utils::compareVersion(first, second)), expected);
    // The order is antisymmetric.
    QCOMPARE(sign(Utils::compareVersion(second, first)), -expected);
}

void TestVersionOrder::forcedUpgradeGate_data()
{
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("refused");

    QTest::newRow("nothing pending") << false << "foo:1" << false;
    QTest::newRow("nothing pending, client") << false << "orvane-ware-loft:1" << false;
    QTest::newRow("pending, client itself") << true << "orvane-ware-loft:1" << false;
    // Only the exact key passes while an upgrade is pending: the number after the colon and the
    // case of the letters count too.
    QTest::newRow("pending, client in another format") << true << "orvane-ware-loft:2" << true;
    QTest::newRow("pending, other package") << true << "foo:1" << true;
    QTest::newRow("pending, key differs in case") << true << "Orvane-Ware-Loft:1" << true;
}

void TestVersionOrder::forcedUpgradeGate()
{
    QFETCH(bool, pending);
    QFETCH(QString, key);
    QFETCH(bool, refused);

    Utils::setWareLoftNeedForceUpgrade(pending);
    // The spy has to be connected before the call, because a refusal emits the signal during it.
    QSignalSpy dialog(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::showForceDialog);
    QCOMPARE(Utils::checkClientIsNeedToUpgrade(key), refused);
    QCOMPARE(dialog.count(), refused ? 1 : 0);
    Utils::setWareLoftNeedForceUpgrade(false);
}

QTEST_GUILESS_MAIN(TestVersionOrder)
#include "tst_versionorder.moc"
