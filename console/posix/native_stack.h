// Where a program's main() runs. Every executable that links the POSIX host
// is linked with --wrap=main, so the C run-time enters __wrap_main first.
// When the process's stack limit leaves room for the deepest recursion the
// stack budget allows, main() runs as usual on the process's own stack; else
// on a thread whose stack has that room. So no stack limit a shell sets can
// change a program's result; the program itself reads as before.
#pragma once

#include <cstddef>

// The native stack that the deepest recursion within the stack budget fits
// in, with a wide margin: it takes under 8 native bytes for each byte of the
// budget in an optimised build, under 32 with the sanitizers.
inline constexpr std::size_t kNativeStackBytes = std::size_t{8} << 20;

// The names the linker gives under --wrap=main.
extern "C" {
// The program's own main().
int __real_main(int argc, char** argv, char** envp);
// What the C run-time calls in its place.
int __wrap_main(int argc, char** argv, char** envp);
}
