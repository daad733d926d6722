// The host of a program in the web page: the page's terminal, 80 by 25 and
// speaking UTF-8, is drawn by terminal_screen exactly as a terminal is in
// terminal mode, and the bytes typed there are decoded by key_decoder as
// terminal input is. Both go through the worker's imports (page_imports.h).
#include <cstring>
#include <string_view>

#include "console/host_interface.h"
#include "console/host/key_decoder.h"
#include "console/host/terminal_screen.h"
#include "console/trace_sink.h"
#include "console/web/page_imports.h"
#include "console/window.h"

namespace {

constexpr ScreenSize kPageScreen = {80, 25};
constexpr std::uint8_t kStartAttribute = 0x07;
constexpr std::uint8_t kEraseKey = 127;  // what the page's terminal sends for Backspace
constexpr int kEscapeWaitMs = 50;        // the rest of an escape sequence comes within this
constexpr std::size_t kFarewellMaxBytes = 64;

struct Output {
  bool bell;  // a BEL was put since the last show
  std::uint64_t shown_bytes;  // given to the page's terminal by the shows so far
  char farewell[kFarewellMaxBytes];
  std::size_t farewell_size;
};

struct Input {
  KeyDecoder keys;
  std::uint8_t bytes[256];  // taken from the page and not yet decoded
  std::size_t pos, size;
};

TerminalScreen screen;
char screen_bytes[kScreenUpdateMaxBytes];
Output output;
Input input;

// Tells the page the farewell of an end from outside (its Stop control, as
// a signal ends a process on a terminal) when it has changed since it was
// last told: what follows it starts at the left edge of a row.
void update_farewell() {
  char bytes[kFarewellMaxBytes];
  ByteSink sink{bytes, sizeof bytes, 0};
  screen_farewell(screen, /*to_new_row=*/true, sink);
  if (sink.size == output.farewell_size && std::memcmp(bytes, output.farewell, sink.size) == 0) {
    return;
  }
  std::memcpy(output.farewell, bytes, sink.size);
  output.farewell_size = sink.size;
  page_set_farewell(output.farewell, output.farewell_size);
}

bool decoded_key(Key& key) {
  while (!decoder_take(input.keys, key)) {
    if (input.pos == input.size) return false;
    decoder_byte(input.keys, input.bytes[input.pos++]);
  }
  return true;
}

class WebHost final : public Host {
 public:
  ScreenSize screen_size() override { return kPageScreen; }
  std::uint8_t start_attribute() override { return kStartAttribute; }

  void put(std::uint8_t byte) override {
    if (byte == kBell) output.bell = true;
  }

  void show(const Window& model) override {
    ByteSink sink{screen_bytes, sizeof screen_bytes, 0};
    screen_update(screen, model, output.bell, sink);
    output.bell = false;
    page_write(sink.data, sink.size);
    output.shown_bytes += sink.size;
    trace_output(output.shown_bytes);  // a traced build: where each event's screen ends
    update_farewell();
    trace_report(false);  // a traced build: the page's view of the stack follows
  }

  Key read_key() override {
    for (;;) {
      if (page_break_pending() != 0) return {KeyEvent::interrupted, 0, 0};
      Key key;
      if (decoded_key(key)) return key;
      const bool in_sequence = decoder_waits(input.keys);
      if (!in_sequence) trace_report(true);  // the view shows where the program waits
      const int got = page_read(input.bytes, sizeof input.bytes,
                                in_sequence ? kEscapeWaitMs : kPageWaitForever);
      if (got == kPageReadInterrupted) return {KeyEvent::interrupted, 0, 0};
      if (got == kPageReadTimedOut) {
        decoder_timeout(input.keys);
        continue;
      }
      input.pos = 0;
      input.size = static_cast<std::size_t>(got);
    }
  }

  void discard_typeahead() override {
    input.pos = input.size;
    page_discard();
    decoder_reset(input.keys);
  }

  bool take_break() override { return page_take_break() != 0; }

  // As on a terminal: the farewell, and the message at the cursor. The
  // page's keyboard never ends and its terminal never fails, so no note arises.
  [[noreturn]] void exit(std::uint8_t code, std::string_view message,
                         std::string_view /*note*/) override {
    char farewell[kFarewellMaxBytes];
    ByteSink sink{farewell, sizeof farewell, 0};
    screen_farewell(screen, message.empty(), sink);
    page_write(sink.data, sink.size);
    page_write(message.data(), message.size());
    page_end(code, message.data(), message.size());
  }
};

WebHost host;

}  // namespace

Host& process_host() {
  screen_start(screen, kPageScreen, kPageScreen.rows, kPageScreen.columns, /*utf8=*/true);
  decoder_start(input.keys, kEraseKey, /*utf8=*/true);
  update_farewell();
  return host;
}
