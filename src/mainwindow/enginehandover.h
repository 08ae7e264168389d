#pragma once

#include "common/storeservice.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class WineInstallDialog;
class QWidget;

// Why the engine is offered: an application needs it and it is missing (0)
// or too old (1); the same two cases asked from the navigation's engine
// button (2, 3).
namespace StoreService {
enum WineInstallReason : int {
    WineNotInstalled = 0,
    WineTooOld = 1,
    WineButtonNotInstalled = 2,
    WineButtonTooOld = 3,
};
}

// Hands Windows applications to the compatibility engine's installer tool
// on the session bus, after checking that the engine package is installed,
// that the tool can be started and that its "clientVersion" is at least the
// engine version the store asks for. Otherwise it offers the engine in its
// dialog; the engine's store page opens on "Install" or "Update", and the
// hand-over is tried again once the engine package itself has installed.
// An empty tool version counts as too old. Nothing here waits on the bus.
// GUI thread only.
class EngineHandOver : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kService = "com.orvane.OrvaneTesseldock";
    static constexpr const char *kPath = "/com/orvane/OrvaneTesseldock";
    static constexpr const char *kInterface = "com.orvane.OrvaneTesseldock";
    static constexpr int kDefaultCallTimeoutMs = 5000;

    // How one hand-over ended.
    enum Outcome {
        EngineRemoving, // nothing done while the engine package is removed
        EngineOffered,  // the dialog is shown
        ProgramInstall, // "installProgram" sent
        MainWindowShown // "showMainWindow" sent
    };
    Q_ENUM(Outcome)

    // Opens the engine's store page (the page router's createPage).
    using PageOpener = std::function<void(const QString &address)>;

    // `window`: the dialog's parent. Follows the status hub's installs.
    explicit EngineHandOver(QWidget *window, QObject *parent = nullptr);
    ~EngineHandOver() override;

    // The tool on `bus` (the session bus by default) under `service`.
    void setBus(const QDBusConnection &bus);
    void setServiceName(const QString &service);
    void setCallTimeoutMs(int ms);
    void setPageOpener(PageOpener opener);

    // The hand-over; `engineButton` when asked from the navigation's engine
    // button (which has no application: the tool's main window opens).
    void openOrvaneTesseldock(const StoreService::_EnjoyWineInfo &info, const StoreService::_AppBriefInfo &app,
                              bool engineButton);
    void initWineInstallDialog();
    // Sets the dialog's texts for `reason` and shows it; another reason only
    // shows it as it was.
    void showWineInstallDialog(int reason);

    // Null until first needed.
    WineInstallDialog *dialog() const;
    StoreService::_EnjoyWineInfo engineInfo() const;
    StoreService::_AppBriefInfo pendingApplication() const;
    bool openPendingAfterEngineInstall() const;
    // Whether the engine is to be installed when its page has loaded; the
    // flag is cleared by reading it.
    bool takeInstallEngineAfterPageLoad();

public Q_SLOTS:
    // An install ended well: the engine package's retries the hand-over of
    // the application that asked for it.
    void onInstallPackageSuccess(const QString &packageKey);

Q_SIGNALS:
    void handOverDone(EngineHandOver::Outcome outcome);
    // The search box is to show this text when the next page shows.
    void pendingSearchText(const QString &text);

private:
    void offerEngine(const StoreService::_AppBriefInfo &app, int reason);
    void checkVersion(const StoreService::_EnjoyWineInfo &info, const StoreService::_AppBriefInfo &app,
                      bool engineButton);
    void handOver(const StoreService::_AppBriefInfo &app);
    void onDialogButton(int index);
    void send(const QString &method, const QVariantList &args);

    QWidget *m_window;
    QDBusConnection m_bus;
    QString m_service;
    int m_callTimeoutMs = kDefaultCallTimeoutMs;
    PageOpener m_pageOpener;
    QPointer<WineInstallDialog> m_dialog;
    StoreService::_EnjoyWineInfo m_engineInfo;
    bool m_installEngineAfterPageLoad = false;
    bool m_openPendingAfterEngineInstall = false;
    StoreService::_AppBriefInfo m_pendingApp;
};
