// The host of a real process: the terminal or pipes on standard input and
// output, the terminal's settings, and the signals.
//
// Standard output chooses how the screen is shown, once at start-up:
//   terminal mode    the terminal shows the window model after every show(),
//                    drawn by terminal_screen with one write each time
//   transcript mode  (a pipe or a file) every byte that passes the character
//                    output, in order, with one write per show(); no escape
//                    sequences, nothing for clearing, colours or scrolling
// Standard input chooses how keys are read:
//   terminal input   raw mode, keys decoded by key_decoder
//   piped input      every byte a key code (see PipedDecoder)
#pragma once

#include "console/host/host.h"

// Chooses the modes, saves the terminal's settings and switches to raw mode,
// and installs the signal handlers. Called once, by start_program.
Host& posix_host();
