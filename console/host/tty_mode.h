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
// When raw mode turns the user's flow control off, output the terminal has
// stopped is started again: no key could start it in raw mode.
void tty_resume();
