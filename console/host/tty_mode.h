// The terminal's settings on standard input: saved at start-up, raw mode for
// the line editor, and the saved settings put back on every way out. Every
// call but tty_setup is async-signal-safe, so the signal handlers use them.
#pragma once

#include <cstdint>

// Saves the settings of the terminal on fd and switches it to raw mode: no
// canonical input, no echo, no CR or NL translation, no flow control, no
// extended input keys; one byte at a time. The interrupt and quit keys keep
// their signals, with NOFLSH so that neither flushes queued input or output;
// the suspend key is switched off. Output post-processing stays as the user
// had it. False (and nothing changed) when fd is no terminal.
bool tty_setup(int fd);

// The terminal's erase key (usually 127); 127 when it has none.
std::uint8_t tty_erase_key();

// Puts the saved settings back for good: raw mode is not applied again.
// Harmless to run twice, or when tty_setup found no terminal.
void tty_restore();
// Puts the saved settings back while the process is stopped.
void tty_suspend();
// Raw mode again after a stop, unless the settings were restored for good.
void tty_resume();
