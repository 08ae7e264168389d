/*
 * Checks the life cycle of a CSingleton: made on the first getInstace(), even when eight threads
 * ask at once, handed out unchanged afterwards, and not made again once it has ended. An end comes
 * from destroyInstance(), from forget() in the object's destructor, or from existingOrEnd() on a
 * type that was never made. An ended type stays ended for the rest of the process, so no two tests
 * may share a type; a new test needs an unused number for Counted or a struct of its own.
 */
#include "common/csingleton.h"

#include "atonce.h"

#include <QtTest>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Each test uses its own type, so each starts with a fresh singleton.
template <int N>
struct Counted
{
    Counted()
    {
        constructions.fetch_add(1);
        // Widen the window in which a second creator could slip in.
        for (int i = 0; i < 2000; ++i)
            std::this_thread::yield();
    }
    // Each N has its own counter. It is atomic because constructors could run on several threads
    // at once if the singleton let them.
    inline static std::atomic<int> constructions{0};
};

// Deleted with a plain delete; its destructor ends the singleton.
struct SelfForgetting
{
    // Passes this, so that destroying an object the singleton does not hold leaves the stored one
    // alone.
    ~SelfForgetting() { CSingleton<SelfForgetting>::forget(this); }
};

// Deleted later by its owner, as the objects deleted after the quit notice.
struct DeletedLater
{
    ~DeletedLater() { CSingleton<DeletedLater>::forget(this); }
};

struct ThrowsOnce
{
    ThrowsOnce()
    {
        // fetch_add() returns the old value: the first attempt sees 0 and throws, the second sees
        // 1 and succeeds.
        if (attempts.fetch_add(1) == 0)
            throw std::runtime_error("first construction fails");
    }
    inline static std::atomic<int> attempts{0};
};

} // namespace

class TestCSingleton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void concurrentFirstUseConstructsOne();
    void sameObjectOnEveryCall();
    void destroyedInstanceIsNotHandedOut();
    void existingInstanceNeverCreates();
    void plainDeleteWithForget();
    void existingOrEndKeepsTheMadeOneUntilItsDelete();
    void forgetIgnoresOtherObjects();
    void throwingConstructorStoresNothing();
};

void TestCSingleton::concurrentFirstUseConstructsOne()
{
    using Type = Counted<1>;
    const std::vector<Type *> seen = askAtOnce(8, [] { return CSingleton<Type>::getInstace(); });

    // Equal pointers alone could hide a second object that was made and then dropped; the count
    // would show it.
    QCOMPARE(Type::constructions.load(), 1);
    QVERIFY(seen.front() != nullptr);
    for (Type *instance : seen)
        QCOMPARE(instance, seen.front());
    CSingleton<Type>::destroyInstance();
}

void TestCSingleton::sameObjectOnEveryCall()
{
    using Type = Counted<2>;
    Type *first = CSingleton<Type>::getInstace();
    QCOMPARE(CSingleton<Type>::getInstace(), first);
    QCOMPARE(CSingleton<Type>::getInstace(), first);
    QCOMPARE(Type::constructions.load(), 1);
    CSingleton<Type>::destroyInstance();
}

void TestCSingleton::destroyedInstanceIsNotHandedOut()
{
    using Type = Counted<3>;
    QVERIFY(CSingleton<Type>::getInstace() != nullptr);
    CSingleton<Type>::destroyInstance();

    QCOMPARE(CSingleton<Type>::getInstace(), nullptr);
    QCOMPARE(CSingleton<Type>::getInstace(), nullptr);
    QCOMPARE(Type::constructions.load(), 1);
    CSingleton<Type>::destroyInstance(); // twice is harmless

    // Ending a type that was never created keeps it from being created.
    using Unused = Counted<4>;
    CSingleton<Unused>::destroyInstance();
    QCOMPARE(CSingleton<Unused>::getInstace(), nullptr);
    QCOMPARE(Unused::constructions.load(), 0);
}

void TestCSingleton::existingInstanceNeverCreates()
{
    using Type = Counted<9>;
    // Unlike existingOrEnd(), asking for the existing instance does not end the type: getInstace()
    // below can still create it.
    QCOMPARE(CSingleton<Type>::existingInstance(), nullptr);
    QCOMPARE(Type::constructions.load(), 0);

    Type *made = CSingleton<Type>::getInstace();
    QCOMPARE(CSingleton<Type>::existingInstance(), made);
    CSingleton<Type>::destroyInstance();
    QCOMPARE(CSingleton<Type>::existingInstance(), nullptr);
    QCOMPARE(Type::constructions.load(), 1);
}

void TestCSingleton::plainDeleteWithForget()
{
    SelfForgetting *instance = CSingleton<SelfForgetting>::getInstace();
    QVERIFY(instance != nullptr);
    delete instance;
    QCOMPARE(CSingleton<SelfForgetting>::getInstace(), nullptr);
    // The destructor has already made the singleton forget the object, so this call must not
    // delete it a second time.
    CSingleton<SelfForgetting>::destroyInstance();
}

void TestCSingleton::existingOrEndKeepsTheMadeOneUntilItsDelete()
{
    DeletedLater *made = CSingleton<DeletedLater>::getInstace();
    // With an instance already made, this returns it and getInstace() goes on handing it out; the
    // end comes with the delete below, through forget() in the destructor.
    QCOMPARE(CSingleton<DeletedLater>::existingOrEnd(), made);
    QCOMPARE(CSingleton<DeletedLater>::getInstace(), made);
    delete made;
    QCOMPARE(CSingleton<DeletedLater>::getInstace(), nullptr);

    // One that was never made is never made afterwards.
    using Unused = Counted<10>;
    QCOMPARE(CSingleton<Unused>::existingOrEnd(), nullptr);
    QCOMPARE(CSingleton<Unused>::getInstace(), nullptr);
    QCOMPARE(Unused::constructions.load(), 0);
}

void TestCSingleton::forgetIgnoresOtherObjects()
{
    using Type = Counted<5>;
    Type *instance = CSingleton<Type>::getInstace();
    // Of the same type but on the stack and unknown to the singleton, so forgetting it must not
    // clear the stored pointer.
    Type other;
    CSingleton<Type>::forget(&other);
    QCOMPARE(CSingleton<Type>::getInstace(), instance);
    CSingleton<Type>::destroyInstance();
}

void TestCSingleton::throwingConstructorStoresNothing()
{
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, CSingleton<ThrowsOnce>::getInstace());
    // The lock was released and nothing stored: the next call creates it.
    ThrowsOnce *instance = CSingleton<ThrowsOnce>::getInstace();
    QVERIFY(instance != nullptr);
    QCOMPARE(CSingleton<ThrowsOnce>::getInstace(), instance);
    // One failed attempt and one that was stored; the repeated getInstace() constructed nothing.
    QCOMPARE(ThrowsOnce::attempts.load(), 2);
    CSingleton<ThrowsOnce>::destroyInstance();
}

QTEST_GUILESS_MAIN(TestCSingleton)
#include "tst_csingleton.moc"
