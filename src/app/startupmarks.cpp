#include "app/startupmarks.h"

#include "mainwindow/wareloftmainwindow.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace {

QElapsedTimer g_clock;
bool g_enabled = false;

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

class WindowMarks : public QObject
{
public:
    explicit WindowMarks(WareLoftMainwindow &window)
        : QObject(&window)
    {
        window.winId();
        window.windowHandle()->installEventFilter(this);
        connect(&window, &WareLoftMainwindow::loadingStateChanged, this, [this](int state) {
            if (state != StoreService::LoadSuccess || m_navigationShown)
                return;
            m_navigationShown = true;
            StartupMarks::mark("navigation-shown");
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !m_exposed) {
            m_exposed = true;
            StartupMarks::mark("window-exposed");
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_exposed = false;
    bool m_navigationShown = false;
};

} // namespace

void StartupMarks::begin()
{
    g_clock.start();
    const auto now = std::chrono::system_clock::now();
    g_enabled = qEnvironmentVariableIsSet("WARELOFT_STARTUP_MARKS");
    bool stamped = false;
    const qint64 execUs = qgetenv("WARELOFT_EXEC_US").toLongLong(&stamped);
    if (!g_enabled || !stamped)
        return;
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch());
    std::printf("Startup exec-to-main: %.2f\n", double(sinceEpoch.count() - execUs) / 1e3);
    std::fflush(stdout);
}

bool StartupMarks::enabled()
{
    return g_enabled;
}

void StartupMarks::mark(const char *stage)
{
    if (!g_enabled)
        return;
    std::printf("Startup mark: %s %.2f rss-kib %lld\n", stage, double(g_clock.nsecsElapsed()) / 1e6,
                static_cast<long long>(residentKiB()));
    std::fflush(stdout);
}

void StartupMarks::watch(WareLoftMainwindow &window)
{
    if (g_enabled)
        new WindowMarks(window);
}
