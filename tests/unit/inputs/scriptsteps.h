#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtTest>

// One row of a script: what the user or the owner does, and how the widget
// stands afterwards.
struct Step
{
    QString input;
    QString state;
};

Q_DECLARE_METATYPE(QList<Step>)

// Applies each step's input and compares the state it leaves (a state of
// "-" is not checked); the state is asked with the expected text, for
// scripts whose rows name the fields they check.
template <typename Apply, typename State>
void runSteps(const QList<Step> &steps, Apply apply, State state)
{
    for (const Step &step : steps) {
        apply(step.input);
        if (QTest::currentTestFailed())
            return;
        if (step.state == QLatin1String("-"))
            continue;
        const QString actual = state(step.state);
        QVERIFY2(actual == step.state,
                 qPrintable(QStringLiteral("after \"%1\"\n   actual:   %2\n   expected: %3").arg(step.input, actual, step.state)));
    }
}
