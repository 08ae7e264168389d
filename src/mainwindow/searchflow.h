#pragma once

#include "common/storeservice.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"
#include "mainwindow/scrollingsearchlineedit.h"
#include "mainwindow/searchcompletionwindow.h"
#include "mainwindow/searchrecommendwindow.h"
#include "services/webanswer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class CServicesInterfaceEx;
class QTimer;
class UrlManager;

// What the main window does with its search box. On the updates and
// installed-applications pages the typed text only filters their lists
// (SignalManagerSingleton::sigSearchKeywordChanged, 500 ms after the last
// key); elsewhere the catalogue is asked for completions 500 ms after the
// first key of a burst, an empty focused box shows the search
// recommendations, and Enter opens "searchApp?keyword=<encoded>" 500 ms
// later, or once the navigation has loaded again when it had failed. The
// window owns one flow, hands it the box, itself (for focus and as the
// pop-ups' parent), the router and the catalogue client, and calls
// onNavigationLoaded() from its navigation reply. GUI thread only.
class SearchFlow : public QObject
{
    Q_OBJECT
public:
    SearchFlow(ScrollingSearchLineEdit *box, QWidget *window, UrlManager *router, CServicesInterfaceEx *client,
               QObject *parent = nullptr);
    ~SearchFlow() override;

    // The window's loading state (NoLoad until the window sets a lookup).
    using LoadingStateLookup = std::function<StoreService::LoadingState()>;
    void setLoadingStateLookup(LoadingStateLookup lookup);
    // Asks for the navigation again (the window's initLeftBarData).
    void setNavigationReload(std::function<void()> reload);
    // A Windows application picked from the completions: the engine's hand-over.
    using EngineHandOff = std::function<void(const StoreService::_EnjoyWineInfo &, const StoreService::_AppBriefInfo &)>;
    void setEngineHandOff(EngineHandOff handOff);
    // The box shows `text` when the next page (not a search or local-filter
    // page) shows.
    void setPendingText(const QString &text);
    // The typing pause of both timers (500 ms).
    void setTypingPauseMs(int ms);

    // From every navigation reply: its hot words; after a usable one, the
    // search that was asked for while the navigation was missing (a failed
    // one forgets it).
    void onNavigationLoaded(StoreService::ServicesInterface ret, const StoreService::_TemplateTabData &navigation);

    // True for the box, either pop-up and their children: the focus that
    // enters anything else hides the pop-ups (the window's event watch).
    bool isSearchWidget(const QWidget *widget) const;
    // Hides both pop-ups (the window moved, was minimised or lost the focus).
    void hidePopups();
    // Puts the pop-up that is the active window back to its place, nudged
    // by a pixel first, and brings the window back (Wayland may drop both).
    void replaceActivePopups();

    // The search address of a term.
    static QString searchAddress(const QString &term);
    static bool isLocalFilterAddress(const QString &address);

    // For the window and tests.
    QTimer *completionTimer() const { return m_completionTimer; }
    QTimer *searchTimer() const { return m_searchTimer; }
    SearchCompletionWindow *completionWindow() const { return m_completionWindow; }
    SearchRecommendWindow *recommendWindow() const { return m_recommendWindow; }
    bool searchPending() const { return m_searchPending; }

    static constexpr int kTypingPauseMs = 500;
    static constexpr int kMaxCompletions = 15;

Q_SIGNALS:
    // A page was asked of the router (the search page, an application).
    void pageRequested(QString address);

public Q_SLOTS:
    void onSearchTextChange(QString currentText, ScrollingSearchLineEdit::Status currentStatus);
    void onEnterSearchKey();
    void onSearchKeychangeTimerOut();
    void onSearchRetTimerOut();
    void searchKeyExcute();
    void onShowSearchRecommendDialog();
    void showSearchRecommendDialog();
    void onEnterSearchApp(StoreService::_AppBriefInfo appInfo);
    void slot_hideSearchRecommendDialog();
    void slot_hideSearchCompletionDialog();
    void onPageChanged(const QString &address);

private:
    // The answers of the latest completion and recommendation requests.
    void onCompletionReply(StoreService::ServicesInterface ret, const QString &keyword,
                           QList<StoreService::AppBriefInfo> apps, const StoreService::EnjoyWineInfo &wineInfo);
    void onRecommendReply(StoreService::ServicesInterface ret, const QString &uri,
                          const StoreService::Business_Page &page);
    void initSearchRecommendDialog();
    void initSearchCompletionDialog();
    void place(QWidget *popup) const;
    void openPage(const QString &address);
    QString currentAddress() const;
    QString recommendAddress() const;
    bool onLocalFilterPage() const;
    void emitKeyword(const QString &text);
    // On a local-filter page: logs and emits `text` as the filter keyword.
    bool filterLocally(const QString &text);
    void rememberAddress(const QString &address);

    QPointer<ScrollingSearchLineEdit> m_box;
    QPointer<QWidget> m_window;
    QPointer<UrlManager> m_router;
    QPointer<CServicesInterfaceEx> m_client;
    // Children of the window, which may go first at its teardown.
    QPointer<SearchCompletionWindow> m_completionWindow;
    QPointer<SearchRecommendWindow> m_recommendWindow;
    QTimer *m_completionTimer = nullptr;
    QTimer *m_searchTimer = nullptr;
    QMetaObject::Connection m_enterConnection;
    LoadingStateLookup m_loadingState;
    std::function<void()> m_navigationReload;
    EngineHandOff m_engineHandOff;
    StoreService::_EnjoyWineInfo m_wineInfo;
    QString m_pendingText;
    QString m_lastAddress;
    // A newer request supersedes the one before: only its answer shows.
    LatestRequest m_completionRequest;
    LatestRequest m_recommendRequest;
    bool m_searchPending = false;
    bool m_pendingTextSet = false;
};
