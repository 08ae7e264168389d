#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop normally on SIGTERM, SIGINT or SIGHUP (the session
// ending, a terminal closing), so that the quit handling runs. The signal
// handler only writes to a pipe; the quit happens on the GUI thread. One at
// a time.
class QuitOnSignal : public QObject
{
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

private:
    static void handle(int signal);
    void quitFromLoop();

    QSocketNotifier *m_notifier = nullptr;
};
