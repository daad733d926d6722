// The reference for count_up through pipes: reads its input once, then
// writes the bytes count_up writes for 2643 in one write.
#include <unistd.h>

#include <cstdio>
#include <string>

int main() {
  char input[64];
  if (read(STDIN_FILENO, input, sizeof input) < 0) return 1;
  std::string out = "...do kojeg broja: 2643\r\n";
  char number[8];
  for (int n = 1; n <= 2643; ++n) {
    const int size = std::snprintf(number, sizeof number, "%d ", n);
    out.append(number, static_cast<std::size_t>(size));
  }
  out += "\r\n";
  return write(STDOUT_FILENO, out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0 : 1;
}
