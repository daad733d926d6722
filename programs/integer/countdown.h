// The module countdown: its routine is called from another module, so every
// call pays a 4-byte return link.
#pragma once

#include "console/types.h"

// Writes a, then a - 1 down to 1 when a is greater than 1.
void count_down_from(Int16 a);
