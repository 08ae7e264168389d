/*
 * Builds a settings object from a JSON description and checks how values travel between it and a
 * recording backend. Attaching the backend pulls in the stored values, and later reports from it
 * update the settings. Changes made through setOption() show at once in value(), but reach the
 * backend only when the event loop runs. The tests therefore look at the recorded writes both
 * before and after giving the loop a turn.
 */
#include <rvk/core/dsettings.h>
#include <rvk/core/dsettingsbackend.h>

#include <QSignalSpy>
#include <QtTest>

namespace {

// Full keys join the group keys with dots, as in "top.inner.alpha". The names run against the
// alphabet, zeta before alpha, so that sorted output would be noticed.
const QByteArray kDescription = R"({"groups": [{"key": "top", "name": "Top",
    "options": [{"key": "zeta", "type": "checkbox", "default": true, "backend": "one"}],
    "groups": [{"key": "inner", "name": "Inner",
                "options": [{"key": "alpha", "type": "custom", "default": false, "hide": false},
                            {"key": "", "default": true},
                            {"key": "beta", "type": "checkbox", "default": 3}]}]}]})";

// Records what reaches the store and answers reads from a map.
class RecordingBackend : public Rvk::Core::DSettingsBackend
{
    Q_OBJECT
public:
    // QMap returns its keys sorted, which fixes the order of reads that backendIsReadForItsKeys()
    // expects.
    QStringList keys() const override { return m_values.keys(); }
    QVariant getOption(const QString &key) const override
    {
        m_reads.append(key);
        return m_values.value(key);
    }
    // Plays a change made in the store itself. It only emits the signal and leaves m_values as it
    // was.
    void report(const QString &key, const QVariant &value) { Q_EMIT optionChanged(key, value); }

    QMap<QString, QVariant> m_values;
    // Mutable because getOption() is const but still has to record the read.
    mutable QStringList m_reads;
    QList<QPair<QString, QVariant>> m_writes;
    int m_syncs = 0;

protected:
    void doSync() override { ++m_syncs; }
    // Records the write without storing it, so getOption() does not return written values.
    void doSetOption(const QString &key, const QVariant &value) override { m_writes.append({key, value}); }
};

} // namespace

// The settings object of the platform layer: a description's options in file
// order, and the routing of values to and from a backend.
class TestDSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void optionsKeepFileOrderWithFullKeys();
    void unreadableDescriptionGivesNull_data();
    void unreadableDescriptionGivesNull();
    void backendIsReadForItsKeys();
    void writesAndSyncsWaitForTheEventLoop();
    void reportedValuesAreNotWrittenBack();
};

void TestDSettings::optionsKeepFileOrderWithFullKeys()
{
    std::unique_ptr<Rvk::Core::DSettings> settings(Rvk::Core::DSettings::fromJson(kDescription));
    QVERIFY(settings);
    // The option without a key is left out.
    QCOMPARE(settings->keys(), (QStringList{QStringLiteral("top.zeta"), QStringLiteral("top.inner.alpha"),
                                            QStringLiteral("top.inner.beta")}));
    const QPointer<Rvk::Core::DSettingsOption> alpha = settings->option(QStringLiteral("top.inner.alpha"));
    QVERIFY(alpha);
    QCOMPARE(alpha->viewType(), QStringLiteral("custom"));
    // An attribute set to false is a valid variant, while a missing one is invalid; callers can
    // tell the two apart.
    QCOMPARE(alpha->data(QStringLiteral("hide")), QVariant(false));
    QVERIFY(!alpha->data(QStringLiteral("backend")).isValid());
    QCOMPARE(settings->option(QStringLiteral("top.zeta"))->data(QStringLiteral("backend")), QVariant(QStringLiteral("one")));
    QCOMPARE(settings->value(QStringLiteral("top.zeta")), QVariant(true));
    // Lookup takes the full key only; the last part alone finds nothing.
    QVERIFY(!settings->option(QStringLiteral("alpha")));
    QVERIFY(!settings->value(QStringLiteral("alpha")).isValid());
}

void TestDSettings::unreadableDescriptionGivesNull_data()
{
    QTest::addColumn<QByteArray>("json");
    // The first row does not parse; the second is valid JSON but not an object. Both must end in
    // the same warning and null.
    QTest::newRow("not JSON") << QByteArray("{groups");
    QTest::newRow("an array") << QByteArray("[]");
}

void TestDSettings::unreadableDescriptionGivesNull()
{
    QFETCH(QByteArray, json);
    // Has to come before the call, and fails the test if the warning is not printed.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Settings description is not a JSON object")));
    QVERIFY(!Rvk::Core::DSettings::fromJson(json));
}

void TestDSettings::backendIsReadForItsKeys()
{
    std::unique_ptr<Rvk::Core::DSettings> settings(Rvk::Core::DSettings::fromJson(kDescription));
    RecordingBackend backend;
    backend.m_values.insert(QStringLiteral("top.zeta"), false);
    backend.m_values.insert(QStringLiteral("unknown"), true);
    QSignalSpy shown(settings.get(), &Rvk::Core::DSettings::valueChanged);
    settings->setBackend(&backend);

    // Attaching reads the keys the backend lists, even one the description lacks, before
    // setBackend() returns.
    QCOMPARE(backend.m_reads, (QStringList{QStringLiteral("top.zeta"), QStringLiteral("unknown")}));
    QCOMPARE(settings->value(QStringLiteral("top.zeta")), QVariant(false));
    // Only zeta signals, going from its default true to the stored false; the unknown key changes
    // nothing.
    QCOMPARE(shown.count(), 1);
    // Writes wait for the event loop, so it gets a turn before the list is checked: loaded values
    // must not come back as writes.
    QCoreApplication::processEvents();
    QVERIFY(backend.m_writes.isEmpty());
}

void TestDSettings::writesAndSyncsWaitForTheEventLoop()
{
    std::unique_ptr<Rvk::Core::DSettings> settings(Rvk::Core::DSettings::fromJson(kDescription));
    RecordingBackend backend;
    settings->setBackend(&backend);
    settings->setOption(QStringLiteral("top.inner.alpha"), true);
    settings->sync();
    settings->setOption(QStringLiteral("top.inner.beta"), 4);
    // The same value again is no change.
    settings->setOption(QStringLiteral("top.inner.beta"), 4);
    settings->setOption(QStringLiteral("no.such.key"), 1);
    // The new value is readable at once, while the write and the sync are still pending.
    QCOMPARE(settings->value(QStringLiteral("top.inner.alpha")), QVariant(true));
    QVERIFY(backend.m_writes.isEmpty());
    QCOMPARE(backend.m_syncs, 0);

    // Five calls leave two writes and one sync: alpha to true and beta from 3 to 4. The repeated 4
    // and the unknown key add none.
    QTRY_COMPARE(backend.m_writes.size(), 2);
    QCOMPARE(backend.m_writes.at(0), (QPair<QString, QVariant>(QStringLiteral("top.inner.alpha"), true)));
    QCOMPARE(backend.m_writes.at(1), (QPair<QString, QVariant>(QStringLiteral("top.inner.beta"), 4)));
    QCOMPARE(backend.m_syncs, 1);
}

void TestDSettings::reportedValuesAreNotWrittenBack()
{
    std::unique_ptr<Rvk::Core::DSettings> settings(Rvk::Core::DSettings::fromJson(kDescription));
    RecordingBackend backend;
    settings->setBackend(&backend);
    QSignalSpy shown(settings.get(), &Rvk::Core::DSettings::valueChanged);
    backend.report(QStringLiteral("top.inner.alpha"), true);
    backend.report(QStringLiteral("no.such.key"), true);
    // Alpha goes from false to true and signals once; the report for the unknown key is dropped.
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first(), (QVariantList{QStringLiteral("top.inner.alpha"), true}));

    // A later change of the dialog's own is written; a detached backend hears nothing.
    settings->setOption(QStringLiteral("top.inner.beta"), 5);
    // Beta was changed before the backend is detached, so its write still arrives. Zeta is changed
    // afterwards and is not written.
    settings->setBackend(nullptr);
    settings->setOption(QStringLiteral("top.zeta"), false);
    backend.report(QStringLiteral("top.zeta"), true);
    // A single write also proves that the reported alpha value was not sent back.
    QTRY_COMPARE(backend.m_writes.size(), 1);
    QCOMPARE(backend.m_writes.first().first, QStringLiteral("top.inner.beta"));
    QCOMPARE(settings->value(QStringLiteral("top.zeta")), QVariant(false));
}

// A QCoreApplication is enough here: the delayed writes need an event loop but no display.
QTEST_GUILESS_MAIN(TestDSettings)
#include "tst_dsettings.moc"
