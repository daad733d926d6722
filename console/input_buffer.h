// The console input's buffer: the last line the editor delivered, its line
// end included, and how far the reads have taken it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

constexpr int kMaxLineChars = 126;

// Empties the buffer (start-up).
void reset_input();

// --- The reads' side ---

// The line last delivered, its CR LF included (empty before the first).
std::span<const std::uint8_t> input_line();
// How far the reads have taken it: 0 to input_line().size().
std::size_t input_read_position();
// The bytes of the line not yet read.
std::span<const std::uint8_t> unread_input();
// Moves the read position on by count, at most unread_input().size().
void consume_input(std::size_t count);

// --- The line editor's side ---

// A new line is typed over the last one, byte by byte: the last line's bytes
// beyond those typed so far are the template the editor recalls from.
// index: 0 to kMaxLineChars - 1.
std::uint8_t line_byte(int index);
void store_line_byte(int index, std::uint8_t byte);
// The length bytes typed are the new line: CR LF after them, read from its start.
void deliver_line(int length);
