// Writing to standard output and standard error.
#pragma once

#include <time.h>

#include <cstddef>

// Writes all of bytes to fd, retrying interrupted and partial writes and
// waiting for a slow reader (a non-blocking descriptor that is full for the
// moment). When the output is really gone (a closed pipe, a full disk, a
// terminal that hung up, a closed descriptor) the process ends at once as on
// the operating system's break request: the terminal's settings restored, a
// line on standard error that names the cause, exit code 255.
void write_all(int fd, const char* bytes, std::size_t size);

// As write_all, but a failure only stops the writing (for the note on
// standard error, which must not change how the process ends).
void write_if_possible(int fd, const char* bytes, std::size_t size);

// Ends the process on output that can no longer be written, as write_all does.
[[noreturn]] void end_on_failed_output(int cause);

// Writes what fd takes at once of bytes and never waits, also on a
// descriptor that blocks: how many bytes went. When fewer went, errno tells
// why: EAGAIN when fd is full for the moment, anything else when it failed.
// The descriptor's flags, shared with the shell, are as they were on return.
// Async-signal-safe.
std::size_t write_without_blocking(int fd, const char* bytes, std::size_t size);

// Waits until fd can take more bytes (or has failed, which the next write
// then tells). A signal's handler may run meanwhile. Every
// kFlowStopCheckMs of the wait, output that the terminal's flow control
// stopped after raw mode took that control away is started again
// (tty_release_flow_stop): nothing else could start it.
constexpr int kFlowStopCheckMs = 100;
void wait_until_writable(int fd);

// A moment on the monotonic clock that a wait must not pass.
struct WaitDeadline {
  timespec at;
};
// Async-signal-safe.
WaitDeadline deadline_after_ms(int milliseconds);

// How long a write waits for a reader that may have stopped reading: until
// fd has taken nothing for idle_ms, and never past the deadline. A reader
// that goes on reading is waited for as long as it takes bytes, up to the
// deadline, however much is left to write.
struct WritePatience {
  int idle_ms;
  WaitDeadline deadline;
};

// Writes bytes as fd takes them, within the patience: how many went (all of
// them, unless fd failed or the patience ran out). Async-signal-safe.
std::size_t write_patiently(int fd, const char* bytes, std::size_t size,
                            const WritePatience& patience);
