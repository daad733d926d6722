// What the console run-time needs from the outside world: a screen that shows
// the window model, a keyboard that delivers key codes and the break key, and
// a way to end the process. The run-time knows only this interface; which host
// a program runs on is chosen where its executable is linked (the POSIX host
// over a terminal or pipes), and tests put an in-memory screen and a scripted
// keyboard in its place.
#pragma once

#include <cstdint>
#include <string_view>

struct Window;

enum class KeyEvent : std::uint8_t {
  key,          // a key: code 1..255, or code 0 with a scan code
  interrupted,  // the wait was cut short, by the break key or another signal
  ended,        // input has ended and will deliver nothing more
};

// The key codes the line editor acts on; codes 32 to 255 are characters, the
// other control codes are ignored.
constexpr std::uint8_t kKeyExtended = 0;    // with a scan code: cursor, function, Alt keys
constexpr std::uint8_t kKeyCtrlA = 1;       // removes the whole line, as Esc
constexpr std::uint8_t kKeyCtrlD = 4;       // recalls one character of the template
constexpr std::uint8_t kKeyCtrlF = 6;       // recalls the rest of the template
constexpr std::uint8_t kKeyBackspace = 8;   // removes the last character
constexpr std::uint8_t kKeyEnter = 13;
constexpr std::uint8_t kKeyCtrlS = 19;      // removes the last character, as Backspace
constexpr std::uint8_t kKeyEsc = 27;        // removes the whole line
constexpr std::uint8_t kFirstCharKey = 32;

struct Key {
  KeyEvent event = KeyEvent::key;
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
};

struct ScreenSize {
  std::uint8_t columns;  // 80 or 40
  std::uint8_t rows;     // 1 to 255
};

class Host {
 public:
  virtual ~Host() = default;

  virtual ScreenSize screen_size() = 0;
  // The attribute under the cursor at start-up (before its blink bit is cleared).
  virtual std::uint8_t start_attribute() = 0;

  // Every byte that passes the character output, in order.
  virtual void put(std::uint8_t byte) = 0;
  // The window model has reached a point the user should see: show it now.
  virtual void show(const Window& window) = 0;

  // Blocks until a key, a signal or the end of input.
  virtual Key read_key() = 0;
  virtual void discard_typeahead() = 0;
  // True once for a press of the break key since the last call. The host owns
  // the break flag: it is set at any moment, taken by the run-time's break check.
  virtual bool take_break() = 0;

  // Restores whatever the host changed, writes message to standard output and
  // note (a line, if not empty) to standard error, and ends the process.
  [[noreturn]] virtual void exit(std::uint8_t code, std::string_view message,
                                 std::string_view note) = 0;
};

// The host of this process, provided by the host library the executable links
// (posix_host for the programs). Sets the host up; called once, at start-up.
Host& process_host();
