// The host of a real process: the terminal or pipes on standard input and
// output, the terminal's settings, and the signals.
#pragma once

#include "console/host/host.h"

// Chooses terminal or transcript mode from standard output and terminal or
// piped input from standard input, saves the terminal's settings and installs
// the signal handlers. Called once, by start_program.
Host& posix_host();
