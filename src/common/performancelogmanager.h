#pragma once

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

// Marker lines on logPerformance() that record when a user-visible operation
// starts and ends; the time between two markers is read off the log's time
// stamps. Each marker writes one debug line, and only while debug output of
// that category is enabled. The markers that take only a key print the name
// recorded for that key earlier and do nothing for a key never recorded.
// All static; never instantiated.
class PerformanceLogManager : public QObject
{
    Q_OBJECT

public:
    PerformanceLogManager() = delete;

    static void windowCloseStart();
    static void windowClosefinish();
    static void loginStart();
    static void loginFinish(bool loggedIn);
    // Also arms logoutFinish.
    static void logoutStart();
    // Writes only after logoutStart, once.
    static void logoutFinish();
    static void downloadAllButtonCliecked();
    static void setDownloadAllFinish(int count);
    static void buttonClickedError();

    static void startDownload(const QString &name);
    static void startInstall(const QString &name);
    static void finishInstall(const QString &name);
    static void startRemove(const QString &name);
    static void finishRemove(const QString &name);
    static void finishOpen(const QString &name);

    static void startPostComment();
    static void finishRequirePostComment();
    static void finishPostComment();
    static void finishRequirePostCompliments();
    static void finishPostCompliments();

    // These record key -> name (a later call replaces the name), whether or
    // not the line is written.
    static void startRequestPage(const QString &key, const QString &name);
    static void clickAppItem(const QString &key, const QString &name);
    static void clickLeftMenuItem(const QString &key, const QString &name);
    static void startRequestCompleteSearchWord(const QString &word);

    // These print the recorded name; the two load markers then forget the key.
    // finishRequestPage and finishRequestCompleteSearchWord may run on worker
    // threads.
    static void startRequestPage(const QString &key);
    static void finishRequestPage(const QString &key);
    static void finishPageDataParse(const QString &key);
    static void finishRequestCompleteSearchWord(const QString &key);
    static void finishCompleteSearchWordLoad(const QString &key);
    static void finishPageLoad(const QString &key);

private:
    static void record(const QString &key, const QString &name);
    // The recorded name, if any; removes the entry when `forget` is set.
    static bool lookUp(const QString &key, bool forget, QString *name);

    static QMutex m_mapMutex;
    static QMap<QString, QString> m_requestPageMap; // guarded by m_mapMutex
    static bool isStartLogOut;                      // GUI thread only
};
