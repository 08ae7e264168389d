#pragma once

// The client program from start to end: prepares the environment and the
// toolkit, makes the application object, reads the command line, claims the
// client's bus name and either hands the request to the running client or
// shows the main window, queues the start address, wakes the session
// plug-in and runs the event loop.
//
// Exit codes: the event loop's for a normal run; 0 when another client runs
// and took the request (a background start: at once, handing nothing over);
// 1 when the hand-off failed or there is no session bus (both logged).
namespace ClientStart {

int run(int argc, char **argv);

} // namespace ClientStart
