#pragma once

// WareloftDaemonProxy is generated from interfaces/com.home.wareloft.daemon.interface.xml:
// one asynchronous method per daemon method (a QDBusPendingReply of the XML's out type),
// one Qt signal per daemon signal, subscribed on the bus while something is connected to it.
#include "wareloftdaemonproxy.h"

#include <QDBusConnection>

#include <memory>

// The package daemon's interface ("com.home.wareloft.daemon", "/wareloft") on `bus`, with
// `timeoutMs` as the reply time-out of its calls (-1: the bus library's own).
//
// Unlike QDBusInterface it does not introspect. Its construction still asks the bus daemon
// once for the service's current owner (a blocking GetNameOwner, answered from the
// connection's cache when something on `bus` already follows a signal of the daemon), so
// create it on the thread that uses it and keep it off the GUI thread where that matters.
// A daemon that is not running yet makes isValid() false; calls are sent all the same and
// start it when the bus can.
std::unique_ptr<WareloftDaemonProxy> makeDaemonProxy(const QDBusConnection &bus, int timeoutMs = -1);
