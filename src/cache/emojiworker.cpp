/*
 * Loads the emoji catalogue from disk, refreshes it from the server and collects the pictures it
 * lacks. load() has to run first, since it makes the database the later steps need. Whatever a
 * refresh brings, fetchEmojiImage() follows it and asks the pool for missing pictures, whose
 * results come back through onPictureFinished(). The catalogue, the file paths, the recent list
 * and the loaded flag are shared with the getters' threads and touched under the mutex; the
 * database, the ETag and the pending addresses are used without it and belong to the worker's
 * thread.
 */
#include "cache/emojiworker.h"

#include "cache/emojidatabase.h"
#include "cache/httpdownloadmanager.h"
#include "cache/imagemanager.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "services/webrequestrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initEmojiResources()
{
    Q_INIT_RESOURCE(emoji);
}

namespace {

const char kSettingsEtag[] = "etag";
const char kSettingsRecent[] = "recent-used";

// A copy of a resource is read-only; the worker writes both files.
void makeWritable(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable())
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

void seedFile(const QString &resource, const QString &path)
{
    // A file already there is kept, so a stored catalogue and recent list survive the next start.
    // A failed copy is logged and the start goes on.
    if (!QFileInfo::exists(path) && !QFile::copy(resource, path))
        qCCritical(logMain()) << "Copy emoji seed failed:" << resource << "to" << path;
    // Done for a file found in place too, which may be a read-only copy from an earlier start.
    makeWritable(path);
}

bool isEmojiId(const QString &id)
{
    // \A and \z bind the whole string, so even a trailing line break is refused. &#1F600; passes
    // and &#1f600; does not, which is why parseEmojiInfo() turns ids to upper case first.
    static const QRegularExpression form(QStringLiteral("\\A&#[0-9A-F]+;\\z"));
    return form.match(id).hasMatch();
}

} // namespace

EmojiWorker::EmojiWorker(const EmojiCatalogueSetup &setup)
    : StoreWebClient(QStringLiteral("EmojiWorker"), nullptr)
    , m_setup(setup)
{
    initResources();
    setTimeoutMs(setup.timeoutMs);
    const QDir folder(setup.folder);
    m_databasePath = folder.absoluteFilePath(QStringLiteral("emojis.db"));
    m_settingsPath = folder.absoluteFilePath(QStringLiteral("emojis.conf"));
    m_pictureFolder = folder.absoluteFilePath(QStringLiteral("images"));
    if (HttpDownloadManager *pool = setup.pool) {
        // Only through connections: the pool may go first (with the picture cache).
        qRegisterMetaType<StoreService::DownloadTask>();
        // With the pool as context object the lambda runs on the pool's thread; the two
        // connections below name this worker and bring the results back to its own.
        connect(
            this, &EmojiWorker::pictureWanted, pool,
            [pool](const StoreService::DownloadTask &task) { pool->addTask(task); }, Qt::QueuedConnection);
        connect(
            pool, &HttpDownloadManager::sigHttpDownloadFinished, this,
            [this](bool success, const QString &url, QSize, const QString &info) {
                onPictureFinished(success, url, info);
            },
            Qt::QueuedConnection);
        connect(
            pool, &HttpDownloadManager::sigHttpDownloadGivenUp, this,
            [this](const QString &url, QSize) { onPictureGivenUp(url); }, Qt::QueuedConnection);
    }
}

void EmojiWorker::initResources()
{
    // A local static is initialised once, even if two threads make workers at the same moment; the
    // comma expression only supplies a value for it.
    static const bool done = (initEmojiResources(), true);
    Q_UNUSED(done)
}

EmojiWorker::~EmojiWorker()
{
    // Called here, not left to a base class: the members that the worker's calls use are destroyed
    // as soon as this body ends.
    shutDown();
}

QString EmojiWorker::databasePath() const
{
    return m_databasePath;
}

QString EmojiWorker::settingsPath() const
{
    return m_settingsPath;
}

QString EmojiWorker::pictureFolder() const
{
    return m_pictureFolder;
}

QList<StoreService::EmojiData> EmojiWorker::getAllEmojiDatas() const
{
    const QMutexLocker locker(&m_mutex);
    return m_catalogue.values();
}

QList<StoreService::EmojiData> EmojiWorker::getRecentUsedEmojis() const
{
    const QMutexLocker locker(&m_mutex);
    return m_recent;
}

QMap<QString, StoreService::EmojiData> EmojiWorker::getEmojiDataMap() const
{
    const QMutexLocker locker(&m_mutex);
    // Copying a QMap only shares its data, so the lock is held briefly; a later change by the
    // worker detaches and leaves the caller's copy as it was.
    return m_catalogue;
}

QMultiMap<QString, QString> EmojiWorker::getEmojiFilePathMap() const
{
    const QMutexLocker locker(&m_mutex);
    return m_filePaths;
}

bool EmojiWorker::isLoaded() const
{
    const QMutexLocker locker(&m_mutex);
    return m_loaded;
}

// qrc:/a/b.png gives :/a/b.png, the form QFile opens. An http or https address gives a file in the
// picture folder, named by its key. Any other scheme gives an empty path, for which nothing is
// fetched.
QString EmojiWorker::filePathFor(const QString &url) const
{
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("qrc"))
        return QLatin1Char(':') + address.path();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QString();
    return m_pictureFolder + QLatin1Char('/') + ImageManager::getKeyString(url, QSize(0, 0));
}

// An empty body leaves `status` as the caller set it. A numeric 200 makes it 1; anything else, a
// "200" in quotes or broken JSON included, makes it -1. Rows are read even under a refused status,
// so the caller has to check both.
QList<StoreService::EmojiData> EmojiWorker::parseEmojiInfo(const QByteArray &body, int &status)
{
    QList<StoreService::EmojiData> list;
    if (body.trimmed().isEmpty())
        return list;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(logMain()).noquote() << "Parse EmojiInfo failed:" << error.errorString() << LogText::cut(body);
        status = -1;
        return list;
    }
    const QJsonObject object = document.object();
    const QJsonValue code = object.value(QLatin1String("status"));
    status = code.isDouble() && code.toInt() == 200 ? 1 : -1;
    const QJsonArray datas = object.value(QLatin1String("datas")).toArray();
    for (const QJsonValue &value : datas) {
        const QJsonObject item = value.toObject();
        StoreService::EmojiData row;
        row.id = item.value(QLatin1String("id")).toString().toUpper();
        row.url = item.value(QLatin1String("url")).toString();
        row.toast = item.value(QLatin1String("toast")).toString();
        row.toast_en = item.value(QLatin1String("toast_en")).toString();
        if (!isEmojiId(row.id) || row.url.isEmpty()) {
            qCWarning(logMain()).noquote() << "Emoji without a usable id or address dropped:" << LogText::cut(row.id);
            continue;
        }
        // The first row of an id wins; later ones are dropped without a log line.
        const bool known = std::any_of(list.cbegin(), list.cend(),
                                       [&row](const StoreService::EmojiData &other) { return other.id == row.id; });
        if (!known)
            list.append(row);
    }
    return list;
}

void EmojiWorker::load()
{
    initEmojiDir();
    initEmojiDatas();
    // Sent once the state is filled and the lock released, so a receiver can read the catalogue
    // straight away.
    Q_EMIT loaded();
}

void EmojiWorker::initEmojiDir()
{
    if (!QDir().mkpath(m_setup.folder))
        qCCritical(logMain()) << "Create dir failed:" << m_setup.folder;
    seedFile(QStringLiteral(":/emojis.db"), m_databasePath);
    // The seed has to be in place by now: creating the table makes a file at this path, and
    // seedFile() would then take it for an existing catalogue and skip the copy.
    m_database = std::make_unique<EmojiDatabase>(m_databasePath);
    seedFile(QStringLiteral(":/emojis.conf"), m_settingsPath);
    if (!QDir().mkpath(m_pictureFolder))
        qCCritical(logMain()) << "Create dir failed:" << m_pictureFolder;
}

void EmojiWorker::initEmojiDatas()
{
    const QMap<QString, StoreService::EmojiData> rows = m_database->selectAllEmojiDatas(true);
    const QSettings settings(m_settingsPath, QSettings::IniFormat);
    const QStringList recentIds = settings.value(QLatin1String(kSettingsRecent)).toStringList();
    m_etag = settings.value(QLatin1String(kSettingsEtag)).toString();

    QMap<QString, StoreService::EmojiData> catalogue;
    for (const StoreService::EmojiData &row : rows) {
        // A row whose file has vanished is left out of memory only. It stays in the table, where
        // fetchEmojiImage() finds it and asks for the picture again.
        if (QFileInfo::exists(row.file_path))
            catalogue.insert(row.id, row);
    }
    QList<StoreService::EmojiData> recent;
    for (const QString &id : recentIds) {
        const auto found = catalogue.constFind(id);
        // Keeps the saved order, lists a repeated id once and passes over ids the catalogue lacks.
        // Those stay in the settings file until the next emoji used rewrites the list.
        const bool listed = std::any_of(recent.cbegin(), recent.cend(),
                                        [&id](const StoreService::EmojiData &row) { return row.id == id; });
        if (found != catalogue.constEnd() && !listed)
            recent.append(*found);
    }
    // Taken only now, after the file checks and the building of both lists, so that a getter does
    // not wait for the disk.
    const QMutexLocker locker(&m_mutex);
    m_catalogue = catalogue;
    for (const StoreService::EmojiData &row : catalogue)
        m_filePaths.insert(row.file_path, row.id);
    m_recent = recent;
    m_loaded = true;
}

void EmojiWorker::reloadCatalogueMap()
{
    QMap<QString, StoreService::EmojiData> catalogue;
    for (const StoreService::EmojiData &row : m_database->selectAllEmojiDatas(true)) {
        if (QFileInfo::exists(row.file_path))
            catalogue.insert(row.id, row);
    }
    const QMutexLocker locker(&m_mutex);
    // Paths are added and none is removed: text holding a picture that has since been replaced can
    // still be turned back into its id. The check is needed because a QMultiMap would store the
    // same pair twice.
    for (const StoreService::EmojiData &row : catalogue) {
        if (!m_filePaths.contains(row.file_path, row.id))
            m_filePaths.insert(row.file_path, row.id);
    }
    m_catalogue = catalogue;
}

void EmojiWorker::writeSettings(const QString &key, const QVariant &value)
{
    QSettings settings(m_settingsPath, QSettings::IniFormat);
    settings.setValue(key, value);
    // Writes at once, so that status() below can tell of a failure; left to the destructor, the
    // error would go unseen.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qCWarning(logMain()) << "Write emoji settings failed:" << m_settingsPath;
}

void EmojiWorker::slotInsertRecentUsedEmojiData(StoreService::EmojiData data)
{
    QStringList ids;
    {
        const QMutexLocker locker(&m_mutex);
        // Removed before it is put in front, so an emoji already listed moves up and is not
        // doubled. In a full list of 10, a new one pushes out the one unused for longest.
        m_recent.removeIf([&data](const StoreService::EmojiData &row) { return row.id == data.id; });
        m_recent.prepend(data);
        while (m_recent.size() > kMaxRecent)
            m_recent.removeLast();
        for (const StoreService::EmojiData &row : std::as_const(m_recent))
            ids.append(row.id);
    }
    // Works on the copied ids after the lock's block has ended, so writing the file does not hold
    // up the getters.
    writeSettings(QLatin1String(kSettingsRecent), ids);
}

void EmojiWorker::refresh()
{
    QNetworkRequest request(QUrl(serverAddress() + QStringLiteral("/store-dist-comment/emoji/def")));
    initRequestHeader(request);
    request.setRawHeader("If-None-Match", m_etag.toUtf8());
    sendRequest("GET", request, QByteArray(), timeoutMs(), [this](const WebReply &reply) { onCatalogueReply(reply); });
}

void EmojiWorker::onCatalogueReply(const WebReply &reply)
{
    RefreshOutcome outcome = RefreshOutcome::Failed;
    const QString etag = QString::fromUtf8(reply.header("ETag"));
    if (reply.failed()) {
        qCInfo(logMain()) << "Emoji catalogue not refreshed:" << reply.errorText;
    } else if (reply.httpStatus == 304 || etag == m_etag) {
        outcome = RefreshOutcome::Unchanged;
    } else if (m_database) {
        int status = 0;
        QList<StoreService::EmojiData> rows = parseEmojiInfo(reply.body, status);
        if (status == 1 && !rows.isEmpty()) {
            // A row keeps its picture until the one of its address is on disk.
            const QMap<QString, StoreService::EmojiData> stored = m_database->selectAllEmojiDatas(false);
            // The parsed rows carry no path and the write replaces whole rows, so the stored path
            // is copied in; an id new to the table gets none.
            for (StoreService::EmojiData &row : rows)
                row.file_path = stored.value(row.id).file_path;
            if (m_database->writeEmojiDatas(rows)) {
                // Only after the rows are stored: with the new ETag kept after a failed write, the
                // next refresh would count as unchanged and the rows would not be written.
                m_etag = etag;
                writeSettings(QLatin1String(kSettingsEtag), m_etag);
                reloadCatalogueMap();
                outcome = RefreshOutcome::Stored;
            }
        } else {
            qCWarning(logMain()) << "Emoji catalogue refused: status" << status << "with" << rows.size() << "emojis";
        }
    }
    Q_EMIT refreshFinished(outcome);
    // Runs after a failed or unchanged refresh as well, which gives pictures still missing from an
    // earlier start another try.
    fetchEmojiImage();
}

bool EmojiWorker::hasPicture(const StoreService::EmojiData &row) const
{
    // The comparison catches a changed address: the old picture still exists and is still shown,
    // but it is not the file of the new address, which therefore gets fetched.
    return !row.file_path.isEmpty() && row.file_path == filePathFor(row.url) && QFileInfo::exists(row.file_path);
}

void EmojiWorker::fetchEmojiImage()
{
    // Only whether there is a pool: it may be gone by now.
    if (!m_database || !m_setup.pool)
        return;
    QList<StoreService::EmojiData> resources;
    for (StoreService::EmojiData row : m_database->selectAllEmojiDatas(false)) {
        if (hasPicture(row))
            continue;
        const QString target = filePathFor(row.url);
        // A compiled-in picture needs no download: its path goes into the row, and such rows are
        // written together after the loop.
        if (target.startsWith(QLatin1Char(':'))) {
            if (QFileInfo::exists(target)) {
                row.file_path = target;
                resources.append(row);
            }
            continue;
        }
        if (target.isEmpty())
            continue;
        // One download serves all emojis of an address: if A and B share one, A starts the task
        // and B only joins the list, which then holds 2. An id already waiting is passed over, so
        // another refresh does not ask twice.
        QStringList &ids = m_pending[row.url];
        if (ids.contains(row.id))
            continue;
        ids.append(row.id);
        if (ids.size() > 1)
            continue;
        StoreService::DownloadTask task;
        task.url = row.url;
        // Has to be the same key as in filePathFor(), or hasPicture() would not accept the
        // finished file and it would be asked for again.
        task.fileName = ImageManager::getKeyString(row.url, QSize(0, 0));
        task.saveDir = m_pictureFolder;
        task.size = QSize(0, 0);
        Q_EMIT pictureWanted(task);
    }
    if (!resources.isEmpty() && m_database->writeEmojiDatas(resources))
        reloadCatalogueMap();
}

void EmojiWorker::onPictureFinished(bool success, const QString &url, const QString &filePath)
{
    // The pool tries a failed picture again by itself: it stays pending.
    if (!success || !m_pending.contains(url) || !m_database)
        return;
    // Taken out before the write, so that if the write fails a later fetchEmojiImage() can ask for
    // the address again.
    const QStringList ids = m_pending.take(url);
    const QMap<QString, StoreService::EmojiData> stored = m_database->selectAllEmojiDatas(false);
    QList<StoreService::EmojiData> rows;
    for (const QString &id : ids) {
        StoreService::EmojiData row = stored.value(id);
        // The table may have changed during the download: a row that is gone or has another
        // address by now must not get this file.
        if (row.id.isEmpty() || row.url != url)
            continue;
        row.file_path = filePath;
        rows.append(row);
    }
    if (rows.isEmpty() || !m_database->writeEmojiDatas(rows))
        return;
    {
        const QMutexLocker locker(&m_mutex);
        for (const StoreService::EmojiData &row : std::as_const(rows)) {
            m_catalogue.insert(row.id, row);
            if (!m_filePaths.contains(row.file_path, row.id))
                m_filePaths.insert(row.file_path, row.id);
        }
    }
    // The lock is released by now, so a receiver can call the getters and finds the picture there.
    for (const StoreService::EmojiData &row : std::as_const(rows))
        Q_EMIT pictureStored(row.id);
}

void EmojiWorker::onPictureGivenUp(const QString &url)
{
    // Asked for again at the next start.
    m_pending.remove(url);
}
