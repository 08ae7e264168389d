#pragma once

#include "testcontrol.h"

#include <QDBusContext>
#include <QVariant>

#include <type_traits>
#include <utility>

// Answers one D-Bus call of a stand-in's service object: records it with the test control,
// sends a scripted reply or error instead of running `compute`, or runs `compute` and holds
// its result back for a scripted delay. Call it from inside the method the adaptor invoked.
template<typename Compute>
auto answerCall(TestControl &control, const QDBusContext &context, Compute &&compute)
    -> decltype(compute())
{
    using Result = decltype(compute());
    const TestControl::Decision decision = control.intercept(context.message());
    if (decision.answered) {
        context.setDelayedReply(true);
        if constexpr (std::is_void_v<Result>)
            return;
        else
            return Result();
    }
    if constexpr (std::is_void_v<Result>) {
        std::forward<Compute>(compute)();
        if (decision.delayMs != 0) {
            context.setDelayedReply(true);
            control.replyLater(context.message(), {}, decision.delayMs);
        }
    } else {
        Result result = std::forward<Compute>(compute)();
        if (decision.delayMs != 0) {
            context.setDelayedReply(true);
            control.replyLater(context.message(), {QVariant::fromValue(result)}, decision.delayMs);
            return Result();
        }
        return result;
    }
}
