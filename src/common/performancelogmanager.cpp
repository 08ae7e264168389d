/*
 * Writes start and end markers to the performance log category and links the markers of one page
 * request or search through a shared map. A call that has both key and name stores the pair; later
 * calls pass just the key and get the name back through lookUp, until a load marker removes the
 * entry. Logout is paired by a flag instead of a key. Storing, removing and the flag changes
 * happen outside the logging macro, so they take effect even when debug output is off.
 */
#include "common/performancelogmanager.h"

#include "common/logging.h"

#include <QMutexLocker>

// Held just inside record and lookUp; the log lines themselves are written without it.
QMutex PerformanceLogManager::m_mapMutex;
QMap<QString, QString> PerformanceLogManager::m_requestPageMap;
// Starts false, so login state changes before the first logout write no logout marker.
bool PerformanceLogManager::isStartLogOut = false;

void PerformanceLogManager::windowCloseStart()
{
    qCDebug(logPerformance()) << "================== 点击关闭 ==================";
}

void PerformanceLogManager::windowClosefinish()
{
    qCDebug(logPerformance()) << "================== 关闭完成 ==================";
}

void PerformanceLogManager::loginStart()
{
    qCDebug(logPerformance()) << "================== 开始登录 ==================";
}

void PerformanceLogManager::loginFinish(bool loggedIn)
{
    if (loggedIn)
        qCDebug(logPerformance()) << "================== 登录成功结束 ==================";
    else
        qCDebug(logPerformance()) << "================== 用户未登录 ==================";
}

void PerformanceLogManager::logoutStart()
{
    isStartLogOut = true;
    qCDebug(logPerformance()) << "================== 开始退出登录 ==================";
}

// After one logoutStart, the first call here writes the line and clears the flag; a second call
// returns at the check.
void PerformanceLogManager::logoutFinish()
{
    // Every login state change calls this; only the one after a logout counts.
    if (!isStartLogOut)
        return;
    qCDebug(logPerformance()) << "================== 退出登录完成 ==================";
    isStartLogOut = false;
}

void PerformanceLogManager::downloadAllButtonCliecked()
{
    qCDebug(logPerformance()) << "================== 一键安装已点击 ================== ";
}

void PerformanceLogManager::setDownloadAllFinish(int count)
{
    qCDebug(logPerformance()) << "================== 一键安装已响应 ================== 下载数目为：" << count;
}

void PerformanceLogManager::buttonClickedError()
{
    qCDebug(logPerformance()) << "================== 按钮点击出错 ==================";
}

// QDebug puts a QString in quotes and a space between streamed items, so the name appears quoted
// between the two rulers.
void PerformanceLogManager::startDownload(const QString &name)
{
    qCDebug(logPerformance()) << "==================" << name << "开始下载" << "==================";
}

void PerformanceLogManager::startInstall(const QString &name)
{
    qCDebug(logPerformance()) << "==================" << name << "开始安装" << "==================";
}

void PerformanceLogManager::finishInstall(const QString &name)
{
    qCDebug(logPerformance()) << "==================" << name << "安装完成" << "==================";
}

void PerformanceLogManager::startRemove(const QString &name)
{
    qCDebug(logPerformance()) << "==================" << name << "开始卸载" << "==================";
}

void PerformanceLogManager::finishRemove(const QString &name)
{
    qCDebug(logPerformance()) << "==================" << name << "卸载完成" << "==================";
}

void PerformanceLogManager::finishOpen(const QString &name)
{
    qCDebug(logPerformance()) << "==================" << name << "打开完成" << "==================";
}

void PerformanceLogManager::startPostComment()
{
    qCDebug(logPerformance()) << "================== 开始发表评论 ==================";
}

void PerformanceLogManager::finishRequirePostComment()
{
    qCDebug(logPerformance()) << "================== 评论接口返回 ==================";
}

void PerformanceLogManager::finishPostComment()
{
    qCDebug(logPerformance()) << "================== 评论完成 ==================";
}

void PerformanceLogManager::finishRequirePostCompliments()
{
    qCDebug(logPerformance()) << "================== 点赞接口返回 ==================";
}

void PerformanceLogManager::finishPostCompliments()
{
    qCDebug(logPerformance()) << "================== 点赞结束 ==================";
}

void PerformanceLogManager::startRequestPage(const QString &key, const QString &name)
{
    qCDebug(logPerformance()) << "==================" << name << "开始请求 ================== ";
    // A separate statement because qCDebug skips its streamed arguments when the category is
    // disabled; the name must still be there for the later markers of this key.
    record(key, name);
}

void PerformanceLogManager::clickAppItem(const QString &key, const QString &name)
{
    qCDebug(logPerformance()) << "==================" << name << "请求详情页 ================== ";
    record(key, name);
}

void PerformanceLogManager::clickLeftMenuItem(const QString &key, const QString &name)
{
    qCDebug(logPerformance()) << "==================" << name << "被点击 ================== ";
    record(key, name);
}

// The word is both key and name, so the two later search markers find it only when they are given
// exactly the same text.
void PerformanceLogManager::startRequestCompleteSearchWord(const QString &word)
{
    qCDebug(logPerformance()) << "==================" << word << "开始请求搜索补全 ================== ";
    record(word, word);
}

// Writes the same text as the two-argument overload but stores nothing, so it can repeat a request
// under a name recorded earlier.
void PerformanceLogManager::startRequestPage(const QString &key)
{
    QString name;
    // Passing false keeps the entry, since the finish, parse and load markers of the same key
    // still need it.
    if (lookUp(key, false, &name))
        qCDebug(logPerformance()) << "==================" << name << "开始请求 ================== ";
}

void PerformanceLogManager::finishRequestPage(const QString &key)
{
    QString name;
    if (lookUp(key, false, &name))
        qCDebug(logPerformance()) << "==================" << name << "请求完成 ================== ";
}

void PerformanceLogManager::finishPageDataParse(const QString &key)
{
    QString name;
    if (lookUp(key, false, &name))
        qCDebug(logPerformance()) << "==================" << name << "数据解析完成 ================== ";
}

void PerformanceLogManager::finishRequestCompleteSearchWord(const QString &key)
{
    QString name;
    if (lookUp(key, false, &name))
        qCDebug(logPerformance()) << "==================" << name << "请求搜索补全结束 ================== ";
}

// Ends a search word's chain. For "abc", startRequestCompleteSearchWord stores abc under abc,
// finishRequestCompleteSearchWord prints it and keeps it, and this call prints it and removes it;
// repeating this call then writes nothing until the word is recorded again.
void PerformanceLogManager::finishCompleteSearchWordLoad(const QString &key)
{
    QString name;
    if (lookUp(key, true, &name))
        qCDebug(logPerformance()) << "==================" << name << "请求搜索窗口加载完成 ================== ";
}

void PerformanceLogManager::finishPageLoad(const QString &key)
{
    QString name;
    // The lookup is the condition, not a streamed argument, so the entry is removed even when the
    // line is not written. Calling this before finishPageDataParse would silence that marker for
    // the key.
    if (lookUp(key, true, &name))
        qCDebug(logPerformance()) << "==================" << name << "界面加载完成 ================== ";
}

void PerformanceLogManager::record(const QString &key, const QString &name)
{
    const QMutexLocker locker(&m_mapMutex);
    // Pages and search words share this map, so a word equal to a page key replaces that page's
    // name.
    m_requestPageMap.insert(key, name);
}

// Copies the name out so that callers can log it after the lock is released. For an unknown key it
// returns false and leaves the caller's string as it was.
bool PerformanceLogManager::lookUp(const QString &key, bool forget, QString *name)
{
    // Held until return, so no other thread can change the map between finding the entry, reading
    // it and erasing it.
    const QMutexLocker locker(&m_mapMutex);
    const auto it = m_requestPageMap.find(key);
    if (it == m_requestPageMap.end())
        return false;
    *name = it.value();
    // Erasing comes after the copy, because it invalidates the iterator the name is read from.
    if (forget)
        m_requestPageMap.erase(it);
    return true;
}
