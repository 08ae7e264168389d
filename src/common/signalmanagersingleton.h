#pragma once

#include "common/csingleton.h"
#include "common/storeenums.h"
#include "common/storeservice.h"

#include <QMap>
#include <QObject>
#include <QString>

// The process-wide signal hub: subsystems announce installs, downloads,
// finished lists, read states and main-window requests here without knowing
// each other. Signals may be emitted from any thread; every record they carry
// is a registered meta-type, so listeners on the GUI thread get cross-thread
// emissions queued. The four flags are plain booleans for the GUI thread.
class SignalManagerSingleton : public QObject
{
    Q_OBJECT

public:
    // Created on the first call (safe from any thread), on the application's
    // thread when one exists; never destroyed.
    static SignalManagerSingleton *getInstance();

    bool getIsCurentIndexWidgetScroll() const { return m_isCurentIndexWidgetScroll; }
    void setIsCurentIndexWidgetScroll(bool value) { m_isCurentIndexWidgetScroll = value; }

    bool getMainwindowGetLocalPackageThreadFinish() const { return m_mainwindowGetLocalPackageThreadFinish; }
    void setMainwindowGetLocalPackageThreadFinish(bool value) { m_mainwindowGetLocalPackageThreadFinish = value; }

    bool getIsMainWindowgetLocalOnTheShelvesThreadFinish() const { return m_isMainWindowgetLocalOnTheShelvesThreadFinish; }
    void setIsMainWindowgetLocalOnTheShelvesThreadFinish(bool value) { m_isMainWindowgetLocalOnTheShelvesThreadFinish = value; }

    bool getIsCacheUpdateInfoReceived() const { return m_isCacheUpdateInfoReceived; }
    void setIsCacheUpdateInfoReceived(bool value) { m_isCacheUpdateInfoReceived = value; }

Q_SIGNALS:
    void newAppDownload(const StoreService::AppBriefInfo &appData, bool newAppDownload = true);
    void appDownloadClicked(const StoreService::AppBriefInfo &appData, EmDownloadState state);
    void showForceDialog();
    void sigDefaultPageChanged(QString iUrl, QString iPath, const StoreService::Business_Page &iPageData);
    void getAllInstalledAppListFinish();
    void getLocalOnTheShelvesThreadFinish(const QMap<QString, StoreService::AppBriefInfo> &OnTheShelvesAppMap);
    void updatableAppCount(int count);
    void setMyCommentAnsScorePageReadStatus(bool needNotification = true);
    void setMyFeedbackPageReadStatus(bool isNeedNotify);
    void setMyWishListPageReadStatus(bool needNotification = true);
    void setCurrentWidgetDisable();
    void setCurrentWidgetEnable();
    void setUpdatesEnabled(bool enable, int timeout = 250);
    void sigOutDiskspace();
    void sigDisallowInstall();
    void sigSearchKeywordChanged(QString text);

private:
    friend class CSingleton<SignalManagerSingleton>;
    SignalManagerSingleton();

    bool m_isCurentIndexWidgetScroll = false;
    bool m_mainwindowGetLocalPackageThreadFinish = false;
    bool m_isMainWindowgetLocalOnTheShelvesThreadFinish = false;
    bool m_isCacheUpdateInfoReceived = false;
};
