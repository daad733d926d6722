// The terminal session over a scripted key port: which keys come out of the
// bytes and waits a host reports, how long each wait may last, and what a
// screen update brings besides the drawing (the bell, the farewell).
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "console/terminal/terminal_session.h"

namespace {

// One answer of the port: bytes typed, one of the kRead values, or kPressBreak.
using Read = std::variant<std::string, int>;
constexpr int kPressBreak = -100;  // the break key pressed during the wait: woken

class ScriptedPort final : public KeyPort {
 public:
  explicit ScriptedPort(std::vector<Read> reads) : reads_(reads.begin(), reads.end()) {}

  bool break_pending() override { return break_pending_; }

  // After the script, the end of input.
  int read(std::uint8_t* bytes, std::size_t capacity, int timeout_ms) override {
    timeouts.push_back(timeout_ms);
    if (reads_.empty()) return kReadEnded;
    const Read next = reads_.front();
    reads_.pop_front();
    if (const int* status = std::get_if<int>(&next)) {
      if (*status != kPressBreak) return *status;
      break_pending_ = true;
      return kReadWoken;
    }
    const std::string& typed = std::get<std::string>(next);
    const std::size_t count = std::min(typed.size(), capacity);
    std::copy_n(typed.begin(), count, bytes);
    return static_cast<int>(count);
  }

  bool break_pending_ = false;
  std::vector<int> timeouts;  // of every read, in order

 private:
  std::deque<Read> reads_;
};

// The keys read until the end, each as its code or [scan code].
std::string keys_until_end(TerminalSession& session, KeyPort& port) {
  std::string text;
  for (int i = 0; i < 32; ++i) {
    const Key key = session_read_key(session, port);
    if (key.event == KeyEvent::ended) return text + "end";
    if (key.event == KeyEvent::interrupted) {
      text += "interrupted ";
      continue;
    }
    text += key.code != 0 ? std::to_string(key.code) : "[" + std::to_string(key.scan) + "]";
    text += ' ';
  }
  return text + "no end";
}

struct KeysCase {
  const char* what;
  KeySource source;
  std::vector<Read> reads;
  std::string keys;
  std::vector<int> timeouts;
};

class TerminalSessionTest : public testing::Test {
 protected:
  static inline TerminalSession session;  // big: kept out of the stack
  static inline Window model;
  static inline char bytes[kScreenUpdateMaxBytes];

  std::string show() {
    ByteSink sink{bytes, sizeof bytes, 0};
    farewell_changed = session_show(session, model, sink);
    return {sink.data, sink.size};
  }
  std::string farewell() const {
    return {session_farewell(session), session_farewell_size(session)};
  }

  void start_screen() {
    model = {};
    model.right = 79;
    model.bottom = 24;
    model.attr = 0x07;
    for (auto& row : model.cells) std::fill(std::begin(row), std::end(row), Cell{' ', 0x07});
    session_start_screen(session, {80, 25}, 25, 80, /*utf8=*/true);
  }

  bool farewell_changed = false;
};

constexpr int kForever = kWaitForever;
constexpr int kShort = kEscapeWaitMs;

TEST_F(TerminalSessionTest, KeysFromTheReadsOfEitherSource) {
  const std::vector<KeysCase> cases = {
      {"bytes of one read, then the end", KeySource::terminal, {"ab\r"}, "97 98 13 end",
       {kForever, kForever}},
      {"a lone Esc after the short wait", KeySource::terminal, {"\x1b", kReadTimedOut, "x"},
       "27 120 end", {kForever, kShort, kForever, kForever}},
      {"a sequence split across reads", KeySource::terminal, {"\x1b", "[A"}, "[72] end",
       {kForever, kShort, kForever}},
      {"an Esc just before the end", KeySource::terminal, {"\x1b"}, "27 end",
       {kForever, kShort}},
      {"a wait woken by a signal looks again", KeySource::terminal, {kReadWoken, "z"},
       "122 end", {kForever, kForever, kForever}},
      {"piped: LF is Enter, Esc needs no wait", KeySource::pipe, {"a\r\n\x1b", "b\n"},
       "97 13 27 98 13 end", {kForever, kForever, kForever}},
  };
  for (const KeysCase& c : cases) {
    session_start_keys(session, c.source, 127, /*utf8=*/true);
    ScriptedPort port(c.reads);
    EXPECT_EQ(keys_until_end(session, port), c.keys) << c.what;
    EXPECT_EQ(port.timeouts, c.timeouts) << c.what;
  }
}

TEST_F(TerminalSessionTest, TheEndIsStickyAndTheBreakKeyComesFirst) {
  session_start_keys(session, KeySource::terminal, 127, true);
  ScriptedPort port({"abc"});
  EXPECT_EQ(session_read_key(session, port).code, 'a');
  port.break_pending_ = true;  // before the keys already taken
  EXPECT_EQ(session_read_key(session, port).event, KeyEvent::interrupted);
  port.break_pending_ = false;
  EXPECT_EQ(keys_until_end(session, port), "98 99 end");
  const std::size_t reads = port.timeouts.size();
  EXPECT_EQ(session_read_key(session, port).event, KeyEvent::ended);
  EXPECT_EQ(port.timeouts.size(), reads) << "the port is not asked again after its end";
}

TEST_F(TerminalSessionTest, DiscardDropsTheBytesTakenAndAnOpenSequence) {
  session_start_keys(session, KeySource::terminal, 127, true);
  ScriptedPort port({"\x1b[", kPressBreak, "Bc"});
  EXPECT_EQ(session_read_key(session, port).event, KeyEvent::interrupted);
  port.break_pending_ = false;
  session_discard(session);
  // "B" alone is the letter, no longer the end of a cursor key.
  EXPECT_EQ(keys_until_end(session, port), "66 99 end");
}

TEST_F(TerminalSessionTest, ABellRingsAtTheEndOfTheNextUpdateOnly) {
  start_screen();
  show();
  session_put(session, 'x');
  session_put(session, kBell);
  EXPECT_EQ(show().back(), '\a');
  EXPECT_EQ(show().find('\a'), std::string::npos);
}

TEST_F(TerminalSessionTest, TheFarewellFollowsTheCursorAndIsReportedWhenItChanges) {
  start_screen();
  EXPECT_EQ(farewell(), "\x1b[0m");
  show();
  EXPECT_FALSE(farewell_changed);
  model.cells[0][0] = {'x', 0x07};
  model.x = 1;
  show();
  EXPECT_TRUE(farewell_changed);
  EXPECT_EQ(farewell(), "\x1b[0m\r\n");  // what follows starts at the left edge
  model.cells[0][1] = {'y', 0x07};
  model.x = 2;
  show();
  EXPECT_FALSE(farewell_changed);
}

TEST_F(TerminalSessionTest, TheLongestFarewellFits) {
  start_screen();
  session.screen.region_known = false;  // as after a resize: the region is reset too
  session.screen.cursor_x = 5;
  char room[64];
  ByteSink sink{room, sizeof room, 0};
  screen_farewell(session.screen, true, sink);
  EXPECT_LE(sink.size, kScreenFarewellMaxBytes);
}

}  // namespace
