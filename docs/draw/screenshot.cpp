// Takes a picture of an exercise program's screen for the documentation:
//   screenshot PROGRAM OUT.svg KEYS...
// Starts PROGRAM in an 80x25 pseudo-terminal and, for each KEYS argument,
// waits until the screen has settled (no output and a still cursor for a
// moment) and then types it. C escapes in KEYS are understood: \r (Enter),
// \n, \t, \e (Escape), \b, \\, \xHH and \NNN (octal). After the last one it
// waits for the screen to settle again, or for the program to end, and
// writes the screen as SVG to OUT.svg.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/pty_session.h"
#include "tests/support/screen_svg.h"

namespace {

static_assert(kScreenDefaultColour == kDefaultColour);

using Clock = std::chrono::steady_clock;

// How long the screen has to stay unchanged to count as settled, and how
// long the program may take to get there.
constexpr auto kQuiet = std::chrono::milliseconds(300);
constexpr double kSettleTimeoutSeconds = 60;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes that KEYS stands for, its escapes replaced.
std::string unescaped(std::string_view keys) {
  std::string bytes;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != '\\') {
      bytes += keys[i];
      continue;
    }
    if (++i == keys.size()) throw std::invalid_argument("a lone \\ at the end of the keys");
    const char c = keys[i];
    switch (c) {
      case 'r': bytes += '\r'; break;
      case 'n': bytes += '\n'; break;
      case 't': bytes += '\t'; break;
      case 'b': bytes += '\b'; break;
      case 'e': bytes += '\x1B'; break;
      case '\\': bytes += '\\'; break;
      case 'x': {
        int value = 0, digits = 0;
        for (; digits < 2 && i + 1 < keys.size() && hex_digit(keys[i + 1]) >= 0; ++digits) {
          value = value * 16 + hex_digit(keys[++i]);
        }
        if (digits == 0) throw std::invalid_argument("\\x without hex digits");
        bytes += static_cast<char>(value);
        break;
      }
      default: {
        if (c < '0' || c > '7') throw std::invalid_argument(std::string("unknown escape \\") + c);
        int value = c - '0';
        for (int digits = 1; digits < 3 && i + 1 < keys.size() && keys[i + 1] >= '0' &&
                             keys[i + 1] <= '7';
             ++digits) {
          value = value * 8 + (keys[++i] - '0');
        }
        if (value > 0xFF) throw std::invalid_argument("octal escape above \\377");
        bytes += static_cast<char>(value);
      }
    }
  }
  return bytes;
}

enum class Settled { kStill, kEnded, kTimedOut };

// Waits until neither the output nor the cursor has changed for kQuiet.
Settled settle(PtySession& session) {
  std::size_t seen = session.received().size();
  CursorPosition cursor = session.cursor();
  auto changed = Clock::now();
  const auto started = changed;
  const bool quiet = session.wait_until(
      [&] {
        if (session.received().size() != seen || !(session.cursor() == cursor)) {
          seen = session.received().size();
          cursor = session.cursor();
          changed = Clock::now();
        }
        return Clock::now() - changed >= kQuiet;
      },
      kSettleTimeoutSeconds);
  if (quiet) return Settled::kStill;
  // wait_until gives up early only when the output has ended.
  const bool early = Clock::now() - started < std::chrono::seconds(static_cast<int>(kSettleTimeoutSeconds));
  return early ? Settled::kEnded : Settled::kTimedOut;
}

// Splits a row's text into its cells: one UTF-8 sequence each, blanks after
// the text up to the full width.
std::vector<std::string> cells_of(const std::string& text, int columns) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
      ++length;
    }
    cells.push_back(text.substr(i, length));
    i += length;
  }
  cells.resize(static_cast<std::size_t>(columns), " ");
  return cells;
}

ScreenPicture picture_of(const PtySession& session, const PtyOptions& size) {
  ScreenPicture picture;
  for (int y = 0; y < size.rows; ++y) {
    const std::vector<std::string> texts = cells_of(session.row(y), size.columns);
    std::vector<ScreenCell>& row = picture.rows.emplace_back();
    for (int x = 0; x < size.columns; ++x) {
      const CellLook look = session.look(x, y);
      row.push_back({texts[static_cast<std::size_t>(x)], look.foreground, look.background});
    }
  }
  const CursorPosition cursor = session.cursor();
  picture.cursor_x = cursor.x;
  picture.cursor_y = cursor.y;
  return picture;
}

std::string describe(const ExitStatus& status) {
  if (status.exited) return "exited with code " + std::to_string(status.code);
  if (status.signal != 0) return "ended by signal " + std::to_string(status.signal);
  return "did not end";
}

int take_screenshot(std::string_view program, const char* out_path,
                    const std::vector<std::string>& keys) {
  if (access(program_path(program).c_str(), X_OK) != 0) {
    std::fprintf(stderr, "screenshot: no program %s\n", program_path(program).c_str());
    return 2;
  }
  const PtyOptions size;
  PtySession session(program, size);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Settled settled = settle(session);
    if (settled != Settled::kStill) {
      std::fprintf(stderr, "screenshot: %s before key argument %zu:\n%s",
                   settled == Settled::kEnded ? "the program ended" : "the screen never settled",
                   i + 1, session.screen().c_str());
      return 1;
    }
    session.send(keys[i]);
  }
  const Settled settled = settle(session);
  if (settled == Settled::kTimedOut) {
    std::fprintf(stderr, "screenshot: the screen never settled:\n%s", session.screen().c_str());
    return 1;
  }
  const std::string ending =
      settled == Settled::kEnded ? describe(session.wait_exit()) : "still running";

  std::ofstream out(out_path, std::ios::binary);
  out << screen_svg(picture_of(session, size));
  out.close();
  if (!out) {
    std::fprintf(stderr, "screenshot: cannot write %s\n", out_path);
    return 1;
  }
  std::fprintf(stderr, "screenshot: %s (%.*s %s)\n", out_path, static_cast<int>(program.size()),
               program.data(), ending.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: screenshot PROGRAM OUT.svg KEYS...\n");
    return 2;
  }
  try {
    std::vector<std::string> keys;
    for (int i = 3; i < argc; ++i) keys.push_back(unescaped(argv[i]));
    return take_screenshot(argv[1], argv[2], keys);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "screenshot: %s\n", error.what());
    return 2;
  }
}
