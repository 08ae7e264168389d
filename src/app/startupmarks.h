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
// Marks the window's first expose ("window-exposed") and the first time the
// navigation shows ("navigation-shown").
void watch(WareLoftMainwindow &window);

} // namespace StartupMarks
