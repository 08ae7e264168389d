/*
 * Turns termination signals into a normal quit by way of a socket pair: the handler writes a byte
 * to one end, and a notifier on the other wakes the event loop, which drains it and quits.
 */
#include "app/quitonsignal.h"

#include "common/logging.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Global because a signal handler gets no object; this is also why only one instance may exist at
// a time.
int g_pipe[2] = {-1, -1};

} // namespace

QuitOnSignal::QuitOnSignal(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        qCWarning(logMain()) << "No quit on signals: socketpair failed";
        return;
    }
    ::fcntl(g_pipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::quitFromLoop);

    // Handlers go in last, when the pair and its notifier are ready to take a byte.
    struct sigaction action = {};
    action.sa_handler = &QuitOnSignal::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal()
{
    // Default handling returns first, so no handler writes to a closed descriptor; the notifier
    // goes before the descriptor it watches.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    delete m_notifier;
    for (int &fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void QuitOnSignal::handle(int signal)
{
    const char byte = char(signal);
    // Nothing else is safe in a signal handler.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
}

void QuitOnSignal::quitFromLoop()
{
    char byte = 0;
    // Reads until the non-blocking end is empty, so several signals cause one quit and the last is
    // logged.
    while (::read(g_pipe[1], &byte, 1) > 0) {
    }
    qCInfo(logMain()) << "Quit on signal" << int(byte);
    QCoreApplication::quit();
}
