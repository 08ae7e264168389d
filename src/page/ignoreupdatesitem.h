#pragma once

#include "common/storeservice.h"
#include "controls/appapplicationitem.h"

#include <QString>

class AdsWatermarkLabel;
class ApplicationTextLabel;
class CustomPushButton;
class ImageItem;
class QFrame;

// One row of the ignored-updates dialog: the application's icon, name,
// ignored version and brief description, and "Notify updates", which asks
// for the package's updates to be shown again. Every text is shown as plain
// text. The separator under the row shows only in bottom line state Line.
class IgnoreUpdatesItem : public AppApplicationItem
{
    Q_OBJECT
public:
    explicit IgnoreUpdatesItem(QWidget *parent = nullptr);
    ~IgnoreUpdatesItem() override;

    void setData(const StoreService::_AppBriefInfo &info);
    StoreService::_AppBriefInfo appData() const { return m_info; }

    void setBottomLineState(AppApplicationItem::BottomState state) override;

    ImageItem *icon() const { return m_icon; }
    ApplicationTextLabel *nameLabel() const { return m_nameLabel; }
    AdsWatermarkLabel *versionLabel() const { return m_versionLabel; }
    ApplicationTextLabel *descriptionLabel() const { return m_descriptionLabel; }
    CustomPushButton *notifyButton() const { return m_button; }
    QFrame *separator() const { return m_separator; }

Q_SIGNALS:
    // The package key of the row's record.
    void sigNotifyUpdates(QString packageName);

protected:
    void changeEvent(QEvent *event) override;

private:
    void initUI();
    void initConnections();
    void applyColours();

    ImageItem *m_icon = nullptr;
    ApplicationTextLabel *m_nameLabel = nullptr;
    AdsWatermarkLabel *m_versionLabel = nullptr;
    ApplicationTextLabel *m_descriptionLabel = nullptr;
    CustomPushButton *m_button = nullptr;
    QFrame *m_separator = nullptr;
    StoreService::_AppBriefInfo m_info;
};
