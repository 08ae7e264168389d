#pragma once

#include "common/appstatus.h"
#include "common/storeservice.h"
#include "controls/appapplicationitem.h"
#include "controls/installcontroltypes.h"
#include "dbus/packagestatuscontrol.h"
#include "process/installgate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class AppLineLabel;
class QMouseEvent;
class RightControlWidget;

// The base of every widget that shows one application with its action
// button (tiles, rows, the detail page's button). It holds a copy of the
// application's record, owns the action area, and is registered with the
// status hub under the record's package key while it holds one: each status
// the hub pushes becomes a page, a button and a progress value of the area.
// The other way, the area's clicks become package daemon commands after the
// checks every install must pass. A click elsewhere on the entry opens the
// application's detail page. GUI thread only.
//
// Nothing here waits: the install gate (process/installgate.h), the daemon's
// desktop files and the pre-uninstall hook all answer through the event
// loop, and an entry deleted meanwhile hears nothing of them. While a
// click's checks or the hook run, further clicks of the action are ignored.
class AppControlBaseWidget : public AppApplicationItem, public AppStatusCodes, public PackageStatusControl
{
    Q_OBJECT
public:
    // The per-package status record (common/appstatus.h); the status codes
    // are inherited from AppStatusCodes (AppControlBaseWidget::Installed).
    using AppStatus = ::AppStatus;

    AppControlBaseWidget(ButtonTypes buttonType, QFlags<Qt::AlignmentFlag> alignment, PageKind pageKind,
                         QWidget *parent = nullptr);
    // An Install entry of a store page, its area on the right.
    explicit AppControlBaseWidget(QWidget *parent = nullptr);
    // Unregisters from the hub under the key it is registered with.
    ~AppControlBaseWidget() override;

    // Shows the bottom line (when a subclass made one) only for Line.
    void setBottomLineState(BottomState state) override;

    // Takes a record: an empty copywriting and an enable_mul_select of -1
    // keep the held ones. Registers under its package key (leaving the
    // earlier key when it changes), shows the package's status, chooses the
    // button and shares the record with the package's other entries.
    virtual void setAppData(const StoreService::_AppBriefInfo &app);
    // A record and status another entry of the package produced; nothing
    // happens when neither changed.
    void updateAppDataNotify(const StoreService::_AppBriefInfo &info, AppStatus status) override;
    // Refreshes the subclass's own parts; the base repaints.
    using QWidget::update;
    virtual void update();
    // A status-dependent refresh for subclasses; the base calls update().
    virtual void updateWithStastus(const Status &status);

    // Stores the five fields and shows them (showStatus). Called by the hub.
    void setStatus(AppStatus status) override;
    int status() const;
    AppStatus appStatus() const;
    // Reads the package's status from the hub, shows it (not on the
    // installed-applications page) and shares the record.
    void SetCurrentStatus();
    // The hub's status of the held package.
    AppStatus GetCurrentStatus() const;
    StoreService::_AppBriefInfo appData() const override;
    PageKind pageKind() const;

    RightControlWidget *rightControlWidget() const;
    void setRightControlWidgetStatus(CurrentStatus status);
    void setButtonType(ButtonTypes type);
    void setValue(int value);
    // True: the ring shows a running operation; false: a paused one.
    void setIsInstall(bool running);
    // Carried by sigInstallApp: the install then waits for a parent's approval.
    void setIsNeedCheckChildrenGuard(bool check);
    // The arguments Open launches the application with.
    void setOpenParaList(const QList<QString> &arguments);

    // A click's checks or the pre-uninstall hook are running.
    bool isBusy() const;

    // True when the first '/'-separated part of `path` is not empty and
    // begins with '.'.
    static bool isHiddenPath(const QString &path);
    // Registers AppStatus with the meta-type system.
    static void registerMetaTypes();

    // How entries open a detail page: installed by the page router, which
    // lies above the widget kit. Without one an item click opens nothing.
    using DetailPageOpener = std::function<void(const QString &uri)>;
    static void setDetailPageOpener(DetailPageOpener opener);

public Q_SLOTS:
    // The action area's main button.
    void onRightButtonClicked(ButtonTypes type);
    // A retry icon: 4 and 5 install again, 6 removes again.
    void onRightControlWidgetClicked(CurrentStatus page);
    // The download ring: pause, or resume after the install checks.
    void onChangeDownLoadStatus(bool isPause);

Q_SIGNALS:
    // A left release on the entry outside the action area.
    void itemClicked(const StoreService::_AppBriefInfo &appData);
    void sig_AppInfoChanged();
    // An Install click whose checks passed; reaches the blocking-query
    // manager queued, so the command leaves after the click has returned.
    void sigInstallApp(StoreService::_AppBriefInfo app, bool isNeedCheckChildrenGuard);
    void sigIgnoreUpdateActionTriggered();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Runs the handler of the status; codes outside 0-13 change nothing.
    virtual void showStatus(const AppStatus &status);

    // The handlers of the statuses, in code order.
    virtual void onNormalStatus();
    virtual void onWaitingStatus(int progress);
    virtual void onWaitForRemove();
    virtual void onDownloadingStatus(int progress);
    virtual void onRemoveIngStatus();
    virtual void onDownloadErrorStatus(const QString &message);
    virtual void onInstallErrorStatus(const QString &message);
    virtual void onRemoveErrorStatus();
    virtual void onDownloadFinishStatus(int progress);
    virtual void onInstallFinish();
    virtual void onRemoveFinish();
    virtual void onPauseStatus(int progress);
    virtual void onUpdateStatus();
    virtual void onInstallCantOpenStatus();

    // Emits sigInstallApp with the held record.
    void onInstallStart(const StoreService::_AppBriefInfo &app);
    void onUpdateStart(const StoreService::_AppBriefInfo &app);

    // Made by subclasses that draw one; shown for Line.
    AppLineLabel *m_bottomLine = nullptr;

private:
    using Record = StoreService::_AppBriefInfo;

    void copyRecord(const Record &app);
    void registerUnder(const QString &key);
    void unregister();
    // The button an installed or missing package gets; `touchStore` also
    // lets a newer offer reach the state store (setAppData only).
    void decideButton(const AppStatus &status, bool touchStore);
    void offerUpdate(const QString &offered, bool channelCase, const QString &channel);
    // Through the install gate; the entry stays busy until it answers, and
    // nothing is sent once it shows another package. `sent` runs after a send.
    void runInstallChecks(InstallGate::Request request, std::function<void()> sent = {});
    void installClicked(ButtonTypes type);
    void openClicked();
    void uninstallClicked();
    void removeAfterHook(const QString &key, const QString &name, const QStringList &desktops);
    void setBusy(bool busy);
    void onItemClicked(const Record &app);

    RightControlWidget *m_rightControl = nullptr;
    Record m_appData;
    PageKind m_pageKind;
    QStringList m_openParaList;
    AppStatus m_status;
    bool m_isNeedCheckChildrenGuard = true;
    QString m_registeredKey;
    bool m_registered = false;
    bool m_busy = false;
};
