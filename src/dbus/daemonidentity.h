#pragma once

// The package daemon's identity on the system bus, and the identity this
// client gives as the first argument of its package operations.
static constexpr char kDaemonService[] = "com.home.wareloft.daemon";
static constexpr char kDaemonPath[] = "/wareloft";
static constexpr char kDaemonInterface[] = "com.home.wareloft.daemon.interface";
static constexpr char kClientIdentity[] = "orvane-ware-loft";
