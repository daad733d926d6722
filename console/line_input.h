// Line input: the keyboard line editor and the read operations on the
// console input.
#pragma once

#include <cstdint>

#include "console/input_buffer.h"
#include "console/types.h"

constexpr int kMaxTokenBytes = 32;

// Reads a new line from the keyboard into the buffer, up to Enter. When input
// ends with keys typed, the line is completed as by Enter. When it ends before
// any key of the line, an empty line completes it if end_is_enter; otherwise no
// value can come any more and the program ends as on the system's break.
void edit_line(bool end_is_enter);

// The three read operations. While an I/O result is pending they do nothing.
std::int32_t read_int();
ShortText read_text(std::uint8_t capacity);
void skip_line();
