// The host of a program in the web page: the page's terminal, 80 by 25 and
// speaking UTF-8, is drawn by the terminal session exactly as a terminal is
// in terminal mode, and the bytes typed there are decoded as terminal input
// is. Both go through the worker's imports (page_imports.h).
#include <string_view>

#include "console/host_interface.h"
#include "console/terminal/terminal_session.h"
#include "console/trace/trace_sink.h"
#include "console/web/page_imports.h"
#include "console/window.h"

namespace {

constexpr std::uint8_t kPageColumns = 80;  // the page's terminal, web/shared/runtime_constants.js
constexpr std::uint8_t kPageRows = 25;
constexpr ScreenSize kPageScreen = {kPageColumns, kPageRows};
constexpr std::uint8_t kStartAttribute = 0x07;
constexpr std::uint8_t kEraseKey = 127;  // what the page's terminal sends for Backspace

static_assert(kPageReadTimedOut == kReadTimedOut && kPageReadInterrupted == kReadWoken &&
                  kPageWaitForever == kWaitForever,
              "page_read speaks the key port's values");

TerminalSession session;
char screen_bytes[kScreenUpdateMaxBytes];

// The farewell of an end from outside (the page's Stop control, as a signal
// ends a process on a terminal): what follows it starts at the left edge of a row.
void pass_farewell_on() {
  page_set_farewell(session_farewell(session), session_farewell_size(session));
}

// The bytes typed in the page's terminal, taken through the worker. The
// keyboard never ends; a read is cut short only while the break key is pending.
class PageKeys final : public KeyPort {
 public:
  bool break_pending() override { return page_break_pending() != 0; }

  int read(std::uint8_t* bytes, std::size_t capacity, int timeout_ms) override {
    if (timeout_ms == kWaitForever) trace_report(true);  // the view shows where the program waits
    return page_read(bytes, capacity, timeout_ms);
  }
};

PageKeys keyboard;

class WebHost final : public Host {
 public:
  ScreenSize screen_size() override { return kPageScreen; }
  std::uint8_t start_attribute() override { return kStartAttribute; }

  void put(std::uint8_t byte) override { session_put(session, byte); }

  void show(const Window& model) override {
    ByteSink sink{screen_bytes, sizeof screen_bytes, 0};
    const bool farewell_changed = session_show(session, model, sink);
    page_write(sink.data, sink.size);
    trace_shown(sink.size);
    trace_output();  // a traced build: where each event's screen ends
    if (farewell_changed) pass_farewell_on();
    trace_report(false);  // a traced build: the page's view of the stack follows
  }

  Key read_key() override { return session_read_key(session, keyboard); }

  void discard_typeahead() override {
    session_discard(session);
    page_discard();
  }

  bool take_break() override { return page_take_break() != 0; }

  // As on a terminal: the farewell, and the message at the cursor. The
  // page's keyboard never ends and its terminal never fails, so no note arises.
  [[noreturn]] void exit(std::uint8_t code, std::string_view message,
                         std::string_view /*note*/) override {
    char farewell[kScreenFarewellMaxBytes];
    ByteSink sink{farewell, sizeof farewell, 0};
    screen_farewell(session.screen, message.empty(), sink);
    page_write(sink.data, sink.size);
    page_write(message.data(), message.size());
    page_end(code, message.data(), message.size());
  }
};

WebHost host;

}  // namespace

Host& process_host() {
  session_start_screen(session, kPageScreen, kPageScreen.rows, kPageScreen.columns, /*utf8=*/true);
  session_start_keys(session, KeySource::terminal, kEraseKey, /*utf8=*/true);
  pass_farewell_on();
  return host;
}
