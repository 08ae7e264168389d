#pragma once

#include "cache/emojiworker.h"
#include "common/storeservice_comment.h"

#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QString>

// The emoji catalogue as the GUI thread sees it: the catalogue and the
// recent list, and the two text forms of an emoji. In comment text an emoji
// travels as its id ("&#" upper-case hex ";"); on screen it is a picture tag
// of its local file at 24 x 24. Every call returns at once: the worker
// (EmojiWorker) loads, refreshes and downloads on its own thread, and the
// getters read its state under its lock. Until loaded() the catalogue is
// empty and text keeps its ids.
class EmojiManager : public QObject
{
    Q_OBJECT
public:
    // The process's catalogue in Config::getEmojiResourcesPath() over the
    // process's picture pool; made and started by the first call. GUI thread.
    static EmojiManager *instance();
    // The process's catalogue when instance() has made it, else null.
    static EmojiManager *existingInstance();
    // Stops the process's catalogue's worker, when there is one (at quit).
    static void stopInstance();

    // A catalogue of its own, started at once (tests).
    explicit EmojiManager(const EmojiCatalogueSetup &setup, QObject *parent = nullptr);
    // Stops the worker and waits for it.
    ~EmojiManager() override;

    QList<StoreService::EmojiData> getAllEmojiDatas() const;
    QList<StoreService::EmojiData> getRecentUsedEmojis() const;
    bool isLoaded() const;
    // Moves the emoji to the front of the recent list (at most 10), which is
    // written to the settings file at once; returns before that.
    void insertRecentUsedEmojiData(const StoreService::EmojiData &data);

    // Ids of the catalogue's emojis that have a picture become picture tags;
    // everything else stays as it is.
    QString escapeEmojiIdText(const QString &text) const;
    // Plain comment text as rich text: markup and line breaks escaped
    // (Utils::escapePlainTextToHtml), the catalogue's ids as picture tags.
    QString escapeCommentText(const QString &plainText) const;
    // Picture tags as a rich-text editor writes them back become the id of
    // their file (the one entered last); other tags stay.
    QString unescapeEmojiIdText(const QString &text) const;

    static QString escapeWith(const QString &text, const QMap<QString, StoreService::EmojiData> &catalogue);
    static QString commentTextWith(const QString &plainText,
                                   const QMap<QString, StoreService::EmojiData> &catalogue);
    static QString unescapeWith(const QString &text, const QMultiMap<QString, QString> &filePaths);
    // The tag of one emoji's picture file.
    static QString pictureTag(const QString &filePath);

    EmojiWorker *worker() const;

Q_SIGNALS:
    void loaded();
    void refreshFinished(EmojiWorker::RefreshOutcome outcome);
    void pictureStored(QString id);

private:
    static EmojiManager *m_instance;
    EmojiWorker *m_worker = nullptr; // owned; lives on its own thread
};
