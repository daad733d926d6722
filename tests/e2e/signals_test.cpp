// The break key, the quit key and the signals sent from outside, in a
// pseudo-terminal: how each way out looks on the screen, its exit code, and
// that the terminal's settings come back as they were.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "console/posix/host_signals.h"
#include "tests/support/process.h"
#include "tests/support/pty_checks.h"
#include "tests/support/pty_session.h"

namespace {

constexpr const char* kCountPrompt = "...do kojeg broja:";
constexpr double kPromptly = 1.0;  // seconds: an end that waits for nothing

// count_up writing its numbers to a terminal whose output has stopped: it
// waits in a write that nothing will ever take.
void block_in_output(PtySession& session) {
  ASSERT_TRUE(session.wait_for_row(0, kCountPrompt));
  session.stop_output();
  session.send("2643\r");
  ASSERT_TRUE(session.wait_until([&] { return waits_in_write(session.pid()); }));
}

void expect_gone_promptly(PtySession& session) {
  const ExitStatus status = session.wait_exit(kPromptly);
  EXPECT_FALSE(status.timed_out);
  EXPECT_TRUE(status.exited && status.code == 255) << "code " << status.code << ", signal "
                                                   << status.signal;
  expect_settings_restored(session);
}

TEST(Signals, BreakKeyDuringTheFinalWait) {
  PtySession session("count_up");
  ASSERT_TRUE(session.wait_for_row(0, kCountPrompt));
  session.send("5\r");
  ASSERT_TRUE(session.wait_for_row(1, "1 2 3 4 5"));
  session.send("ab");
  ASSERT_TRUE(session.wait_for_row(1, "1 2 3 4 5 ab"));
  session.send("\x03");
  expect_exit(session, 255);
  EXPECT_EQ(session.row(1), "1 2 3 4 5 ab^C");
  EXPECT_EQ(session.row(2), "");
  EXPECT_EQ(session.cursor(), (CursorPosition{0, 2}));
}

// The quit key and the system's break signals end the program at once, also
// in the middle of a computation that writes nothing: exit 255, no "^C", the
// screen as it was.
TEST(Signals, SystemBreakEndsAtOnce) {
  struct Case {
    const char* program;
    const char* typed;
    const char* row0;        // the prompt and the typed value
    CursorPosition waiting;  // where the cursor stands when the break comes
    int signal_number;       // 0: the quit key, typed
  };
  constexpr const char* kQuitKey = "\x1c";
  for (const Case& c : {
           Case{"fib_term", "60\r", "...koji clan: 60", {0, 1}, 0},  // computing fib(60)
           Case{"count_up", "12", "...do kojeg broja: 12", {21, 0}, SIGTERM},
           Case{"count_up", "12", "...do kojeg broja: 12", {21, 0}, SIGHUP},
           Case{"count_up", "12", "...do kojeg broja: 12", {21, 0}, SIGQUIT},
       }) {
    SCOPED_TRACE(std::string(c.program) + ", signal " + std::to_string(c.signal_number));
    PtySession session(c.program);
    ASSERT_TRUE(session.wait_until([&] { return !session.row(0).empty(); }));  // the prompt
    session.send(c.typed);
    ASSERT_TRUE(session.wait_until(
        [&] { return session.row(0) == c.row0 && session.cursor() == c.waiting; }))
        << session.screen();
    if (c.signal_number == 0) {
      session.send(kQuitKey);
    } else {
      session.send_signal(c.signal_number);
    }
    expect_exit(session, 255);
    EXPECT_EQ(session.row(0), c.row0);
    EXPECT_EQ(session.row(1), "");
    EXPECT_EQ(session.cursor(), (CursorPosition{0, 1})) << "the shell's prompt starts a row";
  }
}

// A signal that comes while the end writes its note (to a standard error
// that takes nothing) ends it with one line end before the shell's prompt.
TEST(Signals, SystemBreakDuringTheEndAddsNoSecondFarewell) {
  PtyOptions options;
  options.closed_fds = kClosedInput;
  options.error_blocked = true;
  PtySession session("count_up", options);
  ASSERT_TRUE(session.wait_until([&] {
    return session.cursor() == CursorPosition{0, 1} && waits_in_write(session.pid());
  })) << session.screen();
  session.send_signal(SIGTERM);
  expect_exit(session, 255);
  EXPECT_EQ(session.row(0), kCountPrompt);
  EXPECT_EQ(session.cursor(), (CursorPosition{0, 1})) << session.screen();
}

TEST(Signals, SystemBreakSignalsEndWhenTheTerminalTakesNothing) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal_number);
    PtySession session("count_up");
    block_in_output(session);
    session.send_signal(signal_number);
    expect_gone_promptly(session);
  }
}

constexpr char kCancel = '\x18';  // CAN: ends whatever sequence is in progress

// Where the bytes a terminal read stop being whole: an ESC that starts no
// whole sequence of those the programs send (ESC [ parameters final byte,
// ESC 7, ESC 8), or a UTF-8 character cut short; npos when all are whole. A
// sequence or character that a CAN cuts short is cancelled, not cut: the
// terminal drops it and reads on from the CAN as from the start of a sequence.
std::size_t first_cut(const std::string& bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  for (std::size_t i = 0; i < bytes.size();) {
    if (at(i) == 0x1b) {
      if (i + 1 == bytes.size()) return i;
      if (bytes[i + 1] == kCancel) {
        i += 1;
        continue;
      }
      if (bytes[i + 1] == '7' || bytes[i + 1] == '8') {
        i += 2;
        continue;
      }
      if (bytes[i + 1] != '[') return i;
      std::size_t end = i + 2;
      while (end < bytes.size() && at(end) >= 0x30 && at(end) <= 0x3f) ++end;
      if (end < bytes.size() && bytes[end] == kCancel) {
        i = end;
        continue;
      }
      if (end == bytes.size() || at(end) < 0x40 || at(end) > 0x7e) return i;
      i = end + 1;
    } else if (at(i) >= 0xc0) {
      const std::size_t size = at(i) >= 0xf0 ? 4 : at(i) >= 0xe0 ? 3 : 2;
      std::size_t k = 1;
      while (k < size && i + k < bytes.size() && (at(i + k) & 0xc0) == 0x80) ++k;
      if (k < size && (i + k == bytes.size() || bytes[i + k] != kCancel)) return i;
      i += k;
    } else {
      ++i;
    }
  }
  return std::string::npos;
}

// Waits for the condition without reading the terminal's output.
bool wait_without_reading(const std::function<bool()>& condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// What a program that ended on a signal left on its terminal: no sequence
// cut short, and after the pen reset (and the scroll region's) only plain
// text and line ends, leaving the cursor at the start of a row, so that the
// shell's prompt shows as it is.
void expect_left_for_the_shell(PtySession& session) {
  constexpr const char* kShellPrompt = "ok$ ";  // fits in the narrowest terminal
  constexpr std::string_view kPenReset = "\x1b[0m";
  constexpr std::string_view kRegionReset = "\x1b" "7" "\x1b[r" "\x1b" "8";
  const std::string& bytes = session.received();
  const std::size_t cut = first_cut(bytes);
  ASSERT_EQ(cut, std::string::npos)
      << "cut at byte " << cut << " of " << bytes.size() << ": "
      << testing::PrintToString(bytes.substr(cut, 16));
  std::size_t last = bytes.rfind(kPenReset);
  ASSERT_NE(last, std::string::npos);
  last += kPenReset.size();
  if (bytes.compare(last, kRegionReset.size(), kRegionReset) == 0) last += kRegionReset.size();
  EXPECT_EQ(bytes.find('\x1b', last), std::string::npos)
      << "after the last pen reset: " << testing::PrintToString(bytes.substr(last, 200));
  ASSERT_EQ(session.cursor().x, 0) << session.screen();
  const int row = session.cursor().y;
  session.write_elsewhere(kShellPrompt);
  EXPECT_TRUE(session.row(row).starts_with("ok$")) << session.screen();
  const CellLook look = session.look(0, row);
  EXPECT_TRUE(look.foreground == kDefaultColour && look.background == kDefaultColour &&
              !look.blink)
      << "the shell's text in the default pen";
}

// Whether the program has ended (the leader may not have reaped it yet).
bool has_ended(pid_t pid) {
  const char state = process_state(pid);
  return state == 'Z' || state == '?';
}

struct Size {
  int columns, rows;
};
PtyOptions of_size(Size size) {
  PtyOptions options;
  options.columns = size.columns;
  options.rows = size.rows;
  return options;
}

// count_up answered, then writing into a terminal that has stopped reading.
void start_blocked_count(PtySession& session, const char* answer) {
  // The prompt's last character drawn: a narrow view shows only its end.
  ASSERT_TRUE(session.wait_until([&] { return session.received().find(':') != std::string::npos; }));
  session.send(answer);
  ASSERT_TRUE(wait_without_reading([&] { return waits_in_write(session.pid()); }, 10));
}

// The sizes at which the bytes a terminal that stays stopped had taken once
// ended inside a sequence.
constexpr Size kCutSizes[] = {{20, 5}, {80, 25}, {40, 12}, {300, 255}, {13, 7}};

// The terminal stops reading while count_up writes and the signal (or the
// quit key) comes while the program waits for it to read on, at its wait for
// Enter (2643) or in its end by the run-time error (3000). The terminal reads
// again at once, and gets all that was held; or only after the program has
// ended, when what it had taken may end anywhere. Either way it is left for
// the shell. The sizes are those at which the bytes taken once ended inside
// a sequence with that reader.
TEST(Signals, SystemBreakWhileTheTerminalTakesNothingLeavesNoSequenceCut) {
  struct Reader {
    bool after_the_end;
    std::vector<Size> sizes;
  };
  constexpr int kQuitKey = 0;
  for (const Reader& reader :
       {Reader{false, {{80, 25}, {5, 20}, {255, 300}, {7, 13}}},
        Reader{true, std::vector<Size>(std::begin(kCutSizes), std::end(kCutSizes))}}) {
    for (const Size size : reader.sizes) {
      for (const char* answer : {"2643\r", "3000\r"}) {
        for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT, kQuitKey}) {
          SCOPED_TRACE(std::string(reader.after_the_end ? "read after the end, " : "read at once, ") +
                       std::to_string(size.columns) + " by " + std::to_string(size.rows) + ", " +
                       answer + " signal " + std::to_string(signal_number));
          PtySession session("count_up", of_size(size));
          ASSERT_NO_FATAL_FAILURE(start_blocked_count(session, answer));
          if (signal_number == kQuitKey) {
            session.send("\x1c");
          } else {
            session.send_signal(signal_number);
          }
          if (reader.after_the_end) {
            ASSERT_TRUE(wait_without_reading([&] { return has_ended(session.pid()); }, 10));
          }
          expect_gone_promptly(session);
          expect_left_for_the_shell(session);
          if (!reader.after_the_end) {
            EXPECT_EQ(session.received().find(kCancel), std::string::npos)
                << "a terminal that reads again gets all that was held";
          }
        }
      }
    }
  }
}

// A terminal that reads again, but slowly: what there is every kPauseMs,
// each pause shorter than the wait for a terminal that has stopped reading,
// all of them together several times as long (a wait bounded that short in
// all once cut this output inside a sequence). The program writes what it
// holds while the terminal takes it and ends between two sequences.
TEST(Signals, SystemBreakWhileTheTerminalReadsSlowlyWritesAllItHolds) {
  constexpr int kPauseMs = 100;
  constexpr int kMostReads = 100;
  PtySession session("count_up");
  ASSERT_NO_FATAL_FAILURE(start_blocked_count(session, "3000\r"));
  session.send_signal(SIGTERM);
  int reads_with_bytes = 0;
  for (int reads = 0; reads < kMostReads && !session.output_ended(); ++reads) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
    const std::size_t before = session.received().size();
    session.read_what_is_there();
    if (session.received().size() > before) ++reads_with_bytes;
  }
  expect_exit(session, 255);
  ASSERT_GE(reads_with_bytes * kPauseMs, 3 * kFarewellIdleMs) << "what was held took few reads";
  expect_left_for_the_shell(session);
  EXPECT_EQ(session.received().find(kCancel), std::string::npos) << "nothing held was dropped";
}

// A stop while the terminal stays stopped: once the program has stopped, the
// terminal reads again and is left for the shell. After the continue the
// program goes on with whole sequences, the screen drawn anew (2643, up to
// its wait for Enter), or its end's message whole (3000, the run-time error).
TEST(Signals, StopWhileTheTerminalStaysStoppedLeavesItForTheShell) {
  constexpr std::string_view kMessage = "Runtime error 202 at 0000:0040.";
  for (const Size size : kCutSizes) {
    for (const bool ends_in_error : {false, true}) {
      SCOPED_TRACE(std::to_string(size.columns) + " by " + std::to_string(size.rows) +
                   (ends_in_error ? ", 3000" : ", 2643"));
      PtySession session("count_up", of_size(size));
      ASSERT_NO_FATAL_FAILURE(start_blocked_count(session, ends_in_error ? "3000\r" : "2643\r"));
      session.send_signal(SIGTSTP);
      ASSERT_TRUE(wait_without_reading([&] { return process_state(session.pid()) == 'T'; }, 10));
      // What the program wrote before it stopped, up to the line end that ends its farewell.
      session.wait_until([&] { return session.received().ends_with('\n'); }, kPromptly);
      ASSERT_NO_FATAL_FAILURE(expect_left_for_the_shell(session));
      const std::size_t stopped_at = session.received().size();
      session.send_signal(SIGCONT);
      if (ends_in_error) {
        expect_exit(session, 202);
        EXPECT_NE(session.received().find(kMessage, stopped_at), std::string::npos)
            << testing::PrintToString(session.received().substr(stopped_at));
      } else {
        ASSERT_TRUE(session.wait_until([&] { return session.screen().find("ok$") == std::string::npos; }))
            << session.screen();
        session.send("\r");
        expect_exit(session, 0);
      }
      ASSERT_GT(session.received().size(), stopped_at);
      EXPECT_EQ(session.received()[stopped_at], '\x1b') << "goes on from a whole sequence";
      expect_left_for_the_shell(session);
    }
  }
}

TEST(Signals, StopWhenTheTerminalTakesNothing) {
  PtySession session("count_up");
  block_in_output(session);
  session.send_signal(SIGTSTP);
  ASSERT_TRUE(session.wait_stopped(kPromptly));
  expect_settings_restored(session);
  session.send_signal(SIGCONT);
  ASSERT_TRUE(session.wait_until([&] { return (session.settings_now().c_lflag & ICANON) == 0; }));
  session.send_signal(SIGTERM);
  expect_gone_promptly(session);
}

TEST(Signals, StopAndContinueFromOutside) {
  PtySession session("count_up");
  ASSERT_TRUE(session.wait_for_row(0, kCountPrompt));
  session.send("1");
  ASSERT_TRUE(session.wait_for_row(0, "...do kojeg broja: 1"));
  session.send_signal(SIGTSTP);
  ASSERT_TRUE(session.wait_stopped());
  expect_settings_restored(session);
  session.write_elsewhere("\x1b[2J\x1b[Hshell$ fg");  // the shell used the screen meanwhile
  session.send_signal(SIGCONT);
  // Drawn whole again at once, not at the next key.
  ASSERT_TRUE(session.wait_until([&] {
    return session.row(0) == "...do kojeg broja: 1" && session.cursor() == CursorPosition{20, 0} &&
           (session.settings_now().c_lflag & ICANON) == 0;
  })) << session.screen();
  session.send("2");
  ASSERT_TRUE(session.wait_for_row(0, "...do kojeg broja: 12")) << session.screen();
  session.send("\r");
  ASSERT_TRUE(session.wait_for_row(1, "1 2 3 4 5 6 7 8 9 10 11 12")) << session.screen();
  session.send("\r");
  expect_exit(session, 0);
}

TEST(Signals, BreakKeyDuringOutputStopsAfterTheStatement) {
  PtySession session("count_up");
  ASSERT_TRUE(session.wait_for_row(0, kCountPrompt));
  session.send("2600\r");
  ASSERT_TRUE(session.wait_until([&] { return session.row(1).starts_with("1 2 3"); }));
  session.send("\x03");
  expect_exit(session, 255);
  // "^C" follows a whole statement, a number and its blank, and a line end follows it.
  const CursorPosition at = session.cursor();
  ASSERT_GE(at.y, 2);
  EXPECT_EQ(at.x, 0);
  std::string shown;
  for (int y = 1; y < at.y; ++y) {
    std::string row = session.row(y);
    if (y + 1 < at.y) row.resize(80, ' ');
    shown += row;
  }
  ASSERT_TRUE(shown.ends_with(" ^C")) << session.screen();
  const std::size_t number_start = shown.find_last_of(' ', shown.size() - 5) + 1;
  EXPECT_NE(std::stoi(shown.substr(number_start)), 0) << session.screen();
}

}  // namespace
