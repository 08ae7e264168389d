/*
 * Times a full rebuild of the installed-application list and checks its result. initTestCase()
 * writes the desktop files and the catalogue into a temporary folder, fills m_input with package
 * keys and their desktop paths, and points Utils at the catalogue; fullRebuild() then runs the
 * list function on that input. Both use the same DBussMessageStorer singleton, which takes the
 * package sizes during the setup. A failed check in the setup keeps the benchmark from running.
 */
#include "common/csingleton.h"
#include "common/utils.h"
#include "dbus/utils_daemonlink.h"
#include "dbus/dbusmessagestorer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// A full rebuild of the installed-application list on a well-filled machine:
// 1,000 desktop entries of 500 packages, with the compulsory test against an
// AppStream catalogue of 300 components.
class BenchInstalledLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fullRebuild();

private:
    bool write(const QString &path, const QByteArray &content);

    QTemporaryDir m_dir;
    QMap<QString, QStringList> m_input;
};

// Returns the outcome instead of checking it here, since a failed QVERIFY would leave just this
// helper and let the setup go on. A short write counts as a failure.
bool BenchInstalledLists::write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(content) == content.size();
}

void BenchInstalledLists::initTestCase()
{
    constexpr int kPackages = 500;
    constexpr int kEntriesPerPackage = 2;
    constexpr int kComponents = 300;
    QVERIFY(m_dir.isValid());
    // Keeps the desktop of the current session out of the result. The cache folder is moved into
    // the temporary one below.
    qunsetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toLocal8Bit());
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("applications"))));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("appstream/xml"))));

    const QString program = m_dir.filePath(QStringLiteral("app"));
    QVERIFY(write(program, "#!/bin/sh\n"));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    DBussMessageStorer *store = CSingleton<DBussMessageStorer>::getInstace();
    for (int p = 0; p < kPackages; ++p) {
        // Padded to four digits: package 42 gets the key "pkg0042:1".
        const QString key = QStringLiteral("pkg%1:1").arg(p, 4, 10, QLatin1Char('0'));
        store->addLocalPackageSizeMapItem(key, QString::number(1000 + p));
        QStringList desktops;
        for (int e = 0; e < kEntriesPerPackage; ++e) {
            const QString name = QStringLiteral("org.example.p%1e%2.desktop").arg(p).arg(e);
            const QString path = m_dir.filePath(QStringLiteral("applications/") + name);
            QByteArray body = "[Desktop Entry]\nType=Application\nName=App " + QByteArray::number(p) + "\nName[de]=Anw "
                + QByteArray::number(p) + "\nComment=Does thing " + QByteArray::number(e) + "\nIcon=app" + QByteArray::number(p)
                + "\nExec=" + program.toUtf8() + " --id=" + QByteArray::number(p * 10 + e) + " %U\n";
            // Packages 0, 10, 20 and so on, 50 of the 500, hide both of their entries.
            if (p % 10 == 0)
                body += "NoDisplay=true\n";
            QVERIFY(write(path, body));
            desktops.append(path);
        }
        m_input.insert(key, desktops);
    }
    for (int p = 0; p < 20; ++p)
        m_input.insert(QStringLiteral("lib%1:1").arg(p), {});

    QByteArray catalog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<components version=\"0.14\" origin=\"bench\">\n";
    // The components name the first entry of packages 0 to 299, and every seventh is compulsory.
    // Package 7 can still be listed through its second entry, which is not named here.
    for (int c = 0; c < kComponents; ++c) {
        catalog += "<component type=\"desktop-application\"><id>org.example.p" + QByteArray::number(c) + "</id><name>App</name>"
            "<summary>Bench</summary><pkgname>pkg" + QByteArray::number(c) + "</pkgname>"
            "<launchable type=\"desktop-id\">org.example.p" + QByteArray::number(c) + "e0.desktop</launchable>"
            + (c % 7 == 0 ? QByteArray("<compulsory_for_desktop>TLX</compulsory_for_desktop>") : QByteArray())
            + "</component>\n";
    }
    catalog += "</components>\n";
    QVERIFY(write(m_dir.filePath(QStringLiteral("appstream/xml/bench.xml")), catalog));
    Utils::setAppStreamDataDir(m_dir.filePath(QStringLiteral("appstream")));
}

void BenchInstalledLists::fullRebuild()
{
    DBussMessageStorer *store = CSingleton<DBussMessageStorer>::getInstace();
    QMap<QString, QList<StoreService::_LocalAppBriefInfo>> result;
    // Both maps are emptied inside the timed block, so each repeat starts without the entries of
    // the one before. The emptying is part of the measured time.
    QBENCHMARK {
        store->clearExecInfoMap();
        store->clearNoNeedToShowAppMap();
        result = Utils::getNeedtoShowAppPackageNameList(m_input, true, true, false);
    }
    // Every tenth package shows nothing; the compulsory first entries leave
    // their packages listed by the second; plus the 20 without desktop files.
    QCOMPARE(result.size(), 450 + 20);
    QCOMPARE(store->getNoNeedToShowAppMap().size(), 50);
}

QTEST_GUILESS_MAIN(BenchInstalledLists)
#include "bench_installedlists.moc"
