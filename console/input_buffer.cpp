#include "console/input_buffer.h"

LineBuffer line;

void reset_input() {
  line.end = 0;
  line.pos = 0;
}
