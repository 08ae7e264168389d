#pragma once

#include "common/storeservice.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"
#include "services/webanswer.h"

#include <QList>
#include <QWidget>

class LeftMenuListview;
class QToolButton;
class QVBoxLayout;

// The left side of the main window, 200 px wide: the store's tabs with their
// icons and the update count, and at the bottom the entry that opens the
// compatibility engine when the store offers it. GUI thread only.
class LeftNavigationBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 200;

    explicit LeftNavigationBar(QWidget *parent = nullptr);
    ~LeftNavigationBar() override;

    // Builds the children and asks for the engine entry, once.
    void load();
    void setData(const QList<StoreService::_TabDefData> &tabs);
    void setUpdateAppsNotNotify(bool notNotify);
    void initEnjoyWine();
    void updateHeight();

    LeftMenuListview *menuList() const;
    // Null until the store offers the engine.
    QToolButton *enjoyWineButton() const;

Q_SIGNALS:
    void currentContentChanged(QString currentUri, StoreService::WebGameInfo external_link_info);
    void sig_clickEnjoyWineButton(StoreService::EnjoyWineInfo wineInfo);

public Q_SLOTS:
    void setCurrentData(QString currentUri);

protected:
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void slotCurrentContentChanged(QString uri, StoreService::WebGameInfo info);
    void slotHasBlurWindowChanged();

private:
    void initUI();
    void initConnections();
    void onEnjoyWineReply(StoreService::ServicesInterface ret, const StoreService::EnjoyWineInfo &wineInfo);

    LeftMenuListview *m_menuList = nullptr;
    QToolButton *m_wineButton = nullptr;
    QVBoxLayout *m_layout = nullptr;
    int m_tabCount = 0;
    bool m_loaded = false;
    LatestRequest m_wineRequest;
    StoreService::_EnjoyWineInfo m_wineInfo;
};
