// What has reached the screen and is not yet written to standard output.
// The bytes of each flush are built into the buffer and committed whole;
// committed bytes go out in one write when the host must (held_send: before
// a wait for a key, at every end, when the buffer is full) and, by a timer,
// within kHoldMilliseconds of the oldest unsent byte, even while the program
// computes without a flush. A write carries whole flushes, never part of one.
//
// Standard output may take only part of a write, ending inside a sequence.
// Every write is therefore made without blocking and its count taken with
// every signal kept off: the count of bytes sent is always exactly what
// standard output has taken, so a signal's handler that writes goes on from
// the very next byte, and nothing is missed or written twice (but where a
// stop cut the terminal's output short: held_drop_unsent). The timer's
// handler and the handlers of the ending and stopping signals send through
// held_send_from_signal and held_send_patiently: async-signal-safe.
#pragma once

#include <cstddef>

#include "console/posix/fd_output.h"

constexpr int kHoldMilliseconds = 4;
constexpr std::size_t kHeldBytes = std::size_t{1024} * 1024;

// The flush under way: where its next bytes go, and the room left there.
char* held_tail();
std::size_t held_room();
// Adds one byte to the flush under way, making room first when it must.
void held_put(char byte);
// The flush under way, and the size more bytes written at held_tail(), is whole.
void held_commit(std::size_t size);
// As held_commit, for the end's last flush (the farewell and the message),
// which held_drop_unsent keeps.
void held_commit_end(std::size_t size);
// Writes what is committed now when the flush under way has less than room
// free (room at most kHeldBytes / 2).
void held_make_room(std::size_t room);

// Writes every committed byte now, waiting for standard output as long as it
// takes (a failed write ends the process, as fd_output says).
void held_send();
// Async-signal-safe: writes what standard output takes at once of the
// committed bytes.
void held_send_from_signal();
// Async-signal-safe: writes the committed bytes as standard output takes
// them within the patience; true when every one went.
bool held_send_patiently(const WritePatience& patience);
// Async-signal-safe, for a stop that cut the terminal's output short (and
// wrote the cut farewell): the committed bytes not yet written are dropped,
// since the first of them may go on inside the sequence that the cut
// farewell cancelled, and the screen is drawn anew after the continue. The end's last flush, once
// committed, is written whole after the continue instead, even where the
// terminal took part of it: it holds only the farewell and the message, and
// nothing draws the screen again before the end.
void held_drop_unsent();
