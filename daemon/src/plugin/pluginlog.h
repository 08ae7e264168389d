#pragma once

#include <QLoggingCategory>

#define PLUGIN_EXPORT __attribute__((visibility("default")))

// The plug-in's one logging category, "com.orvane.ware-loft.session-daemon",
// every level from debug up enabled unless the host's rules say otherwise.
extern "C" PLUGIN_EXPORT const QLoggingCategory &logMain();
