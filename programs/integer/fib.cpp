#include "fib.h"

#include "console/frame.h"

Int16 fib(Int16 n) {
  const StackFrame frame(kInt16Arg + kNearCall, kInt16Result, {0x0002, 0x0008}, {n});
  if (n < 3) return TRACE_RESULT(frame, Int16{1});
  const Int16 older = fib(wrap16(n - 2));
  const StackHold held(kInt16Result);
  return TRACE_RESULT(frame, wrap16(older + fib(wrap16(n - 1))));
}
