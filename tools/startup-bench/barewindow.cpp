/*
 * Times the startup of an empty QMainWindow and prints elapsed milliseconds and resident memory at
 * each stage. main() starts the clock and marks the stages up to show(); the event filter then
 * marks the first expose and paint and ends the event loop. The filter must be installed before
 * show() to see both events.
 */
#include "app/residentmemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace {

QElapsedTimer g_clock;

// The client's mark format, so that tools/measure-startup reads both alike.
void mark(const char *stage)
{
    std::printf("Startup mark: %s %.2f rss-kib %lld\n", stage, double(g_clock.nsecsElapsed()) / 1e6,
                static_cast<long long>(ResidentMemory::kib()));
    std::fflush(stdout);
}

// Marks the first expose and the end of the first paint, and quits.
class ExposeMark : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !m_exposed) {
            m_exposed = true;
            mark("window-exposed");
        }
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // The filter sees the event before the window handles it, so the mark waits for the
            // event loop's next turn, after the paint.
            QTimer::singleShot(0, qApp, [] {
                mark("window-painted");
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_exposed = false;
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    g_clock.start();
    // As the client's marks do: the exec's moment, from WARELOFT_EXEC_US.
    const auto now = std::chrono::system_clock::now();
    bool stamped = false;
    const qint64 execUs = qgetenv("WARELOFT_EXEC_US").toLongLong(&stamped);
    if (stamped) {
        const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch());
        // Microseconds to milliseconds: a difference of 12500 prints as 12.50.
        std::printf("Startup exec-to-main: %.2f\n", double(sinceEpoch.count() - execUs) / 1e3);
    }
    QApplication app(argc, argv);
    mark("application-made");
    QMainWindow window;
    window.resize(1264, 800);
    ExposeMark exposeMark;
    // Forces the native window into being; before that windowHandle() returns null. Expose events
    // go to that QWindow and paint events to the widget, hence two filters.
    window.winId();
    window.windowHandle()->installEventFilter(&exposeMark);
    window.installEventFilter(&exposeMark);
    mark("window-constructed");
    window.show();
    mark("window-shown");
    return QApplication::exec();
}
