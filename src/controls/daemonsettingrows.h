#pragma once

#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class QWidget;

// The settings dialog's own rows over the settings model (DaemonSetting),
// registered in the dialog's widget factory under the option types of the
// settings description. Each builder takes the option as a QObject and
// returns the (label, row) pair of the toolkit's standard item.
//
// A row whose option the package daemon keeps (desktop icons, archives) is
// disabled from a click until the option reports the clicked value; when no
// report comes within the model's confirmation time (the model then keeps
// the stored value) the row shows the stored value and is enabled again.
// GUI thread only.
class DaemonSettingRows
{
public:
    static QPair<QWidget *, QWidget *> createDesktopCheckBoxHandle(QObject *option);
    static QPair<QWidget *, QWidget *> downloadRecordCheckBoxHandle(QObject *option);
    static QPair<QWidget *, QWidget *> keepArchivesCheckBoxHandle(QObject *option);

    // The account's region; the login facade's user information unless a
    // test sets another (an empty function restores it).
    using RegionSource = std::function<QString()>;
    static void setRegionSource(RegionSource source);
    static QString region();

    // How long a daemon-backed row waits for the option's report; the
    // model's confirmation time unless set (0 restores that).
    static void setPendingTimeoutMs(int ms);
    static int pendingTimeoutMs();

    // The row texts.
    static QString createDesktopText();
    static QString downloadRecordText();
    static QString keepArchivesText();
};
