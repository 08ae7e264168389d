#pragma once

#include "common/storeservice_page.h"
#include "controls/appapplicationitem.h"
#include "common/storeservice_outcome.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QWheelEvent>

class App3AdapterScrollListWidget;
class AppLineLabel;
class ApplicationTextLabel;
class CardTitle;
class CustomPushButton;
class CustomSpinner;
class EduCloudPlatformComboBox;
class ImageItem;
class QSpacerItem;
class QStackedWidget;
class ScrollArea;

namespace Rvk {
namespace Widget {
class DLabel;
}
} // namespace Rvk

// The education-cloud page, which the card page shows in place of its column
// when its page holds the education-cloud card: a title with the location
// selector, and the chosen location's web platforms, 50 to a request, further
// pages as the user scrolls. Each location change asks at once; an answer
// for an earlier choice is dropped.
class EduCloudPlatformCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 50;

    explicit EduCloudPlatformCard(QWidget *parent = nullptr);
    ~EduCloudPlatformCard() override;

    void loadConfigData(const StoreService::_EduCloudPlatform_Card &card);
    StoreService::_EduCloudPlatform_Card configData() const;

    EduCloudPlatformComboBox *locationSelector() const;
    App3AdapterScrollListWidget *resourceList() const;
    QStackedWidget *contentStack() const;
    ScrollArea *scrollArea() const;
    Rvk::Widget::DLabel *locationLabel() const;
    QString currentAddress() const;
    int currentPage() const;
    int hasNextPage() const;
    bool isLoading() const;
    quint64 lastRequestId() const;

public Q_SLOTS:
    void slotBackToTopClicked();
    void slotMouseWheelRolled(QWheelEvent *event);

Q_SIGNALS:
    void sigBackToTopVisible(bool visible);
    // Emitted by the card page on this page; heard by its own slots.
    void sigBackToTopClicked();
    void sigMouseWheelRolled(QWheelEvent *event);

protected:
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void slotScrollBarValueChanged(int value);
    void slotComboBoxValueChanged(const QString &uri);
    void slotStackedWidgetCurrentChanged(int index);
    void slotReplyEduCloudPlatformResourcesData(qulonglong id, StoreService::ServicesInterface result,
                                                const QString &uri,
                                                const StoreService::EduCloudPlatform_Resources_Card &resources);

private:
    void initUI();
    void initConnections();
    void fetchData(const QString &address, int page);
    void resetPageData(const QString &address);
    void applyColours();

    ScrollArea *m_scrollArea = nullptr;
    CardTitle *m_cardTitle = nullptr;
    Rvk::Widget::DLabel *m_locationLabel = nullptr;
    EduCloudPlatformComboBox *m_locationSelector = nullptr;
    QStackedWidget *m_contentStack = nullptr;
    CustomSpinner *m_loadingSpinner = nullptr;
    App3AdapterScrollListWidget *m_resourceList = nullptr;
    StoreService::_EduCloudPlatform_Card m_card;
    QString m_currentAddress;
    int m_currentPage = 0;
    int m_hasNextPage = 0;
    QList<StoreService::_EduCloudPlatform_Resource> m_resources;
    bool m_loading = false;
    quint64 m_lastRequestId = 0;
};

// One web platform of the education-cloud page: its icon, its name and
// "Open". A click on any of them opens the platform's site in the desktop's
// browser, when it is an absolute web address; any other is refused.
class EduCloudPlatformCardItem : public AppApplicationItem
{
    Q_OBJECT

public:
    EduCloudPlatformCardItem(const StoreService::_EduCloudPlatform_Resource &resource, QWidget *parent);
    ~EduCloudPlatformCardItem() override;

    void setData(const StoreService::_EduCloudPlatform_Resource &resource);
    StoreService::_EduCloudPlatform_Resource resource() const;
    void setBottomLineState(AppApplicationItem::BottomState state) override;

    ImageItem *icon() const;
    ApplicationTextLabel *nameLabel() const;
    CustomPushButton *openButton() const;
    AppLineLabel *divider() const;

public Q_SLOTS:
    void slotPushButtonClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void initUI();
    void initConnections();

    ImageItem *m_icon = nullptr;
    ApplicationTextLabel *m_nameLabel = nullptr;
    CustomPushButton *m_openButton = nullptr;
    QSpacerItem *m_bottomSpacer = nullptr;
    AppLineLabel *m_divider = nullptr;
    int m_fullHeight = 0;
    StoreService::_EduCloudPlatform_Resource m_resource;
};
