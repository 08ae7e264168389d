#pragma once

class RouteTable;
class StoreServer;

// The routes under "/_control/" through which tests read the recorded requests and
// set faults (README.md lists them).
namespace ControlRoutes {

void install(RouteTable &routes, StoreServer &server);

} // namespace ControlRoutes
