/*
 * Joins the screen and key decoders to a host's port. On the screen side it keeps a ready-made
 * farewell together with the three flags it was built from, which session_show compares to skip
 * needless rebuilds. On the key side, bytes wait between pos and size until a decoder takes them,
 * and the port is read only when they are used up and yield no key.
 */
#include "console/terminal/terminal_session.h"

#include <cstring>

// Rebuilds the farewell; true when it differs from the one before.
bool session_rebuild_farewell(TerminalSession& session) {
  const TerminalScreen& screen = session.screen;
  session.farewell_region_set = screen.region_set;
  session.farewell_region_known = screen.region_known;
  session.farewell_inside_row = screen.cursor_x != 0;
  char bytes[kScreenFarewellMaxBytes];
  // The longest farewell is 4 + 7 + 2 = 13 bytes, within the buffer's 16.
  ByteSink sink{bytes, sizeof bytes, 0};
  screen_farewell(session.screen, /*to_new_row=*/true, sink);
  if (sink.size == session.farewell_size && std::memcmp(bytes, session.farewell, sink.size) == 0) {
    return false;
  }
  std::memcpy(session.farewell, bytes, sink.size);
  session.farewell_size = sink.size;
  return true;
}

namespace {

// A key from the bytes already taken, if they hold one.
bool decoded_key(TerminalSession& session, Key& key) {
  if (session.source == KeySource::terminal) {
    // Decoded keys are taken before another byte is fed, because one byte can complete two keys,
    // as a control byte after Esc does.
    while (!decoder_take(session.keys, key)) {
      if (session.pos == session.size) return false;
      decoder_byte(session.keys, session.bytes[session.pos++]);
    }
    return true;
  }
  while (session.pos < session.size) {
    if (piped_byte(session.piped, session.bytes[session.pos++], key)) return true;
  }
  return false;
}

}  // namespace

void session_start_screen(TerminalSession& session, ScreenSize window_size, int terminal_rows,
                          int terminal_columns, bool utf8) {
  screen_start(session.screen, window_size, terminal_rows, terminal_columns, utf8);
  session.bell = false;
  // Size 0 matches no farewell, so the rebuild below stores the first one; it reads the screen and
  // must follow screen_start.
  session.farewell_size = 0;
  session_rebuild_farewell(session);
}

void session_start_keys(TerminalSession& session, KeySource source, std::uint8_t erase,
                        bool utf8) {
  session.source = source;
  session.ended = false;
  decoder_start(session.keys, erase, utf8);
  session.piped = {};
  session.pos = session.size = 0;
}

Key session_read_key(TerminalSession& session, KeyPort& port) {
  for (;;) {
    // Checked on every pass, so a break goes ahead of keys already buffered.
    if (port.break_pending()) return {KeyEvent::interrupted, 0, 0};
    Key key;
    if (decoded_key(session, key)) return key;
    const bool in_sequence =
        session.source == KeySource::terminal && decoder_waits(session.keys);
    if (session.ended) {
      if (!in_sequence) return {KeyEvent::ended, 0, 0};
      // This closes the open sequence, so the next pass returns its key or reports the end.
      decoder_timeout(session.keys);  // an Esc just before the end is still a key
      continue;
    }
    const int got = port.read(session.bytes, sizeof session.bytes,
                              in_sequence ? kEscapeWaitMs : kWaitForever);
    // Overwriting the buffer loses nothing, as decoded_key has just emptied it. kReadWoken matches
    // no branch and simply loops back to the break check.
    if (got > 0) {
      session.pos = 0;
      session.size = static_cast<std::size_t>(got);
    } else if (got == kReadTimedOut) {
      decoder_timeout(session.keys);
    } else if (got == kReadEnded) {
      session.ended = true;
    }
  }
}

void session_discard(TerminalSession& session) {
  session.pos = session.size;
  decoder_reset(session.keys);
}
