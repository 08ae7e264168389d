#pragma once

class WareLoftMainwindow;

// WARELOFT_STARTUP_MARKS: prints "Startup mark: <stage> <ms> rss-kib <KiB>"
// lines, in ms since begin(), for tools/measure-startup. Without the
// variable every call is a no-op. With WARELOFT_EXEC_US as well (the moment
// of the program's exec, in microseconds since the epoch) begin() prints
// "Startup exec-to-main: <ms>", the loader's and the static initialisers'
// time.
namespace StartupMarks {

// Starts the clock; the first call of the program.
void begin();
bool enabled();
void mark(const char *stage);
// Marks the window's first expose ("window-exposed"), the first time the
// navigation shows ("navigation-shown") and, when the first page the router
// shows is the home page, the end of the first frame that paints its part in
// view with every picture there ("home-painted"): it follows the last of
// those pictures. A picture of that part that never comes leaves it out.
void watch(WareLoftMainwindow &window);

} // namespace StartupMarks
