/*
 * Gives the GUI thread a front for the emoji worker and converts comment text between emoji ids
 * and picture tags. The constructor connects the worker's signals, starts it and queues its first
 * load and refresh; an emoji just used is queued the same way, while the getters ask the worker
 * directly. Text for the screen goes through replaceIds(), and edited text comes back through
 * unescapeWith(), each in one pass over its matches.
 */
#include "cache/emojimanager.h"

#include "cache/httpdownloadmanager.h"
#include "common/csingleton.h"
#include "config/config.h"
#include "display/utils_display.h"

#include <QMetaObject>
#include <QRegularExpression>

namespace {

QString escapeAttribute(const QString &value)
{
    // toHtmlEscaped() leaves the apostrophe alone, but pictureTag() puts the path between single
    // quotes, where an apostrophe would end the attribute early.
    QString out = value.toHtmlEscaped();
    out.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return out;
}

// What a rich-text editor wrote into an attribute.
QString unescapeAttribute(QString value)
{
    value.replace(QLatin1String("&quot;"), QLatin1String("\""));
    value.replace(QLatin1String("&#39;"), QLatin1String("'"));
    value.replace(QLatin1String("&lt;"), QLatin1String("<"));
    value.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // The ampersand comes last: decoded first, &amp;lt; would become &lt; and then a bracket,
    // although the value meant was the text &lt; itself.
    value.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return value;
}

} // namespace

EmojiManager *EmojiManager::m_instance = nullptr;

EmojiManager *EmojiManager::instance()
{
    if (!m_instance) {
        // Has no parent and is not deleted by stopInstance(), so a pointer handed out earlier
        // outlives the worker's stop.
        m_instance = new EmojiManager(
            EmojiCatalogueSetup{Config::getEmojiResourcesPath(), CSingleton<HttpDownloadManager>::getInstace()});
    }
    return m_instance;
}

EmojiManager *EmojiManager::existingInstance()
{
    return m_instance;
}

void EmojiManager::stopInstance()
{
    // The getters keep answering from what was loaded.
    if (m_instance)
        m_instance->m_worker->stop();
}

EmojiManager::EmojiManager(const EmojiCatalogueSetup &setup, QObject *parent)
    : QObject(parent)
    , m_worker(new EmojiWorker(setup))
{
    StoreService::registerCommentMetaTypes();
    connect(m_worker, &EmojiWorker::loaded, this, &EmojiManager::loaded, Qt::QueuedConnection);
    connect(m_worker, &EmojiWorker::refreshFinished, this, &EmojiManager::refreshFinished, Qt::QueuedConnection);
    connect(m_worker, &EmojiWorker::pictureStored, this, &EmojiManager::pictureStored, Qt::QueuedConnection);
    m_worker->start();
    // The worker thread's first work: the catalogue, then its refresh.
    QMetaObject::invokeMethod(m_worker, &EmojiWorker::load, Qt::QueuedConnection);
    // Calls queued to one object run in the order they were posted, so refresh() finds the
    // database and the ETag that load() has set up.
    QMetaObject::invokeMethod(m_worker, &EmojiWorker::refresh, Qt::QueuedConnection);
}

EmojiManager::~EmojiManager()
{
    delete m_worker;
}

QList<StoreService::EmojiData> EmojiManager::getAllEmojiDatas() const
{
    return m_worker->getAllEmojiDatas();
}

QList<StoreService::EmojiData> EmojiManager::getRecentUsedEmojis() const
{
    return m_worker->getRecentUsedEmojis();
}

bool EmojiManager::isLoaded() const
{
    return m_worker->isLoaded();
}

void EmojiManager::insertRecentUsedEmojiData(const StoreService::EmojiData &data)
{
    // The lambda holds the worker, not this object, and the worker is also the call's context: Qt
    // drops the call if the worker is destroyed before it runs.
    EmojiWorker *const worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, data]() { worker->slotInsertRecentUsedEmojiData(data); }, Qt::QueuedConnection);
}

QString EmojiManager::escapeEmojiIdText(const QString &text) const
{
    // Without the prefix no id can match, so neither the worker's lock nor the expression is
    // needed.
    if (!text.contains(QLatin1String("&#")))
        return text;
    return escapeWith(text, m_worker->getEmojiDataMap());
}

QString EmojiManager::unescapeEmojiIdText(const QString &text) const
{
    if (!text.contains(QLatin1String("<img")))
        return text;
    return unescapeWith(text, m_worker->getEmojiFilePathMap());
}

QString EmojiManager::pictureTag(const QString &filePath)
{
    return QStringLiteral("<img src='%1' width='%2' height='%2'/>")
        .arg(escapeAttribute(filePath))
        .arg(EmojiWorker::kPictureSide);
}

QString EmojiManager::escapeCommentText(const QString &plainText) const
{
    // Without an id prefix an empty map will do: replaceIds() then escapes the whole text as one
    // part.
    return commentTextWith(plainText, plainText.contains(QLatin1String("&#")) ? m_worker->getEmojiDataMap()
                                                                               : QMap<QString, StoreService::EmojiData>());
}

namespace {

// One pass over the ids of `text`: a tag once made is never looked at again.
// `plain` turns the text between tags (and unknown ids) into the result.
template<typename Plain>
QString replaceIds(const QString &text, const QMap<QString, StoreService::EmojiData> &catalogue, Plain plain)
{
    // Lower-case digits match as well, but the lookup below compares exactly: &#1f600; becomes a
    // picture only if the map holds that very spelling.
    static const QRegularExpression idForm(QStringLiteral("&#[0-9A-Fa-f]+;"));
    QString result;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = idForm.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const auto found = catalogue.constFind(match.captured());
        // An unknown id leaves `done` where it is and so joins the next plain part: with only &#2;
        // known, a&#1;b&#2; gives plain("a&#1;b") and then the tag.
        if (found == catalogue.constEnd())
            continue;
        result += plain(text.mid(done, match.capturedStart() - done));
        result += EmojiManager::pictureTag(found->file_path);
        done = match.capturedEnd();
    }
    result += plain(text.mid(done));
    return result;
}

} // namespace

QString EmojiManager::escapeWith(const QString &text, const QMap<QString, StoreService::EmojiData> &catalogue)
{
    return replaceIds(text, catalogue, [](const QString &part) { return part; });
}

QString EmojiManager::commentTextWith(const QString &plainText,
                                      const QMap<QString, StoreService::EmojiData> &catalogue)
{
    return replaceIds(plainText, catalogue, [](const QString &part) { return Utils::escapePlainTextToHtml(part); });
}

QString EmojiManager::unescapeWith(const QString &text, const QMultiMap<QString, QString> &filePaths)
{
    // Expects double quotes and this order of attributes; the single-quoted tag pictureTag()
    // writes does not match until an editor has rewritten it.
    static const QRegularExpression tagForm(
        QStringLiteral("<img src=\"([^\"]+)\" width=\"[0-9]+\" height=\"[0-9]+\"[ ]*\\/>"));
    QString result;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = tagForm.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The map's keys are plain file paths, so the attribute's entities are decoded before the
        // lookup.
        const QList<QString> ids = filePaths.values(unescapeAttribute(match.captured(1).trimmed()));
        if (ids.isEmpty())
            continue;
        result += QStringView(text).mid(done, match.capturedStart() - done);
        // Several emojis can share one file; QMultiMap lists the values of a key with the latest
        // insertion first.
        result += ids.first();
        done = match.capturedEnd();
    }
    result += QStringView(text).mid(done);
    return result;
}

EmojiWorker *EmojiManager::worker() const
{
    return m_worker;
}
