#pragma once

#include "controls/appcontrolbasewidget.h"

class AppTypeIdentifier;
class ApplicationTextLabel;
class ImageItem;

// A row of the installed-applications page: icon, name, platform and format
// badges, installed size and install date, and an install control that
// starts as Uninstall. It keeps the installed application's own record
// beside the base's, so the row goes on showing the installed entry's name
// and icon when another entry of the package hands the hub a record.
class AppManagerCardItem : public AppControlBaseWidget
{
    Q_OBJECT
public:
    AppManagerCardItem(StoreService::_LocalAppBriefInfo app, QWidget *parent = nullptr);
    ~AppManagerCardItem() override;

    // Takes the record, shows the package's status as the hub has it and
    // registers for its later statuses.
    void setAppData(const StoreService::_LocalAppBriefInfo &app);
    // Takes the record and shows it; no status, no registration.
    void updateAppData(const StoreService::_LocalAppBriefInfo &app);
    StoreService::_LocalAppBriefInfo localAppData() const { return m_localApp; }

    using AppControlBaseWidget::setAppData;
    using AppControlBaseWidget::update;
    void update() override;
    void updateAppDataNotify(const StoreService::_AppBriefInfo &info, AppStatus status) override;

    ImageItem *icon() const { return m_icon; }
    ApplicationTextLabel *nameLabel() const { return m_nameLabel; }
    ApplicationTextLabel *sizeLabel() const { return m_sizeLabel; }
    ApplicationTextLabel *dateLabel() const { return m_dateLabel; }
    AppTypeIdentifier *platformBadge() const { return m_platformBadge; }
    AppTypeIdentifier *formatBadge() const { return m_formatBadge; }

protected:
    bool event(QEvent *event) override;

private:
    void initUI();

    StoreService::_LocalAppBriefInfo m_localApp;
    ImageItem *m_icon = nullptr;
    ApplicationTextLabel *m_nameLabel = nullptr;
    AppTypeIdentifier *m_platformBadge = nullptr;
    AppTypeIdentifier *m_formatBadge = nullptr;
    ApplicationTextLabel *m_sizeLabel = nullptr;
    ApplicationTextLabel *m_dateLabel = nullptr;
};
