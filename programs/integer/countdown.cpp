/*
 * Writes the number before recursing, so 3 gives 321, with no separators.
 */
#include "countdown.h"

#include "exercise.h"

void count_down_from(Int16 a) {
  const StackFrame frame(kInt16Arg + kFarCall, 0, {0x0001, 0x0008}, {a});
  write_int(a, 0);
  write_end();
  io_check({0x0001, 0x0024});
  if (a > 1) count_down_from(wrap16(a - 1));
}
