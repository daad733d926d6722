// Runs a native exercise program in a pseudo-terminal for another process,
// which types through this one's standard input and reads what the program
// writes on this one's standard output (tests/web compares it with the
// WebAssembly build):
//   pty_relay PROGRAM
// The terminal is 80x25, UTF-8, with its output processing off, so that the
// bytes relayed are exactly those the program wrote. Bytes typed are passed
// on as the terminal takes them, never all at once, so that a long paste
// cannot stall a program that echoes. At the end "exit N" goes to standard
// error, or "timed out".
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "tests/support/pty_session.h"

namespace {

constexpr int kSliceMs = 5;
constexpr std::size_t kMaxHeldBytes = 1 << 16;  // typed and not yet passed on
constexpr double kEndTimeoutSeconds = 60;

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Reads what standard input has within the slice; false once it has ended.
bool read_typed(std::string& held) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  if (poll(&fd, 1, kSliceMs) <= 0) return true;
  char bytes[4096];
  const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n <= 0) return false;
  held.append(bytes, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: pty_relay PROGRAM\n", stderr);
    return 2;
  }
  PtyOptions options;
  options.process_output = false;
  PtySession session(argv[1], options);
  std::string held;
  bool typing = true;
  std::size_t relayed = 0;
  while (!session.output_ended()) {
    if (typing && held.size() < kMaxHeldBytes) typing = read_typed(held);
    held.erase(0, session.send_some(held));
    session.wait_until([&] { return session.received().size() > relayed; }, kSliceMs / 1000.0);
    if (!write_all(STDOUT_FILENO, std::string_view(session.received()).substr(relayed))) return 1;
    relayed = session.received().size();
  }
  const ExitStatus status = session.wait_exit(kEndTimeoutSeconds);
  if (status.timed_out || !status.exited) {
    std::fputs("timed out\n", stderr);
    return 1;
  }
  std::fprintf(stderr, "exit %d\n", status.code);
  return 0;
}
