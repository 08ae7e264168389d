#pragma once

#include "controls/appcontrolbasewidget.h"

#include <QList>

#include <functional>

// An install control that remembers every status it is shown and every
// refreshed record it is handed. An optional callback runs inside setStatus,
// after the status is stored, to act the way a real control might.
class RecordingControl : public AppControlBaseWidget
{
    Q_OBJECT
public:
    struct Notify
    {
        StoreService::_AppBriefInfo info;
        AppControlBaseWidget::AppStatus status;
    };

    explicit RecordingControl(QWidget *parent = nullptr);

    QList<AppControlBaseWidget::AppStatus> statuses() const { return m_statuses; }
    QList<int> statusCodes() const;
    QList<Notify> notifies() const { return m_notifies; }
    void clearRecords();

    void setOnStatus(std::function<void(const AppControlBaseWidget::AppStatus &)> callback);
    // Runs inside updateAppDataNotify, after the record is kept.
    void setOnNotify(std::function<void(const Notify &)> callback);

    void updateAppDataNotify(const StoreService::_AppBriefInfo &info, AppControlBaseWidget::AppStatus status) override;

Q_SIGNALS:
    // Emitted from setStatus, after the status is recorded.
    void statusShown(int status);

protected:
    void showStatus(const AppControlBaseWidget::AppStatus &status) override;

private:
    QList<AppControlBaseWidget::AppStatus> m_statuses;
    QList<Notify> m_notifies;
    std::function<void(const AppControlBaseWidget::AppStatus &)> m_onStatus;
    std::function<void(const Notify &)> m_onNotify;
};
