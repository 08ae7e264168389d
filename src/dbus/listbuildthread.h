#pragma once

#include <QObject>

#include <functional>
#include <utility>

// The thread of the installed-list builds (dbus/installedlistbuild.h): the
// status hub's at an install's end and the installed-application model's
// rebuilds. They read desktop files, the AppStream index and "qn-cli --json
// list" there, so the GUI thread never waits for any of them, and they run one
// after another, so that their claims in the state store's exec-info map never
// interleave.
namespace ListBuildThread {

// Runs `work` there. The function it returns then runs on the thread of
// `context`, through its event loop, and never once `context` is gone. Called
// on `context`'s thread. The thread belongs to the application object, whose
// end waits for the work that has begun; without one nothing runs.
void post(QObject *context, std::function<std::function<void()>()> work);

// `work()`'s result handed to `done(result)` in the same way.
template <typename Work, typename Done>
void run(QObject *context, Work work, Done done)
{
    post(context, [work = std::move(work), done = std::move(done)]() mutable -> std::function<void()> {
        auto result = work();
        return [done, result = std::move(result)]() mutable { done(std::move(result)); };
    });
}

} // namespace ListBuildThread
