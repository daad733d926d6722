// Writing to standard output and standard error.
#pragma once

#include <cstddef>

// Writes all of bytes to fd, retrying interrupted and partial writes. When a
// write fails (a closed pipe, a full disk, a terminal gone) the process ends
// at once as on the operating system's break request: the terminal's settings
// restored, exit code 255.
void write_all(int fd, const char* bytes, std::size_t size);

// As write_all, but a failure only stops the writing (for the note on
// standard error, which must not change how the process ends).
void write_if_possible(int fd, const char* bytes, std::size_t size);
