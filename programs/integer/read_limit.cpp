// Only asks for a number and waits for one more Enter.
#include "exercise.h"

namespace {

Int16 limit;  // read, never used

}  // namespace

int main() {
  start_program();
  const StackFrame frame(kFrameLink, 0, {0x0000, 0x0010});
  clear_screen();
  limit = ask_int("do kojeg broja: ", {0x0000, 0x0028}, {0x0000, 0x0044});
  wait_for_enter({0x0000, 0x0056});
  end_program(0);
}
