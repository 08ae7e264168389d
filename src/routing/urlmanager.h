#pragma once

#include "common/storeservice_page.h"
#include "routing/pagebuffertype.h"
#include "routing/pageitem.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class PageControlWidget;
class PageItemInterface;

// The page router. Every in-app navigation goes through createPage(): the
// address is checked (PageAddress::isSafe), application addresses are
// rewritten to fall under the navigation's detail address, the routing key
// picks the page key, and the page is made through PageItemFactory or taken
// from the pages kept by buffer type, handed the whole address and shown in
// the page host once it reports that it has loaded. The back history is
// unbounded; at most five page objects are held for it, older ones are
// rebuilt from their entry when the user steps back to them. Until the left
// navigation has arrived (setCanCreate) requests are held back and replayed
// in order.
//
// Threads: everything runs on the GUI thread except getCurrentUrl(), which
// the web clients call from their own threads. The lock guards the history,
// the held-back requests and the start address and referer; it is never held
// while the router calls a page, the factory or the host, or emits.
class UrlManager : public QObject
{
    Q_OBJECT

public:
    // One page request: a history entry or a held-back request.
    struct _LeftCreateTask
    {
        QString url;
        PageBufferType bufferType = PageNotKept;
        QWidget *parent = nullptr;
        bool isBack = false;   // a held-back back step
        bool isRepeat = false; // repeats the page it was opened from
        StoreService::_WebGameInfo info;
    };
    typedef _LeftCreateTask LeftCreateTask;

    using Clock = std::function<QDateTime()>;

    // The client uses instance(); tests may make routers of their own.
    explicit UrlManager(QObject *parent = nullptr);
    ~UrlManager() override;

    // The router of the process, made on the first call (moved to the
    // application's thread when that call comes from another one) and
    // destroyed when the application object is; null after that.
    static UrlManager *instance();

    // Opens an address. True when a page was shown or reused; false when
    // the request was held back, the address is blank or refused, there is
    // no host or no page could be made (the host then shows its error view).
    // Non-ASCII text is kept as it is. An external link (non-empty info) is
    // handed to the desktop and makes no history entry; it answers true
    // whether or not the desktop opens it, false when it is refused
    // (ExternalLinks::isAcceptable).
    Q_INVOKABLE bool createPage(const QString &uri, PageBufferType isAlwaysOn = PageNotKept, QWidget *iParent = nullptr,
                                bool isRepeat = false,
                                const StoreService::WebGameInfo &info = StoreService::WebGameInfo());
    // One step back. False when held back, without a host, when the history
    // has one entry, or when the step went over a repeated entry (the page
    // reached shows itself through its load report); true with an empty
    // history.
    bool backPage(QWidget *iParent);
    // True while the history holds more than one entry.
    bool getCanBack();

    // The address to send as "referer": the start referer once when `uri`
    // is the start address, else the current address (until creation is
    // allowed, that of the newest held-back request that opens one), ""
    // when there is none. Any thread.
    QString getCurrentUrl(QString uri = QString());
    // The start page's referer and address (once, at start).
    void setCurrentUrl(const QString &referer, const QString &address);

    // Allows page creation and replays the held-back requests in order;
    // later calls do nothing.
    void setCanCreate();
    // The host, set once by the main window; its "Refresh" button reloads
    // the current page.
    void setMainWidget(PageControlWidget *host);

    void setLeftTabData(const StoreService::_TemplateTabData &data);
    StoreService::_TemplateTabData getLeftTabData() const;
    // "" when the navigation has no tab.
    QString getFirstLeftTabUrl() const;

    // Lets go of every page object (page list and kept pages); the history
    // and the kept pages' times and types stay.
    void deleteAllPages();

    void setCanRefreshPage(bool canRefresh);
    bool getIsFirstLoadComplete() const;
    bool detailPageScrollToMyComment() const;
    void setDetailPageScrollToMyComment(bool scroll);
    // Age in milliseconds after which a kept page of buffer type 1 is
    // rebuilt (300000).
    void setWidgetTimeOut(qint64 ms);
    qint64 getWidgetTimeOut() const;
    // True once, then false.
    bool checkAppUpgradeManually();
    // The time kept pages are stamped and aged with; the system clock unless
    // a test sets another.
    void setClock(Clock clock);

    // Page plug-ins by name().
    using PluginMap = QMap<QString, PageItemInterface *>;

    // Loads and initialises the plug-ins of the plug-in folder, once per
    // run: later calls keep the plug-ins loaded, so that the pages they made
    // stay served by live plug-ins; the caller only rebuilds its tabs from
    // getPluginMap(). A plug-in whose name is taken already is skipped,
    // uninitialised, with a warning.
    void loadPlugins();
    // Quits and deletes every loaded plug-in, in name order, and empties the
    // map; the libraries stay loaded.
    void unloadPlugins();
    PluginMap getPluginMap() const;
    // Reads plug-ins from another folder, whose files must be owned by
    // `owner`; the system folder's must be owned by root.
    void setPluginFolder(const QString &folder, uint owner);

    // The second part of "tab/update", "tab/manager" and "plugin/<name>",
    // the first part of every other address (query text belongs to its part).
    static QString routingKey(const QString &address);
    // The page key for a routing key: the page of that name for "manager",
    // "update", "app", "WebGamePage", "comment", "feedback", "record" and
    // "wishlist", the key itself for a loaded plug-in's name, "app" for
    // "app_detail_info", "tab" for everything else.
    QString getClassName(const QString &key) const;
    // Application addresses ("app/...", "app_detail_info/...",
    // "tab/defaultAppDetail/...") moved under the navigation's detail
    // address; "tab/defaultAppDetail" while that is empty.
    static QString rewriteAppAddress(const QString &address, const QString &tabId);

public Q_SLOTS:
    // Every page's load report; reports for an address that is no longer
    // current are ignored.
    void slotLoadComplete(StoreService::LoadingState state, QString iUrl, QString iError);
    // The host's "Refresh" button: loads the current page again.
    void slot_refeshPage();
    // Opens a link in a browser it relies on: the desktop's opener when it
    // relies on none; sig_openUrlFeaturedApplicationWidget when none of them
    // is installed; otherwise the default browser when one of them owns it,
    // else the first entry of the first installed one. Returns at once: the
    // browser is looked for on the global thread pool and launched from here.
    // Refused links open nothing.
    void slog_openBrowserUrl(QUrl url, QList<StoreService::_AppBriefInfo> reliantAppVec, bool isFullScrrenn = false);

Q_SIGNALS:
    void sig_canBack(bool iCanBack);
    void sig_pageChanged(QString iUrls);
    void sig_firstLoadComplete(bool isComplete);
    void sig_pageLoadSuccess();
    // None of a link's reliant applications is installed: offer them, each
    // to be opened with `openParameterist` once installed.
    void sig_openUrlFeaturedApplicationWidget(QList<StoreService::AppBriefInfo> reliantAppVec,
                                              QStringList openParameterist);

private:
    using Page = QSharedPointer<PageItem>;

    Page createPagePrivate(const QString &address, PageBufferType type, QWidget *parent, bool isRepeat);
    Page rebuildKeptPage(const Page &kept, const QString &address, const QString &key, PageBufferType type,
                         QWidget *parent, bool isRepeat);
    Page createPageAndSetParamPrivate(const QString &address, const QString &key, PageBufferType type,
                                      bool isRepeat, QWidget *parent);
    // Asks the host for the loading view, then the factory for the page; the
    // host's error view when nothing serves the key.
    Page createPageObj(const QString &address, const QString &pageKey, QWidget *parent);
    Page backPagePrivate(QWidget *parent);
    // The page for the current entry when its object is gone: the kept one,
    // else a new one handed the address.
    Page pageForEntry(const QString &address, QWidget *parent);
    bool isKeptPageExpired(const QString &address) const;

    void appendPage(const Page &page);
    void deletePage(int index);
    void forbidCuurentNativeWidgetMouseEvent();
    void leavingNotice();
    void setPageItemParam(const Page &page, const QString &address);
    // Shows the page again for the address: at once when it has loaded that
    // address, otherwise after loading it (again).
    void refreshErrorPage(const Page &page, const QString &address);
    void loadAllLeftPage();
    // False when the link is refused.
    bool createWebPagePrivate(const StoreService::WebGameInfo &info);

    // Changes of what other threads read, each under the lock.
    void appendHistory(const LeftCreateTask &entry);
    void removeLastHistory();
    void appendHeldBack(const LeftCreateTask &request);
    bool canCreate() const;

    QDateTime now() const;

    QList<LeftCreateTask> m_history;      // written under m_mutex
    QList<Page> m_pages;                  // newest history entries' pages
    QMap<QString, Page> m_keptPages;      // by address
    QMap<QString, QDateTime> m_keptTimes; // when each kept page was made
    QMap<QString, PageBufferType> m_keptTypes;
    // The address each page was last handed; a page shown for another one
    // must load that first.
    QHash<const QObject *, QString> m_pageAddresses;
    int m_pageLimit = 5;
    QPointer<PageControlWidget> m_host;
    qint64 m_widgetTimeOut = 300000;
    bool m_refreshBlocked = false;
    bool m_canCreate = false;             // written under m_mutex
    QList<LeftCreateTask> m_heldBack;     // written under m_mutex
    mutable QMutex m_mutex;
    bool m_firstLoadComplete = false;
    StoreService::_TemplateTabData m_leftTabData;
    QString m_startUrl;                   // guarded by m_mutex
    QString m_startReferer;               // guarded by m_mutex
    bool m_scrollToMyComment = false;
    bool m_manualUpgradeCheckPending = true;
    Clock m_clock;
    PluginMap m_plugins;
    bool m_pluginsLoaded = false;
    QString m_pluginFolder;               // the system folder when empty
    uint m_pluginOwner = 0;
};
