#include "atonce.h"
#include "common/windowstatemanagerment.h"
#include "config/configmanager.h"
#include "services/uploadlogservicemanager.h"

#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <vector>

namespace {

// Every thread got the same, non-null instance.
template <typename T>
bool allSame(const std::vector<T *> &seen, T *expected)
{
    if (!expected)
        return false;
    for (T *instance : seen) {
        if (instance != expected)
            return false;
    }
    return true;
}

} // namespace

// The static accessors of the managers that keep their own instance: first
// calls from several threads at once, and what an accessor answers once the
// instance is gone.
class TestAccessors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void firstCallsAtOnce();
    void uploadQueueIsNullOnceDeleted();
};

void TestAccessors::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestAccessors::firstCallsAtOnce()
{
    const auto configs = askAtOnce(8, [] { return ConfigManager::getInstance(); });
    const auto uploads = askAtOnce(8, [] { return UploadLogServiceManager::instance(); });
    const auto windows = askAtOnce(8, [] { return WindowStateManagerment::instance(); });
    QVERIFY(allSame(configs, ConfigManager::getInstance()));
    QVERIFY(allSame(uploads, UploadLogServiceManager::instance()));
    QVERIFY(allSame(windows, WindowStateManagerment::instance()));
    QCOMPARE(ConfigManager::getInstance()->getSettings()->fileName(), ConfigManager::getWinInfoConfigPath());
}

void TestAccessors::uploadQueueIsNullOnceDeleted()
{
    // The application object deletes the queue at quit; nobody may get it back.
    delete UploadLogServiceManager::instance();
    QCOMPARE(UploadLogServiceManager::instance(), nullptr);
}

QTEST_GUILESS_MAIN(TestAccessors)
#include "tst_accessors.moc"
