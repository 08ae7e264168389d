#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

// The single, lazily created instance of T (default constructed, no parent).
//
// getInstace() returns the published pointer without locking once it is set;
// otherwise it takes the type's own mutex, checks again and creates T. The
// pointer is published with release ordering and read with acquire ordering,
// so a caller on another thread always sees a fully constructed object. Two
// threads asking at once construct exactly one T. If T's constructor throws,
// the memory is released, nothing is stored and the exception propagates; the
// next call tries again. T's constructor must not ask for its own instance.
//
// End of life: the owner that deletes an instance at quit calls
// destroyInstance(), or T's destructor calls forget(this) so that a plain
// delete is safe as well. After either, getInstace() returns null for the rest
// of the run: never a dangling pointer, and never a fresh instance that
// nobody would delete. A caller that may run after quit must check for null.
// Destroy only once no other thread still uses the instance.
template <typename T>
class CSingleton
{
public:
    CSingleton() = delete;

    static T *getInstace()
    {
        T *instance = sm_pInstance.load(std::memory_order_acquire);
        if (instance)
            return instance;

        const QMutexLocker locker(&sm_mutex);
        if (sm_ended)
            return nullptr;
        instance = sm_pInstance.load(std::memory_order_relaxed);
        if (!instance) {
            instance = new T;
            sm_pInstance.store(instance, std::memory_order_release);
        }
        return instance;
    }

    // The instance when one exists; never creates one.
    static T *existingInstance()
    {
        return sm_pInstance.load(std::memory_order_acquire);
    }

    // For an owner that deletes the instance later (T's destructor calling
    // forget): the instance, which stays handed out until then; or, when none
    // was made, null, and the type's singleton ends at once, so that none is
    // made afterwards.
    static T *existingOrEnd()
    {
        const QMutexLocker locker(&sm_mutex);
        T *instance = sm_pInstance.load(std::memory_order_relaxed);
        if (!instance)
            sm_ended = true;
        return instance;
    }

    // Deletes the instance, if any, and ends the type's singleton.
    static void destroyInstance()
    {
        T *instance = nullptr;
        {
            const QMutexLocker locker(&sm_mutex);
            sm_ended = true;
            instance = sm_pInstance.exchange(nullptr, std::memory_order_acq_rel);
        }
        // Outside the lock: the destructor may call forget().
        delete instance;
    }

    // For T's destructor: ends the singleton when `instance` is the one
    // handed out; any other object of T is ignored.
    static void forget(T *instance)
    {
        const QMutexLocker locker(&sm_mutex);
        T *expected = instance;
        if (sm_pInstance.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel))
            sm_ended = true;
    }

private:
    inline static std::atomic<T *> sm_pInstance{nullptr};
    inline static QMutex sm_mutex;
    inline static bool sm_ended = false; // guarded by sm_mutex
};
