// A program's session with a terminal, whichever way its bytes travel (a
// real terminal's descriptors, or the web page's terminal through the
// worker): what every host over a terminal does alike, so that each host
// keeps only its own input and output.
//
// The screen: the window drawn by terminal_screen into the host's sink, a BEL
// put since the last update rung at the end of the next one, and the
// farewell (the bytes that leave the terminal plain, as the screen now
// stands) kept up to date at each update, so that an end from outside can
// send it.
//
// The keyboard: bytes taken through the host's KeyPort and decoded by
// key_decoder (terminal keys) or, for a pipe, byte by byte (piped keys); a
// lone Esc is told apart from an escape sequence by a wait of kEscapeWaitMs
// for the sequence's next byte; the end of input is sticky, and an Esc just
// before it is still a key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_screen.h"
#include "console/host_interface.h"
#include "console/window.h"

constexpr int kEscapeWaitMs = 50;  // the rest of an escape sequence comes within this

// What KeyPort::read returns besides a count of bytes taken (1 or more).
constexpr int kReadTimedOut = 0;   // no byte came within the timeout
constexpr int kReadWoken = -1;     // the wait was cut short (a signal, the break key)
constexpr int kReadEnded = -2;     // input has ended: nothing more will come
constexpr int kWaitForever = -1;   // a timeout of no limit

// How a host reaches its keyboard.
class KeyPort {
 public:
  // True while a press of the break key waits to be taken: a key wait ends.
  virtual bool break_pending() = 0;
  // Waits up to timeout_ms (kWaitForever: no limit) for typed bytes and takes
  // up to capacity of them: their count, or one of the kRead values above.
  virtual int read(std::uint8_t* bytes, std::size_t capacity, int timeout_ms) = 0;

 protected:
  ~KeyPort() = default;
};

enum class KeySource : std::uint8_t {
  terminal,  // decoded by KeyDecoder, a lone Esc after the short wait
  pipe,      // every byte a key code (PipedDecoder)
};

struct TerminalSession {
  // The screen.
  TerminalScreen screen;
  bool bell;  // a BEL was put since the last update
  char farewell[kScreenFarewellMaxBytes];
  std::size_t farewell_size;
  // What the farewell was built from (screen_farewell reads no more): an
  // update that leaves these as they were builds none.
  bool farewell_region_set, farewell_region_known, farewell_inside_row;
  // The keyboard.
  KeySource source;
  bool ended;  // the port reported the end of input
  KeyDecoder keys;
  PipedDecoder piped;
  std::uint8_t bytes[256];  // taken from the port and not yet decoded
  std::size_t pos, size;
};

// --- The screen ---

// Starts drawing on a terminal of the given size (0: unknown), and builds
// the first farewell.
void session_start_screen(TerminalSession& session, ScreenSize window_size, int terminal_rows,
                          int terminal_columns, bool utf8);

// Every byte that passes the character output: a BEL rings at the next update.
inline void session_put(TerminalSession& session, std::uint8_t byte) {
  if (byte == kBell) session.bell = true;
}

// Rebuilds the farewell from the screen as it stands; true when it changed.
bool session_rebuild_farewell(TerminalSession& session);

// Builds into out (kScreenUpdateMaxBytes free) the bytes that bring the
// terminal to show model, the bell after them if one was put. True when the
// farewell has changed with them: the host passes the new one on once the
// update is on its way. Inline: a host shows at every flush.
inline bool session_show(TerminalSession& session, const Window& model, ByteSink& out) {
  const TerminalScreen& screen = session.screen;
  screen_update(session.screen, model, session.bell, out);
  session.bell = false;
  if (screen.region_set == session.farewell_region_set &&
      screen.region_known == session.farewell_region_known &&
      (screen.cursor_x != 0) == session.farewell_inside_row) {
    return false;
  }
  return session_rebuild_farewell(session);
}

// The farewell as the screen stands after the last update: the pen and the
// scroll region reset, and a line end when the cursor stands inside a row.
inline const char* session_farewell(const TerminalSession& session) { return session.farewell; }
inline std::size_t session_farewell_size(const TerminalSession& session) {
  return session.farewell_size;
}

// --- The keyboard ---

// erase: the terminal's erase key, read as Backspace (terminal keys only).
void session_start_keys(TerminalSession& session, KeySource source, std::uint8_t erase,
                        bool utf8);

// The next key, waiting for it through port: interrupted while the break key
// is pending, ended once input has ended and every key before the end is
// taken. A wait cut short otherwise (kReadWoken) is only a look again.
Key session_read_key(TerminalSession& session, KeyPort& port);

// Forgets the bytes taken and not yet decoded, and an escape sequence begun.
void session_discard(TerminalSession& session);
