// Writes the numbers from a start value down to 1; the recursion lies in the
// module countdown.
#include "countdown.h"
#include "exercise.h"

namespace {

Int16 start;

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, 0, {0x0000, 0x0010});
  clear_screen();
  start = ask_int("...do: ", {0x0000, 0x0028}, {0x0000, 0x0044});
  count_down_from(start);
  wait_for_enter({0x0000, 0x0056});
  end_program(0);
}
