// The signals of a running program.
//   SIGINT                   the break key: sets the break flag, which this
//                            file owns, and wakes a blocked key read
//   SIGTERM, SIGHUP, SIGQUIT the operating system's break request: the terminal's
//                            settings restored, the farewell bytes, exit 255
//   SIGTSTP                  settings restored, the farewell bytes, then stopped
//   SIGCONT                  raw mode again; the screen is to be drawn anew
//   SIGWINCH                 the terminal's size changed: the screen is to be drawn anew
//   (a blocked key read wakes for SIGINT, SIGCONT and SIGWINCH; the ending
//   signals write the held output before the farewell)
//   SIGPIPE                  ignored, so that a failed write ends the program
// The handlers make async-signal-safe calls only and keep errno. What is
// held and the farewell go out as far as the terminal takes them: a terminal
// that takes nothing for kFarewellIdleMs has stopped reading and holds up an
// end or a stop no longer than that; one that reads again within it is
// waited for while it reads (never past kFarewellMostMs in all) and so is
// left between two sequences, its pen reset, however much was held. Where a
// terminal gave up that way, what it took may end inside a sequence: the
// bytes it has not read yet are discarded, as its own break would, and the
// cut farewell follows (set_signal_cut_farewell), which it then takes at
// once. A stop also drops what is still held, since the screen is drawn anew
// after the continue (see held_drop_unsent).
#pragma once

#include <cstddef>

// Installs the handlers. The returned descriptor becomes readable when SIGINT
// set the break flag, or SIGCONT or SIGWINCH asked for the screen anew.
int install_signal_handlers();

// Whether the break key was pressed and not yet taken.
bool break_key_pending();
// True once for a press of the break key: clears the flag.
bool take_break_key();

// Reads away what SIGINT wrote to the wake descriptor.
void drain_wake();

// The bytes written to standard output before the process ends or stops on a
// signal (the pen reset in terminal mode), none when size is 0; more than
// kFarewellMaxBytes are cut.
constexpr std::size_t kFarewellMaxBytes = 64;
constexpr int kFarewellIdleMs = 200;
constexpr int kFarewellMostMs = 2000;
void set_signal_farewell(const char* bytes, std::size_t size);
// The bytes written after the output was cut short, on a terminal only (the
// host's terminal mode): through a pipe or to a file nothing is cut and
// nothing may be discarded, so without them nothing is. At most
// kFarewellMaxBytes; set once, before a handler can run.
void set_signal_cut_farewell(const char* bytes, std::size_t size);

// True once after a SIGCONT: the terminal may show anything now.
bool take_continued();
// True once after a SIGWINCH: the terminal's size may have changed.
bool take_resized();
