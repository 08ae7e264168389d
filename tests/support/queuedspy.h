#pragma once

#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QTest>
#include <QVariant>

// A QSignalSpy for signals sent from another thread. QSignalSpy records on
// the sender's thread, so reading it while a worker (a web client's thread)
// still sends is a race; this one records on the thread that made it,
// through that thread's event loop, in the order the signals were sent. A
// callback the sender posts to this thread after its signal is still
// waiting when the signal is recorded.
class QueuedSpy : public QObject, public QList<QList<QVariant>>
{
public:
    template<typename Sender, typename Signal>
    QueuedSpy(const Sender *sender, Signal signal)
    {
        const QMetaMethod method = QMetaMethod::fromSignal(signal);
        for (int i = 0; i < method.parameterCount(); ++i)
            m_types.append(method.parameterMetaType(i));
        static const int memberOffset = QObject::staticMetaObject.methodCount();
        QMetaObject::connect(sender, method.methodIndex(), this, memberOffset, Qt::QueuedConnection, nullptr);
    }

    // Whether another signal is recorded within `timeoutMs`.
    bool wait(int timeoutMs = 5000)
    {
        const qsizetype before = size();
        return QTest::qWaitFor([this, before] { return size() > before; }, timeoutMs);
    }

    // Whether a recorded signal satisfies `match` within `timeoutMs`.
    template<typename Match>
    bool waitFor(Match match, int timeoutMs)
    {
        return QTest::qWaitFor(
            [this, &match] {
                for (const QList<QVariant> &arguments : std::as_const(*this)) {
                    if (match(arguments))
                        return true;
                }
                return false;
            },
            timeoutMs);
    }

    int qt_metacall(QMetaObject::Call call, int methodId, void **arguments) override
    {
        methodId = QObject::qt_metacall(call, methodId, arguments);
        if (methodId < 0)
            return methodId;
        if (call == QMetaObject::InvokeMetaMethod) {
            if (methodId == 0) {
                QList<QVariant> recorded;
                for (int i = 0; i < m_types.size(); ++i)
                    recorded.append(QVariant(m_types.at(i), arguments[i + 1]));
                append(recorded);
            }
            --methodId;
        }
        return methodId;
    }

private:
    QList<QMetaType> m_types;
};
