#pragma once

#include "common/storeservice.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QSize>

class ClientUpdateCheck;
class FocusUpdateDialog;
class QWidget;
class UpdateDialog;

// What the main window does about new versions of the client itself: the
// silent check after each complete reading of the installed applications,
// the self-update dialog behind "Check for updates", and the forced update.
// A newer version that the store marks as forced sets the process-wide flag,
// after which each refused install of another package shows the
// forced-update dialog. The dialogs are made on first need as children of
// the window and kept. GUI thread only.
class ClientUpdateOffer : public QObject
{
    Q_OBJECT
public:
    explicit ClientUpdateOffer(QWidget *window, const QDBusConnection &bus = QDBusConnection::systemBus());
    ~ClientUpdateOffer() override;

    // Follows the signal hub: its end of an installed-list reading starts the
    // silent check, its forced-update refusals show the dialog.
    void followSignalHub();

    ClientUpdateCheck *check() const { return m_check; }

    void initUpdateDialog();
    void initForceUpdateDialog();
    UpdateDialog *updateDialog() const;
    FocusUpdateDialog *forceUpdateDialog() const;

    static constexpr QSize kDialogSize{456, 340};

public Q_SLOTS:
    // The silent check.
    void slotGetAllLocalAppDataFinished();
    // "Check for updates" of the main menu.
    void onActionUpdate();
    // A forced-update refusal.
    void onFocusUpdateShow();

Q_SIGNALS:
    // A newer version was found: the menu button's dot and the menu entry's
    // red point show. Never false in this run.
    void newVersionNotice(bool shown);
    // A silent check ended (for those that wait on it).
    void startupCheckDone();

private:
    void onStartupAnswer(int outcome, const StoreService::_AppBriefInfo &latest);

    QWidget *m_window = nullptr;
    ClientUpdateCheck *m_check = nullptr;
    QPointer<UpdateDialog> m_updateDialog;
    QPointer<FocusUpdateDialog> m_forceDialog;
};
