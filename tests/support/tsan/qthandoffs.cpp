// Linked into every test and stand-in program of the ThreadSanitizer build.
//
// Debian's Qt is not built with ThreadSanitizer, so the locks inside QtCore (a
// thread's posted-event queue, the thread pool's queue, a thread's and a
// future's state) are invisible to it and whatever is handed over through
// them looks like a race. Each hand-off is shown to it here: a release on the
// handing thread and an acquire on the taking one, on an address that stands
// for the Qt lock that orders the two in fact, so no order is added that Qt
// does not give. Qt functions are wrapped by defining them here: the program's
// definition wins over QtCore's for calls from our code and from the other Qt
// libraries, and forwards to QtCore's.
#include <QCoreApplication>
#include <QFutureInterfaceBase>
#include <QFutureWatcherBase>
#include <QThread>
#include <QThreadPool>
#include <QThreadStorage>
#include <QtCore/private/qobject_p.h>
#include <QtCore/private/qthread_p.h>

#include <array>
#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <glib.h>
#include <sanitizer/tsan_interface.h>
#include <thread>

namespace {

template <typename Function>
Function qtFunction(const char *mangledName)
{
    void *function = dlsym(RTLD_NEXT, mangledName);
    if (!function)
        qFatal("qthandoffs: no %s to wrap", mangledName);
    return reinterpret_cast<Function>(function);
}

constexpr std::size_t kCells = 4096;

std::size_t cellOf(const void *key)
{
    return (quintptr(key) >> 4) % kCells;
}

// One address per role of an object, so that its roles do not order each
// other. Each is used only while the object is alive: ThreadSanitizer must
// never be shown an address that another thread frees meanwhile.
void *asReceiver(const QObject *object) { return const_cast<QObject *>(object); }
void *asSender(const QObject *object) { return reinterpret_cast<char *>(asReceiver(object)) + 1; }
void *asEnd(const QObject *threadOrPool) { return reinterpret_cast<char *>(asReceiver(threadOrPool)) + 2; }

// A future's results and end: its state's mutex, which lives as long as that
// state, and every thread that hands over or reads through it holds the state.
// The inline code that reads the results locks that mutex as well.
void *asFuture(const QFutureInterfaceBase &future) { return &future.mutex(); }

// Posted events. A thread delivers its posted events out of one queue under
// that queue's lock, so a delivery acquires what was released on:
// - the receiver, when it is known before posting (our queued calls and
//   deleteLater, the bus library's events);
// - the receiving thread's glib main context, which Qt wakes once an event is
//   queued, for the events Qt posts by itself: a queued signal, once Qt
//   copied its arguments, and a future's call-outs to its watchers;
// - the sender of a blocking queued signal, on emitting: its emitter waits
//   for the slot, so the sender outlives the delivery. The sender of any
//   other queued signal may be deleted on its thread before the delivery.
void *ownQueue()
{
    GMainContext *context = g_main_context_get_thread_default();
    return context ? context : g_main_context_default();
}

// A queued signal's event may be delivered before its emitter woke the
// receiving thread, that is before the release that orders it. So the
// emissions under way are counted, in all threads and in this one, in a table
// by the sender's address; a delivery waits until those of other threads in
// its sender's cell have ended. Senders that share a cell only wait for each
// other, they are not ordered.
// The emitting thread is usually done within microseconds, but a loaded
// machine can hold it back for long, and it may be running a slot that waits
// for the receiving one, so the wait has a limit. Nor does it wait for an
// emission that waits for this thread to run a blocking call.
std::array<std::atomic<int>, kCells> g_underWay;
thread_local std::array<int, kCells> t_underWay;

// This thread's emissions under way, innermost last. Qt does not report the
// end of an emission whose sender was deleted in a slot; such an emission is
// left behind once a later one begins at its depth of the stack or above.
// Plain arrays: a thread's last objects may emit after its thread-local
// objects were destroyed.
struct Emission
{
    const QObject *sender;
    const void *frame;
};
constexpr std::size_t kDepth = 256;
thread_local std::array<Emission, kDepth> t_emissions;
thread_local std::size_t t_depth = 0; // deeper emissions are not waited for

void endEmission()
{
    const std::size_t cell = cellOf(t_emissions[--t_depth].sender);
    --t_underWay[cell];
    g_underWay[cell].fetch_sub(1, std::memory_order_relaxed);
}

// A blocking queued call uses its emitter's arguments, a queued one copies.
bool isBlocking(QMetaCallEvent *call)
{
    return reinterpret_cast<void **>(call->types()) == call->args();
}

// Whether the queue of this thread, the receiver's, holds a blocking call of
// the sender: its emitter has woken this thread then, and waits for it.
bool blockingCallQueued(QObject *receiver, const QObject *sender)
{
    QPostEventList &queue = QObjectPrivate::get(receiver)->threadData.loadRelaxed()->postEventList;
    const QMutexLocker locker(&queue.mutex);
    for (const QPostEvent &posted : std::as_const(queue)) {
        if (!posted.event || posted.event->type() != QEvent::MetaCall)
            continue;
        auto *call = dynamic_cast<QMetaCallEvent *>(posted.event);
        if (call && call->sender() == sender && isBlocking(call))
            return true;
    }
    return false;
}

void waitForEmissions(QObject *receiver, const QObject *sender)
{
    const std::size_t cell = cellOf(sender);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (g_underWay[cell].load(std::memory_order_relaxed) > t_underWay[cell]
           && std::chrono::steady_clock::now() < giveUp && !blockingCallQueued(receiver, sender))
        std::this_thread::yield();
}

void onSignalBegin(QObject *sender, int, void **)
{
    // The stack grows down: an emission under way is further up than this.
    const void *frame = __builtin_frame_address(0);
    while (t_depth > 0 && t_emissions[t_depth - 1].frame <= frame)
        endEmission();
    __tsan_release(asSender(sender));
    if (t_depth == kDepth)
        return;
    t_emissions[t_depth++] = {sender, frame};
    ++t_underWay[cellOf(sender)];
    g_underWay[cellOf(sender)].fetch_add(1, std::memory_order_relaxed);
}

void onSignalEnd(QObject *sender, int)
{
    for (std::size_t i = t_depth; i-- > 0;) {
        if (t_emissions[i].sender == sender) {
            while (t_depth > i)
                endEmission();
            return;
        }
    }
}

bool acquireOnDelivery(void **data)
{
    auto *receiver = static_cast<QObject *>(data[0]);
    auto *event = static_cast<QEvent *>(data[1]);
    __tsan_acquire(asReceiver(receiver));
    if (event->type() == QEvent::MetaCall) {
        // Not the bus library's calls: they are released on their receiver.
        auto *call = dynamic_cast<QMetaCallEvent *>(event);
        if (const QObject *sender = call ? call->sender() : nullptr) {
            if (isBlocking(call))
                __tsan_acquire(asSender(sender));
            else
                waitForEmissions(receiver, sender);
        }
    }
    __tsan_acquire(ownQueue());
    return false; // deliver the event as usual
}

// The events still queued when the application ends are destroyed undelivered.
void acquireOwnQueue()
{
    __tsan_acquire(ownQueue());
}

QSignalSpyCallbackSet g_signalCallbacks{onSignalBegin, nullptr, onSignalEnd, nullptr};

[[maybe_unused]] const bool g_registered = [] {
    qt_register_signal_spy_callbacks(&g_signalCallbacks);
    qAddPostRoutine(acquireOwnQueue);
    return QInternal::registerCallback(QInternal::EventNotifyCallback, acquireOnDelivery);
}();

// A thread's end, released on its way out (after its deferred deletions and
// thread storage, before QThread::wait returns); the events still queued for
// it are destroyed next.
struct EndOfThread
{
    QThread *thread;
    ~EndOfThread()
    {
        __tsan_release(asEnd(thread));
        acquireOwnQueue();
    }
};

class ThreadEnds : public QObject
{
public:
    void onFinished()
    {
        m_ends.setLocalData(new EndOfThread{QThread::currentThread()});
    }

private:
    QThreadStorage<EndOfThread *> m_ends;
};

ThreadEnds g_threadEnds; // made as the program loads, like g_qt below

// A task on a pool, released when queued and acquired when it starts on the
// wrapper that carries it through the pool's queue; its end is released for
// waitForDone.
class PoolTask : public QRunnable
{
public:
    PoolTask(QThreadPool *pool, QRunnable *task)
        : m_pool(pool)
        , m_task(task)
        , m_owned(task->autoDelete())
    {
        __tsan_release(this);
    }

    ~PoolTask() override
    {
        if (m_owned)
            delete m_task; // cleared from the queue before it ran
    }

    void run() override
    {
        __tsan_acquire(this);
        m_task->run();
        if (m_owned)
            delete m_task;
        m_task = nullptr;
        __tsan_release(asEnd(m_pool));
    }

private:
    QThreadPool *m_pool;
    QRunnable *m_task;
    bool m_owned;
};

// Qt's definitions of what is wrapped below, looked up as the program loads,
// before it starts a thread. Not in statics of the wrappers: the first thread
// to call one would set its static, and ThreadSanitizer takes the guard of
// such a static for an order from that thread to every later caller.
using Continuation = std::function<void(const QFutureInterfaceBase &)>;
const struct
{
    void (*wakeup)(GMainContext *) = qtFunction<decltype(wakeup)>("g_main_context_wakeup");
    void (*postEvent)(QObject *, QEvent *, int) =
        qtFunction<decltype(postEvent)>("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    bool (*invokeMethodImpl)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *) =
        qtFunction<decltype(invokeMethodImpl)>(
            "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    void (*deleteLater)(QObject *) = qtFunction<decltype(deleteLater)>("_ZN7QObject11deleteLaterEv");
    void (*threadStart)(QThread *, QThread::Priority) =
        qtFunction<decltype(threadStart)>("_ZN7QThread5startENS_8PriorityE");
    bool (*threadWait)(QThread *, QDeadlineTimer) = qtFunction<decltype(threadWait)>("_ZN7QThread4waitE14QDeadlineTimer");
    void (*poolStart)(QThreadPool *, QRunnable *, int) =
        qtFunction<decltype(poolStart)>("_ZN11QThreadPool5startEP9QRunnablei");
    bool (*poolWaitForDone)(QThreadPool *, int) = qtFunction<decltype(poolWaitForDone)>("_ZN11QThreadPool11waitForDoneEi");
    void (*reportFinished)(QFutureInterfaceBase *) =
        qtFunction<decltype(reportFinished)>("_ZN20QFutureInterfaceBase14reportFinishedEv");
    void (*reportResultsReady)(QFutureInterfaceBase *, int, int) =
        qtFunction<decltype(reportResultsReady)>("_ZN20QFutureInterfaceBase18reportResultsReadyEii");
    void (*waitForFinished)(QFutureInterfaceBase *) =
        qtFunction<decltype(waitForFinished)>("_ZN20QFutureInterfaceBase15waitForFinishedEv");
    bool (*watcherEvent)(QFutureWatcherBase *, QEvent *) =
        qtFunction<decltype(watcherEvent)>("_ZN18QFutureWatcherBase5eventEP6QEvent");
    void (*setContinuation)(QFutureInterfaceBase *, Continuation) =
        qtFunction<decltype(setContinuation)>("_ZN20QFutureInterfaceBase15setContinuationESt8functionIFvRKS_EE");
    void (*setContinuationWithData)(QFutureInterfaceBase *, Continuation, QFutureInterfaceBasePrivate *) =
        qtFunction<decltype(setContinuationWithData)>(
            "_ZN20QFutureInterfaceBase15setContinuationESt8functionIFvRKS_EEP27QFutureInterfaceBasePrivate");
} g_qt;

// A continuation runs on the thread that ends its future, or at once on the
// one that attaches it to a future already ended.
Continuation acquiringFuture(Continuation continuation)
{
    if (!continuation)
        return continuation;
    return [continuation = std::move(continuation)](const QFutureInterfaceBase &future) {
        __tsan_acquire(asFuture(future));
        continuation(future);
    };
}

} // namespace

extern "C" void g_main_context_wakeup(GMainContext *context)
{
    __tsan_release(context ? context : g_main_context_default());
    g_qt.wakeup(context);
}

void QCoreApplication::postEvent(QObject *receiver, QEvent *event, int priority)
{
    if (receiver)
        __tsan_release(asReceiver(receiver));
    g_qt.postEvent(receiver, event, priority);
}

bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type, void *ret)
{
    if (object)
        __tsan_release(asReceiver(object));
    return g_qt.invokeMethodImpl(object, slot, type, ret);
}

void QObject::deleteLater()
{
    __tsan_release(asReceiver(this));
    g_qt.deleteLater(this);
}

void QThread::start(Priority priority)
{
    connect(this, &QThread::finished, &g_threadEnds, &ThreadEnds::onFinished,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    g_qt.threadStart(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    const bool ended = g_qt.threadWait(this, deadline);
    if (ended)
        __tsan_acquire(asEnd(this));
    return ended;
}

void QThreadPool::start(QRunnable *runnable, int priority)
{
    g_qt.poolStart(this, runnable ? new PoolTask(this, runnable) : nullptr, priority);
}

void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    if (functionToRun)
        start(QRunnable::create(std::move(functionToRun)), priority);
}

bool QThreadPool::waitForDone(int msecs)
{
    const bool done = g_qt.poolWaitForDone(this, msecs);
    if (done)
        __tsan_acquire(asEnd(this));
    return done;
}

// A future's results and end, released before Qt tells the watchers and the
// continuation, acquired where they and the waiters read them.
void QFutureInterfaceBase::reportFinished()
{
    __tsan_release(asFuture(*this));
    g_qt.reportFinished(this); // tells the watchers, through their thread's queue
}

void QFutureInterfaceBase::reportResultsReady(int beginIndex, int endIndex)
{
    __tsan_release(asFuture(*this));
    g_qt.reportResultsReady(this, beginIndex, endIndex);
}

// A watcher's call-outs come from the future it watches now (it takes them out
// of its queue when it is given another), and may be delivered before Qt woke
// its thread.
bool QFutureWatcherBase::event(QEvent *event)
{
    if (event->type() == QEvent::FutureCallOut)
        __tsan_acquire(asFuture(futureInterface()));
    return g_qt.watcherEvent(this, event);
}

void QFutureInterfaceBase::waitForFinished()
{
    g_qt.waitForFinished(this);
    __tsan_acquire(asFuture(*this));
}

void QFutureInterfaceBase::setContinuation(Continuation func)
{
    g_qt.setContinuation(this, acquiringFuture(std::move(func)));
}

void QFutureInterfaceBase::setContinuation(Continuation func, QFutureInterfaceBasePrivate *continuationFutureData)
{
    g_qt.setContinuationWithData(this, acquiringFuture(std::move(func)), continuationFutureData);
}
