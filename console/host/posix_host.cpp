/*
 * Defines posix_host as an immediate abort, so it never returns.
 */
#include "console/host/posix_host.h"

#include <cstdlib>

Host& posix_host() { std::abort(); }
