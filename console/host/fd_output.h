// Writing to standard output and standard error.
#pragma once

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

// Writes what fd takes at once and never waits: for the signal handlers,
// whose last bytes must not hold up the end when nobody reads the terminal.
// Async-signal-safe.
void write_without_blocking(int fd, const char* bytes, std::size_t size);
