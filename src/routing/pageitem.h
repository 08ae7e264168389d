#pragma once

#include "common/storeservice_page.h"
#include "routing/pagebuffertype.h"

#include <QEnterEvent>
#include <QString>
#include <QWheelEvent>
#include <QWidget>

// The base of every page the router makes and the page host shows. A page
// receives its whole address through setParam(), reports its loading with
// emitLoadComplete(), says whether it wants the floating back-to-top and
// feedback buttons, and reacts to them and to the wheel events the host
// forwards. Pages of plug-ins derive from it in their own shared objects, so
// the fields, the order of the virtual operations and the signal and slot
// lists are fixed as they stand here; everything is inline.
class PageItem : public QWidget
{
    Q_OBJECT

public:
    explicit PageItem(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }

    // The address the page shows; the base knows none.
    virtual QString getParam() { return QString(); }
    // Takes the whole address and starts loading it. The base has nothing to
    // load and reports success at once, through emitLoadComplete().
    virtual void setParam(const QString &param) { emitLoadComplete(StoreService::LoadSuccess, param, QString()); }
    virtual PageBufferType isAlwaysOn() { return m_isAlwaysOn; }
    virtual void setIsAlwaysOn(PageBufferType type) { m_isAlwaysOn = type; }
    // The state of the last report.
    virtual StoreService::LoadingState getLoadingState() { return m_loadingState; }
    // The older name of emitLoadComplete(); both keep their places.
    virtual void emitloadCompelete(StoreService::LoadingState state, const QString &url, const QString &error)
    {
        m_loadingState = state;
        Q_EMIT sigLoadComplete(state, url, error);
    }
    virtual bool getBackToTopVisible() { return m_backToTopVisible; }
    virtual bool getFeedBackVisible() { return m_feedBackVisible; }
    // Emits sigFeedBackVisible() on every call, changed or not.
    virtual void setFeedBackVisible(bool visible)
    {
        m_feedBackVisible = visible;
        Q_EMIT sigFeedBackVisible(visible);
    }
    // The page became the current page.
    virtual void onShow() {}
    // The page stopped being the current page.
    virtual void onLeave() {}

public Q_SLOTS:
    virtual void slotBackToTopClicked() {}
    virtual void slotFeedBackClicked() {}
    virtual void slotMouseWheelRolled(QWheelEvent *event) { Q_UNUSED(event) }

public:
    // Stores the state and reports it (sigLoadComplete) for the address,
    // with an error text for failures.
    virtual void emitLoadComplete(StoreService::LoadingState state, const QString &url, const QString &error)
    {
        m_loadingState = state;
        Q_EMIT sigLoadComplete(state, url, error);
    }

Q_SIGNALS:
    // Declared for plug-ins; the client neither emits nor connects it.
    void sigLoadCompelete(StoreService::LoadingState state, QString iUrl, QString iError);
    // The page wants the back-to-top button shown or hidden.
    void sigBackToTopVisible(bool visible);
    void sigFeedBackVisible(bool visible);
    // Declared for plug-ins; the client neither emits nor connects it.
    void sigCommand(int cmdId, QString param);
    // The page's loading state for the address iUrl; the router listens.
    void sigLoadComplete(StoreService::LoadingState state, QString iUrl, QString iError);

protected:
    // A wheel event that reaches a page stops here: the page scrolls itself
    // (the host forwards wheel events to slotMouseWheelRolled()).
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
    // Tells the host again, every time the pointer enters, whether the page
    // wants the back-to-top button.
    void enterEvent(QEnterEvent *event) override
    {
        Q_EMIT sigBackToTopVisible(m_backToTopVisible);
        QWidget::enterEvent(event);
    }

    PageBufferType m_isAlwaysOn = PageNotKept;
    StoreService::LoadingState m_loadingState = StoreService::NoLoad;
    bool m_backToTopVisible = false;
    bool m_feedBackVisible = false;
};
