#pragma once

#include <QLoggingCategory>

// Every ordinary message of the client.
const QLoggingCategory &logMain();
// Only the markers of PerformanceLogManager.
const QLoggingCategory &logPerformance();
