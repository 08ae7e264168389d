#pragma once

// The screen-lock service, under its current name and under the older one
// that some desktops still run.
struct LockServiceForm
{
    const char *service;
    const char *path;
    const char *interface;
};

inline constexpr LockServiceForm kLockService{"org.orvane.tlx.LockService1", "/org/orvane/tlx/LockService1",
                                              "org.orvane.tlx.LockService1"};
inline constexpr LockServiceForm kLegacyLockService{"com.orvane.tlx.LockService", "/com/orvane/tlx/LockService",
                                                    "com.orvane.tlx.LockService"};
