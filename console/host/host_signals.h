// The signals of a running program.
//   SIGINT                   the break key: sets the break flag and wakes a
//                            blocked key read, nothing more
//   SIGTERM, SIGHUP, SIGQUIT the operating system's break request: the farewell
//                            bytes, the terminal's settings restored, exit 255
//   SIGTSTP                  settings restored (and the farewell), then stopped
//   SIGCONT                  raw mode again; the screen is to be drawn anew
//   SIGPIPE                  ignored, so that a failed write ends the program
// The handlers make async-signal-safe calls only and keep errno.
#pragma once

#include <csignal>
#include <cstddef>

// Installs the handlers. The break flag is set by SIGINT; the returned
// descriptor becomes readable when it was.
int install_signal_handlers(volatile std::sig_atomic_t* break_flag);

// Reads away what SIGINT wrote to the wake descriptor.
void drain_wake();

// The bytes written to standard output before the process ends or stops on a
// signal (the pen reset in terminal mode; at most 64 bytes).
void set_signal_farewell(const char* bytes, std::size_t size);

// True once after a SIGCONT: the terminal may show anything now.
bool take_continued();
