/*
 * Checks that UrlManager's current address can be read from several threads while another one
 * navigates, and that an address stored for a start referer is handed out once. Both tests work on
 * the shared UrlManager::instance(), so the first detaches its local host before it ends. Each
 * runs under a Watchdog with its own time limit.
 */
#include "atonce.h"
#include "routing/pagecontrolwidget.h"
#include "routing/urlmanager.h"
#include "watchdog.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

// The web clients read the current address from their own threads while the
// GUI thread holds requests back, replays them, opens pages and steps back.
class TestUrlManagerThreads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void currentAddressFromOtherThreads();
    void startRefererAnsweredOnce();
};

void TestUrlManagerThreads::currentAddressFromOtherThreads()
{
    const Watchdog watchdog(std::chrono::seconds(90), "current address threads");
    UrlManager *router = UrlManager::instance();
    PageControlWidget host;
    router->setMainWidget(&host);

    const QStringList addresses = {QStringLiteral("tab/home"), QStringLiteral("record"), QStringLiteral("tab/update"),
                                   QStringLiteral("searchApp?keyword=x"), QStringLiteral("wishlist")};
    constexpr int kReaders = 3;
    std::atomic<bool> running{true};
    std::atomic<int> reads{0};
    // One list per reader, so the threads need no lock; the main thread looks at them only after
    // joining.
    std::vector<QStringList> strange(kReaders);
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&, r]() {
            while (running.load()) {
                const QString address = UrlManager::instance()->getCurrentUrl(QString());
                // Empty is allowed, as no page may be open yet. Anything else must be one complete
                // address from the list, not a mixture of two.
                if (!address.isEmpty() && !addresses.contains(address))
                    strange[r].append(address);
                reads.fetch_add(1);
            }
        });
    }

    // Held back first, then replayed, then navigation to and fro.
    for (const QString &address : addresses)
        QVERIFY(!router->createPage(address));
    router->backPage(nullptr);
    // Releases the requests held back above while the readers are already running.
    router->setCanCreate();
    // Goes on until both limits are reached: 300 rounds alone might be over before the readers
    // have really started.
    for (int round = 0; round < 300 || reads.load() < 3000; ++round) {
        router->createPage(addresses.at(round % addresses.size()), round % 7 == 0 ? PageKeptAlways : PageNotKept);
        if (round % 3 == 0)
            router->backPage(nullptr);
        if (round % 50 == 0)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The readers must end before their lists are read.
    running = false;
    for (std::thread &reader : readers)
        reader.join();

    for (const QStringList &seen : strange)
        QVERIFY2(seen.isEmpty(), qPrintable(seen.join(QLatin1String(", "))));
    QVERIFY(addresses.contains(router->getCurrentUrl(QString())));
    router->deleteAllPages();
    router->setMainWidget(nullptr);
}

void TestUrlManagerThreads::startRefererAnsweredOnce()
{
    const Watchdog watchdog(std::chrono::seconds(60), "start referer threads");
    UrlManager *router = UrlManager::instance();
    router->setCurrentUrl(QStringLiteral("notice/1"), QStringLiteral("tab/start"));
    const std::vector<QString> answers =
        askAtOnce(8, []() { return UrlManager::instance()->getCurrentUrl(QStringLiteral("tab/start")); });
    // Eight threads ask for one stored answer. Two matches would mean it was handed out twice,
    // none that it was lost.
    QCOMPARE(std::count(answers.begin(), answers.end(), QStringLiteral("notice/1")), 1);
}

QTEST_MAIN(TestUrlManagerThreads)
#include "tst_urlmanager_threads.moc"
