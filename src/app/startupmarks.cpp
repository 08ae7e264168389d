#include "app/startupmarks.h"

#include "app/residentmemory.h"
#include "cards/bigpicturezoomwidget.h"
#include "controls/basepiclabel.h"
#include "controls/picasynloading.h"
#include "mainwindow/wareloftmainwindow.h"
#include "page/indexwidget.h"
#include "routing/pagecontrolwidget.h"
#include "routing/urlmanager.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace {

QElapsedTimer g_clock;
bool g_enabled = false;

// Whether the widget is shown and some of it lies in view, inside every
// parent up to the window.
bool inView(const QWidget *widget)
{
    return widget->isVisible() && !widget->visibleRegion().isEmpty();
}

// Whether a picture widget of the page's part in view still waits for its
// picture: the labels the picture loader serves and the big banner's pages,
// which ask the cache themselves.
bool firstScreenWaits(const IndexWidget &page)
{
    if (!page.isVisible() || page.visibleCards().isEmpty())
        return true;
    if (const picAsynLoading *loader = CSingleton<picAsynLoading>::existingInstance()) {
        for (const BasePicLabel *label : page.findChildren<BasePicLabel *>()) {
            if (loader->isWaiting(label) && inView(label))
                return true;
        }
    }
    for (const BigPictureZoomWidget *banner : page.findChildren<BigPictureZoomWidget *>()) {
        if (banner->waitsForPictures() && inView(banner))
            return true;
    }
    return false;
}

class WindowMarks : public QObject
{
public:
    explicit WindowMarks(WareLoftMainwindow &window)
        : QObject(&window)
        , m_window(window)
    {
        window.winId();
        window.windowHandle()->installEventFilter(this);
        window.installEventFilter(this);
        connect(&window, &WareLoftMainwindow::loadingStateChanged, this, [this](int state) {
            if (state != StoreService::LoadSuccess || m_navigationShown)
                return;
            m_navigationShown = true;
            StartupMarks::mark("navigation-shown");
        });
        if (UrlManager *router = UrlManager::instance())
            connect(router, &UrlManager::sig_pageLoadSuccess, this, &WindowMarks::firstPageLoaded);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !m_exposed) {
            m_exposed = true;
            StartupMarks::mark("window-exposed");
        }
        // Each frame of the window begins with one of these, before any of
        // its painting.
        const bool frame = (event->type() == QEvent::UpdateRequest && watched == &m_window)
                           || (event->type() == QEvent::Expose && watched != &m_window);
        if (frame && m_home && !m_homePainted && !firstScreenWaits(*m_home)) {
            m_homePainted = true;
            // After this frame has been painted and handed to the screen.
            QMetaObject::invokeMethod(this, [] { StartupMarks::mark("home-painted"); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Only the first page the router shows counts, and only as the home
    // page, the first left tab's.
    void firstPageLoaded()
    {
        disconnect(UrlManager::instance(), &UrlManager::sig_pageLoadSuccess, this, &WindowMarks::firstPageLoaded);
        PageControlWidget *host = m_window.pageHost();
        auto *page = host ? qobject_cast<IndexWidget *>(host->getCurrentPage()) : nullptr;
        if (page && page->getParam() == UrlManager::instance()->getFirstLeftTabUrl())
            m_home = page;
    }

    WareLoftMainwindow &m_window;
    QPointer<IndexWidget> m_home;
    bool m_exposed = false;
    bool m_navigationShown = false;
    bool m_homePainted = false;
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
                static_cast<long long>(ResidentMemory::kib()));
    std::fflush(stdout);
}

void StartupMarks::watch(WareLoftMainwindow &window)
{
    if (g_enabled)
        new WindowMarks(window);
}
