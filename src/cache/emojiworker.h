#pragma once

#include "cache/downloadtask.h"
#include "common/storeservice_comment.h"
#include "services/storewebclient.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QMutex>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class EmojiDatabase;
class HttpDownloadManager;
struct WebReply;

// What the emoji catalogue works on: its folder (which holds "emojis.db",
// "emojis.conf" and the picture folder "images") and the download pool its
// pictures come through.
struct EmojiCatalogueSetup
{
    QString folder;
    HttpDownloadManager *pool = nullptr; // not owned; outlives the worker
    int timeoutMs = 5000;                // of the catalogue request
};

// The emoji catalogue's state, on a thread of its own from start() on. Its
// first work, load(), seeds the folder from the built-in catalogue and reads
// the table and the settings file; then refresh() asks the store server for
// the catalogue once ("If-None-Match": the stored ETag), and the pictures the
// table lacks are downloaded through the pool. The GUI thread reads the maps
// and the recent list through the getters, under the worker's mutex; nothing
// else of the worker is touched off its thread.
//
// A catalogue is stored only whole: a status-200 body with at least one
// usable emoji, every row written in one transaction, and only then its ETag,
// so that a later 304 never keeps a broken catalogue. A row keeps the picture
// it has until the picture of its current address is on disk, so an
// interrupted refresh never takes an emoji away. A picture stays pending
// until it arrives or the pool gives it up; missing pictures are asked for at
// every start.
class EmojiWorker : public StoreWebClient
{
    Q_OBJECT
public:
    static constexpr int kMaxRecent = 10;
    static constexpr int kPictureSide = 24;

    // How a refresh ended.
    enum class RefreshOutcome { Stored, Unchanged, Failed };
    Q_ENUM(RefreshOutcome)

    // Makes the built-in catalogue and its pictures reachable (":/images/..").
    static void initResources();

    explicit EmojiWorker(const EmojiCatalogueSetup &setup);
    ~EmojiWorker() override;

    QString databasePath() const;
    QString settingsPath() const;
    QString pictureFolder() const;

    // Any thread, each a copy taken under the mutex.
    QList<StoreService::EmojiData> getAllEmojiDatas() const;
    QList<StoreService::EmojiData> getRecentUsedEmojis() const;
    QMap<QString, StoreService::EmojiData> getEmojiDataMap() const;
    QMultiMap<QString, QString> getEmojiFilePathMap() const;
    bool isLoaded() const;

    // The file a picture address is stored under: a resource for "qrc:"
    // addresses, else the pool's file in the picture folder.
    QString filePathFor(const QString &url) const;

    // The reply parser: the usable emojis of a catalogue body, first of an id
    // winning; `status` 1 for an object with "status" 200, -1 otherwise.
    static QList<StoreService::EmojiData> parseEmojiInfo(const QByteArray &body, int &status);

public Q_SLOTS:
    void load();
    void refresh();
    void slotInsertRecentUsedEmojiData(StoreService::EmojiData data);

Q_SIGNALS:
    void loaded();
    void refreshFinished(EmojiWorker::RefreshOutcome outcome);
    // A picture arrived and its emoji is in the catalogue map.
    void pictureStored(QString id);
    // A download for the pool, which hears it on its own thread.
    void pictureWanted(StoreService::DownloadTask task);

private:
    void initEmojiDir();
    void initEmojiDatas();
    void onCatalogueReply(const WebReply &reply);
    void fetchEmojiImage();
    void onPictureFinished(bool success, const QString &url, const QString &filePath);
    void onPictureGivenUp(const QString &url);
    bool hasPicture(const StoreService::EmojiData &row) const;
    void reloadCatalogueMap();
    void writeSettings(const QString &key, const QVariant &value);

    const EmojiCatalogueSetup m_setup;
    QString m_databasePath;
    QString m_settingsPath;
    QString m_pictureFolder;
    std::unique_ptr<EmojiDatabase> m_database; // worker thread only

    mutable QMutex m_mutex;
    QMap<QString, StoreService::EmojiData> m_catalogue; // guarded; rows with a picture
    QMultiMap<QString, QString> m_filePaths;           // guarded; path -> id, only ever added
    QList<StoreService::EmojiData> m_recent;            // guarded; most recent first
    bool m_loaded = false;                              // guarded

    // Worker thread only.
    QString m_etag;
    QHash<QString, QStringList> m_pending; // picture address -> ids waiting for it
};
