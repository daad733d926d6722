#include "fib.h"

#include "console/frame.h"

Int16 fib(Int16 n) {
  const StackFrame frame(kInt16Arg + kNearCall, kInt16Result, {0x0002, 0x0008});
  if (n < 3) return 1;
  const Int16 older = fib(wrap16(n - 2));
  const StackHold held(kInt16Result);
  return wrap16(older + fib(wrap16(n - 1)));
}
