// The three standard descriptors, any of which may be closed when the
// program starts.
#pragma once

// Gives each closed one /dev/null, opened for reading only, so that none of
// the host's own descriptors (the signal pipe) takes its number, and a closed
// one acts as /dev/null would: reading it is the end of input, writing to it
// fails. Called first, before the host opens anything.
void reserve_standard_fds();
