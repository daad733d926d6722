// The reference for count_up through pipes: reads its input once, then
// writes the bytes count_up writes for 2643 in one write. Plain C calls
// only, as light as such a program can be.
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main() {
  char input[64];
  if (read(STDIN_FILENO, input, sizeof input) < 0) return 1;
  static char out[16384];
  int size = std::snprintf(out, sizeof out, "...do kojeg broja: 2643\r\n");
  for (int n = 1; n <= 2643; ++n) {
    size += std::snprintf(out + size, sizeof out - static_cast<std::size_t>(size), "%d ", n);
  }
  std::memcpy(out + size, "\r\n", 2);
  size += 2;
  return write(STDOUT_FILENO, out, static_cast<std::size_t>(size)) == size ? 0 : 1;
}
