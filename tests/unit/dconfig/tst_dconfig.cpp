/*
 * Exercises DConfig on a private data folder: defaults, accepted and refused writes, change
 * signals, and how an object keeps up with values stored by others. Foreign writers are played in
 * two ways, by replacing the user file from this process and by running the separate writer
 * program. The cases share the data folder and the static directories set at the start, while the
 * user file is removed before each case so that none sees another's values. Signals are counted
 * with QSignalSpy; those for foreign changes need a running event loop, unless a write of the
 * object's own takes the change in first.
 */
#include "dconfig/dconfigwatcher.h"
#include "writerprocess.h"

#include <rvk/core/dconfig.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Rvk::Core::DConfig;

// The client's configuration as the platform layer's DConfig keeps it,
// shared with other processes through its user file.
class TestDConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void defaultsComeFromMetadata_data();
    void defaultsComeFromMetadata();
    void setValueIsKeptAndAnnounced();
    void refusedValues_data();
    void refusedValues();
    void changeByAnotherWriterIsAnnounced();
    void writeByAnotherProcessIsAnnounced();
    void writeAfterAnotherProcessKeepsBoth();
    void unreadableConfigurations_data();
    void unreadableConfigurations();

private:
    // Makes a new object on each call, so a second call reads back what was stored, not what the
    // first object remembers.
    std::unique_ptr<DConfig> clientConfig() const;
    // Writes the user file as another process would.
    void writeUserFile(const QJsonObject &values) const;

    // Holds the user files; QTemporaryDir deletes the folder together with the test object.
    QTemporaryDir m_data;
};

// Both directories are static settings of DConfig, so they are in place before the first object is
// built.
void TestDConfig::initTestCase()
{
    QVERIFY(m_data.isValid());
    DConfig::setMetaDirectory(QStringLiteral(WARELOFT_DCONFIG_META_DIR));
    DConfig::setDataDirectory(m_data.path());
}

// QtTest calls this before each data row too. The result of the removal is ignored, because there
// is no file to remove until something has been stored.
void TestDConfig::init()
{
    // Every case starts from the defaults.
    QFile::remove(m_data.filePath(kDConfigWareLoftAppId + QLatin1Char('/') + kDConfigWareLoftName + QStringLiteral(".json")));
}

std::unique_ptr<DConfig> TestDConfig::clientConfig() const
{
    return std::make_unique<DConfig>(kDConfigWareLoftAppId, kDConfigWareLoftName);
}

// Replaces the whole file, so keys missing from `values` are gone afterwards. QSaveFile renames
// its finished copy over the old file on commit, so a reader finds the old content or the new, not
// a half-written file. A failing QVERIFY leaves only this helper; the calling case goes on.
void TestDConfig::writeUserFile(const QJsonObject &values) const
{
    const QString dir = m_data.filePath(kDConfigWareLoftAppId);
    // QSaveFile does not create folders, and this one is missing until a first value has been
    // stored.
    QVERIFY(QDir().mkpath(dir));
    QSaveFile file(dir + QLatin1Char('/') + kDConfigWareLoftName + QStringLiteral(".json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(values).toJson());
    QVERIFY(file.commit());
}

void TestDConfig::defaultsComeFromMetadata_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("filterInstalledApps") << QStringLiteral("filterInstalledApps") << QVariant(false);
    QTest::newRow("downloadRecord") << QStringLiteral("downloadRecord") << QVariant(true);
    QTest::newRow("updateAppsNotNotify") << QStringLiteral("updateAppsNotNotify") << QVariant(false);
    QTest::newRow("appsIgnoreUpdates") << QStringLiteral("appsIgnoreUpdates") << QVariant(QStringList());
    QTest::newRow("disableUninstall") << QStringLiteral("disableUninstall") << QVariant(false);
}

void TestDConfig::defaultsComeFromMetadata()
{
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    const auto config = clientConfig();
    QVERIFY(config->isValid());
    QVERIFY(config->keyList().contains(key));
    // For a missing key the text "fallback" would come back, which differs from each expected
    // value in type and content.
    const QVariant value = config->value(key, QStringLiteral("fallback"));
    // QVariant compares flags and numbers by value, so 0 would equal false; the type check rules
    // that out.
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value, expected);
}

void TestDConfig::setValueIsKeptAndAnnounced()
{
    const auto config = clientConfig();
    QSignalSpy changed(config.get(), &DConfig::valueChanged);
    const QStringList ignored{QStringLiteral("paint:1"), QStringLiteral("notes:2")};
    QVERIFY(config->setValue(QStringLiteral("appsIgnoreUpdates"), ignored));
    QCOMPARE(config->value(QStringLiteral("appsIgnoreUpdates")).toStringList(), ignored);
    // Already counted here without running the event loop: the signal is emitted within setValue.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toString(), QStringLiteral("appsIgnoreUpdates"));

    // The same value again changes nothing; a second object reads it back.
    QVERIFY(config->setValue(QStringLiteral("appsIgnoreUpdates"), ignored));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(clientConfig()->value(QStringLiteral("appsIgnoreUpdates")).toStringList(), ignored);

    // A reset counts as a change because the stored list differs from the default, the empty list.
    config->reset(QStringLiteral("appsIgnoreUpdates"));
    QCOMPARE(changed.size(), 2);
    QVERIFY(clientConfig()->value(QStringLiteral("appsIgnoreUpdates")).toStringList().isEmpty());
}

void TestDConfig::refusedValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text for a flag") << QStringLiteral("filterInstalledApps") << QVariant(QStringLiteral("yes"));
    QTest::newRow("flag for a list") << QStringLiteral("appsIgnoreUpdates") << QVariant(true);
    QTest::newRow("read-only key") << QStringLiteral("disableUninstall") << QVariant(true);
    QTest::newRow("unknown key") << QStringLiteral("noSuchKey") << QVariant(1);
}

void TestDConfig::refusedValues()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    const auto config = clientConfig();
    QSignalSpy changed(config.get(), &DConfig::valueChanged);
    // For the unknown key this is the fallback, so the comparison below also shows that a refused
    // write does not create the key.
    const QVariant before = config->value(key, QStringLiteral("fallback"));
    QVERIFY(!config->setValue(key, value));
    QCOMPARE(config->value(key, QStringLiteral("fallback")), before);
    QCOMPARE(changed.size(), 0);
}

void TestDConfig::changeByAnotherWriterIsAnnounced()
{
    const auto config = clientConfig();
    // Stored before the spy exists, so it is not counted, and the foreign write below replaces an
    // existing file.
    QVERIFY(config->setValue(QStringLiteral("downloadRecord"), false));
    QSignalSpy changed(config.get(), &DConfig::valueChanged);

    // Another process: turns the filter on, keeps downloadRecord, and
    // writes a value of the wrong type that must be ignored.
    QJsonObject values;
    values.insert(QStringLiteral("downloadRecord"), false);
    values.insert(QStringLiteral("filterInstalledApps"), true);
    values.insert(QStringLiteral("updateAppsNotNotify"), 5);
    writeUserFile(values);
    QVERIFY(changed.wait(5000));
    QTRY_COMPARE(config->value(QStringLiteral("filterInstalledApps")), QVariant(true));
    // One signal for three keys: downloadRecord is false before and after, and the 5 for
    // updateAppsNotNotify is ignored.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toString(), QStringLiteral("filterInstalledApps"));
    QCOMPARE(config->value(QStringLiteral("updateAppsNotNotify")), QVariant(false));

    // And once more, so the watcher follows the replaced file.
    changed.clear();
    // Dropping both stored keys brings back their defaults: downloadRecord goes from false to
    // true, filterInstalledApps from true to false. That makes two signals.
    writeUserFile(QJsonObject());
    QVERIFY(changed.wait(5000));
    QTRY_COMPARE(changed.size(), 2);
    QCOMPARE(config->value(QStringLiteral("downloadRecord")), QVariant(true));
    QCOMPARE(config->value(QStringLiteral("filterInstalledApps")), QVariant(false));
}

void TestDConfig::writeByAnotherProcessIsAnnounced()
{
    const auto config = clientConfig();
    QSignalSpy changed(config.get(), &DConfig::valueChanged);
    // The user file does not exist when the object is made, so what has to be noticed here is its
    // creation.
    QCOMPARE(WriterProcess::write(m_data.path(), kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                  QStringLiteral("appsIgnoreUpdates"), QStringLiteral(R"(["paint:1","notes:2"])")),
             0);
    QVERIFY(changed.wait(5000));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toString(), QStringLiteral("appsIgnoreUpdates"));
    QCOMPARE(config->value(QStringLiteral("appsIgnoreUpdates")).toStringList(),
             (QStringList{QStringLiteral("paint:1"), QStringLiteral("notes:2")}));

    // A value the other process may not write changes nothing.
    QCOMPARE(WriterProcess::write(m_data.path(), kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                  QStringLiteral("disableUninstall"), QStringLiteral("true")),
             1);
    QCOMPARE(config->value(QStringLiteral("disableUninstall")), QVariant(false));
}

void TestDConfig::writeAfterAnotherProcessKeepsBoth()
{
    const auto config = clientConfig();
    QSignalSpy changed(config.get(), &DConfig::valueChanged);
    // Written before this process has heard of it; the write here must not undo it.
    QCOMPARE(WriterProcess::write(m_data.path(), kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                  QStringLiteral("filterInstalledApps"), QStringLiteral("true")),
             0);
    // setValue has to take in the file's present content before storing. Writing only what this
    // object remembers would lose filterInstalledApps.
    QVERIFY(config->setValue(QStringLiteral("downloadRecord"), false));
    // Both signals come from within setValue, the foreign change first and the object's own
    // second, as no event loop has run in between.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(0).first().toString(), QStringLiteral("filterInstalledApps"));
    QCOMPARE(changed.at(1).first().toString(), QStringLiteral("downloadRecord"));

    const auto reader = clientConfig();
    QCOMPARE(reader->value(QStringLiteral("filterInstalledApps")), QVariant(true));
    QCOMPARE(reader->value(QStringLiteral("downloadRecord")), QVariant(false));
}

// Each row spoils one part of the triple. The application id names a folder below the data folder,
// so "../x" would point outside it.
void TestDConfig::unreadableConfigurations_data()
{
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subpath");
    QTest::newRow("no metadata") << kDConfigWareLoftAppId << QStringLiteral("org.example.none") << QString();
    QTest::newRow("sub-path leaves the root") << kDConfigWareLoftAppId << kDConfigWareLoftName
                                              << QStringLiteral("../../elsewhere");
    QTest::newRow("application id with a slash") << QStringLiteral("../x") << kDConfigWareLoftName << QString();
}

void TestDConfig::unreadableConfigurations()
{
    QFETCH(QString, appId);
    QFETCH(QString, name);
    QFETCH(QString, subpath);
    DConfig config(appId, name, subpath);
    // An invalid object can still be used: it has no keys, hands back the caller's fallback and
    // refuses the write.
    QVERIFY(!config.isValid());
    QVERIFY(config.keyList().isEmpty());
    QCOMPARE(config.value(QStringLiteral("filterInstalledApps"), 7), QVariant(7));
    QVERIFY(!config.setValue(QStringLiteral("filterInstalledApps"), true));
}

QTEST_GUILESS_MAIN(TestDConfig)
#include "tst_dconfig.moc"
