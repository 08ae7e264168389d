#pragma once

#include <rvk/widget/dapplication.h>

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QString>

#include <functional>

class WareLoftMainwindow;

// The client's application object, made first in main on its stack. It
// sets the program's identity and translation, fills the About dialog,
// shows every event to the main window before it is delivered and, when the
// application is about to quit, takes the long-lived services down in a
// fixed order and purges old pictures.
class WareloftAppliction : public Rvk::Widget::DApplication
{
    Q_OBJECT
public:
    WareloftAppliction(int &argc, char **argv);
    ~WareloftAppliction() override;

    // Not owned. Events are shown to the window while it is set; main clears
    // it before the window goes.
    void setMainWindow(WareLoftMainwindow *window);
    WareLoftMainwindow *mainWindow() const;

    void triggerHelpAction();
    bool notify(QObject *receiver, QEvent *event) override;
    // The toolkit's About action; toolkits up to 5.6.3 (build 255) leave
    // the dialog's size to the program, which fixes it to 450 pixels wide.
    void handleAboutAction() override;

    // The language of the agreement pages: the locale's code when it is one
    // of zh_CN, zh_HK, zh_TW, bo_CN and ug_CN, else en_US.
    static QString agreementLanguage(const QLocale &locale);
    // The licence and privacy links of the About dialog; none on the
    // Community edition (3).
    static QString aboutLicense(int edition, const QString &language);

    // Removes pictures of 30 days or more from the picture cache.
    void clearImageCache();
    // The clock of the purge (the current time by default).
    void setClock(std::function<QDateTime()> clock);

    static constexpr int kAboutDialogWidth = 450;
    static constexpr int kLastUnsizedToolkitVersion = 0x050603FF;

public Q_SLOTS:
    // At quit, in this order, each only when it exists: the catalogue, score,
    // comments and feedback clients are deleted; the upload pool drops its
    // pending tasks and is deleted; the report queue drops its reports (and
    // stays); the record and wish-list clients, the installed-application
    // model, the update list and MainProcess are deleted; then the picture
    // purge. Each goes through its singleton's destroy, so none is made
    // here and none is handed out afterwards.
    void slotAboutToQuit();

private:
    QPointer<WareLoftMainwindow> m_mainWindow;
    int m_aboutDialogWidth = kAboutDialogWidth;
    std::function<QDateTime()> m_clock;
};
