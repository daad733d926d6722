// The terminal's settings: saved at start-up, raw mode for the line editor
// (or no echo on a terminal that only shows the window), and the saved
// settings put back on every way out. Every call but tty_setup is
// async-signal-safe, so the signal handlers use them.
#pragma once

#include <cstdint>

enum class TtyUse : std::uint8_t {
  keyboard,  // keys are read from it: raw mode
  display,   // it only shows the window while keys come from elsewhere: no echo
};

// Saves the settings of the terminal on fd and applies the mode its use
// needs. Raw mode: no canonical input, no echo, no CR or NL translation, no
// flow control, no extended input keys; one byte at a time. The interrupt and
// quit keys keep their signals, with NOFLSH so that neither flushes queued
// input or output; the suspend key is switched off. Output post-processing
// stays as the user had it. A display only loses its echo, so that what is
// typed over the window is not shown there. False (and nothing changed) when
// fd is no terminal. Called once.
bool tty_setup(int fd, TtyUse use);

// The terminal's erase key (usually 127); 127 when it has none.
std::uint8_t tty_erase_key();

// Puts the saved settings back for good: the mode is not applied again.
// Harmless to run twice, or when tty_setup found no terminal.
void tty_restore();
// Puts the saved settings back while the process is stopped.
void tty_suspend();
// The mode again after a stop, unless the settings were restored for good.
// Where raw mode turns the user's flow control off, the terminal itself
// starts again output that its flow control stopped (no key could start it
// in raw mode), but not output stopped on purpose (tcflow's TCOOFF).
void tty_resume();

// Flow control can still stop the output just after raw mode has come in:
// the terminal looks at bytes that its full input cannot take yet, and acts
// on a stop byte among them under the settings it had when the look began
// (a paste into a stopped program that is being continued). Called while a
// write waits for the terminal; acts in raw mode, with the program's job in
// the foreground: output stopped that way starts again, the same way as at
// tty_resume, while output stopped on purpose stays stopped. Nothing else
// changes, and no typed byte is taken for flow control meanwhile. From the
// main program only: a handler may run while the user's settings are in force.
void tty_release_flow_stop();
