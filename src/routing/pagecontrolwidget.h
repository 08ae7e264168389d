#pragma once

#include "common/storeservice_page.h"

#include <QList>
#include <QWidget>

class BackToTopWidget;
class CustomSpinner;
class ErrorRefeshWidget;
class FeedBackWidget;
class HoverNaviWidget;
class PageItem;
class PageSwitchPage;
class QStackedLayout;
class QTimer;
class QWheelEvent;

// The main window's content area. It shows one of three views: the pages
// (the page stack with the current page), a loading view with a spinner
// that appears only after a short delay so that fast loads never flash it,
// and an error view with a "Refresh" button. It owns the floating
// back-to-top, "Top" and feedback buttons and wires them, and its wheel
// events, to whichever page is current. The router drives it; it never
// deletes a page. GUI thread only.
class PageControlWidget : public QWidget
{
    Q_OBJECT

public:
    // Indices of the views in the stacked layout.
    enum View : int {
        LoadingView = 0,
        RefreshView = 1,
        NormalView = 2,
    };

    // Starts on the loading view.
    explicit PageControlWidget(QWidget *parent = nullptr);

    // Makes the page current going forward and shows the pages; the page
    // that was current leaves the stack. A null page only re-wires the
    // current one.
    void createPage(QWidget *page);
    // Makes the page current going back, without switching the view (the
    // router shows the pages when the page reports its state).
    void backPage(QWidget *page);
    // Takes the page out of the stack; the page is not deleted.
    void removePage(QWidget *page);

    // Asks for the loading view once the delay has passed, unless another
    // view is chosen meanwhile; nothing while it is pending or shown.
    void showLoadingPage();
    void showMainPage();
    // "Please check your internet connection" for LoadError, "Loading
    // failed" for any other state.
    void showErrorRefeshPage(StoreService::LoadingState state);
    // Detaches the floating buttons from the current page and hides them;
    // the router calls it before it switches pages.
    void disconnectHoverNaviWidgetsSignals();

    QWidget *getCurrentPage() const;
    QList<QWidget *> getAllWidget() const;
    View currentView() const;
    // Whether a loading view is waiting for its delay.
    bool isLoadingPending() const;

    // 200 ms unless changed; takes effect from the next request.
    void setLoadingDelay(int ms);
    int loadingDelay() const;

Q_SIGNALS:
    // The error view's "Refresh" button.
    void refreshclicked();
    void mouseWheelRolled(QWheelEvent *event);

public Q_SLOTS:
    // The loading view at once (also when the delay has passed).
    void slot_timerStartShowLoadingPage();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void slotStackedWidgetCurrentChanged(int index);
    void slotBackToTopVisible(bool visible);
    void slotFeedBackVisible(bool visible);

private:
    void initUI();
    void initConnections();
    // Switches with screen updates off, turned on again from the event loop,
    // so that the switch is drawn once.
    void switchView(View view);
    void wireCurrentPage();
    void acceptMouseEvents(QWidget *page);
    // The page is the current one already: it takes clicks again and the
    // pages are shown; true when so.
    bool showIfCurrent(QWidget *page);
    void updateHoverNaviWidgets();

    QStackedLayout *m_stackedLayout = nullptr;
    QWidget *m_normalWidget = nullptr;
    QWidget *m_refreshWidget = nullptr;
    QWidget *m_loadingWidget = nullptr;
    PageSwitchPage *m_pageStack = nullptr;
    ErrorRefeshWidget *m_errorWidget = nullptr;
    CustomSpinner *m_spinner = nullptr;
    QTimer *m_loadingTimer = nullptr;
    int m_loadingDelay = 200;
    BackToTopWidget *m_backToTopWidget = nullptr;
    HoverNaviWidget *m_hoverNaviWidget = nullptr;
    FeedBackWidget *m_feedBackWidget = nullptr;
    bool m_backToTopVisible = false;
    bool m_feedBackVisible = false;
};
