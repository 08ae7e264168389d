#pragma once

#include <QAbstractAnimation>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtTest>

// The motion tests are scripts: each row is what the user (or a caller)
// does and how the widget stands afterwards, in a few words.
struct Step
{
    QString input;
    QString state;
};

Q_DECLARE_METATYPE(QList<Step>)

// Runs the steps in order; an empty input checks the state only. Stops at
// the first step that fails, naming it.
template <typename Apply, typename State>
void runScript(const QList<Step> &steps, Apply apply, State state)
{
    for (const Step &step : steps) {
        if (!step.input.isEmpty())
            apply(step.input);
        if (QTest::currentTestFailed())
            return;
        const QString now = state();
        QVERIFY2(now == step.state, qPrintable(step.input + QLatin1String(": ") + now));
    }
}

// What ticks below `root` (and in `extra`): running or paused animations by
// class name, active timers as "QTimer"; empty when all is idle.
inline QString runningClocks(const QObject *root, const QList<const QTimer *> &extra = {})
{
    QStringList running;
    const QList<QAbstractAnimation *> animations = root->findChildren<QAbstractAnimation *>();
    for (const QAbstractAnimation *animation : animations) {
        if (animation->state() != QAbstractAnimation::Stopped)
            running.append(QString::fromLatin1(animation->metaObject()->className()));
    }
    QList<const QTimer *> timers;
    const QList<QTimer *> children = root->findChildren<QTimer *>();
    for (const QTimer *timer : children)
        timers.append(timer);
    timers.append(extra);
    for (const QTimer *timer : std::as_const(timers)) {
        if (timer->isActive())
            running.append(QStringLiteral("QTimer"));
    }
    return running.join(QLatin1Char(','));
}
