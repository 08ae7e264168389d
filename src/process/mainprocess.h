#pragma once

#include "common/csingleton.h"

#include <QObject>

// Starts the package daemon link when the main window is first shown and
// takes part of it down at quit. Reached through CSingleton<MainProcess>
// (created without a parent); GUI thread only.
//
// Construction makes sure the status hub exists (and with it the daemon
// signal listener and the recovery of running operations). Deletion, the
// last step of quitting, in this order: stops the hub's listener (the hub
// stays, but no daemon signal reaches it any more), deletes the picture
// cache manager, and schedules the settings model, the DConfig watcher and
// the desktop proxy monitor for deletion, each only when it exists.
class MainProcess : public QObject
{
    Q_OBJECT
public:
    explicit MainProcess(QObject *parent = nullptr);
    ~MainProcess() override;

    // Asks the daemon for priority 0 and 80, then for a refresh of the
    // package sources; nothing waits for a reply.
    void process();

public Q_SLOTS:
    // Reads the daemon's hardware file on a pool thread, or asks the daemon
    // when there is none, and asks whether the board is a QS board. The
    // status hub stores the first hardware description that arrives and
    // announces it with sigCpuAndBoardInfoReceived.
    void getHardwareInfo();
};
