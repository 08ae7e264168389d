#pragma once

// The emoji catalogue against the store-server stand-in: the stand-in named by
// a staged services file, and for each test an emoji folder and a picture pool
// of its own, so that one test can start the catalogue several times.
#include "stagedserver.h"

#include "cache/emojimanager.h"
#include "cache/httpdownloadmanager.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class EmojiFixture
{
public:
    static constexpr int kSeedCount = 103;

    bool setUp(QString &why) { return m_staged.setUp(why); }
    StoreServerControl &server() { return m_staged.server(); }

    // A new emoji folder and pool; the managers of the last test go.
    bool freshFolder()
    {
        m_managers.clear();
        m_pool.reset();
        m_folder = std::make_unique<QTemporaryDir>();
        if (!m_folder->isValid())
            return false;
        m_pool = std::make_unique<HttpDownloadManager>(m_folder->filePath(QStringLiteral("pool")));
        m_pool->setDispatchIntervalMs(20);
        return true;
    }
    QString folder() const { return m_folder->filePath(QStringLiteral("emoji")); }
    HttpDownloadManager *pool() const { return m_pool.get(); }

    // Starts a catalogue over the folder and waits for it to load and to end
    // its refresh; the one started before goes first. Null on a time-out.
    EmojiManager *start(int timeoutMs = 5000)
    {
        m_managers.clear();
        auto manager = std::make_unique<EmojiManager>(EmojiCatalogueSetup{folder(), m_pool.get(), timeoutMs});
        QSignalSpy refreshed(manager.get(), &EmojiManager::refreshFinished);
        if (!QTest::qWaitFor([&]() { return manager->isLoaded() && !refreshed.isEmpty(); }, 20000))
            return nullptr;
        m_lastOutcome = refreshed.first().first().value<EmojiWorker::RefreshOutcome>();
        m_managers.push_back(std::move(manager));
        return m_managers.back().get();
    }
    EmojiWorker::RefreshOutcome lastOutcome() const { return m_lastOutcome; }
    void stop() { m_managers.clear(); }

private:
    StagedServer m_staged;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<HttpDownloadManager> m_pool;
    std::vector<std::unique_ptr<EmojiManager>> m_managers;
    EmojiWorker::RefreshOutcome m_lastOutcome = EmojiWorker::RefreshOutcome::Failed;
};
