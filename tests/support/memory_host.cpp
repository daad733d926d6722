/*
 * Feeds scripted keys to the console run-time and turns a program's exit into a thrown
 * ProgramEnded, which run_program catches and returns, so that a test gets the ending as a value.
 */
#include "tests/support/memory_host.h"

#include "console/frame.h"

void MemoryHost::type(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(bytes[i]);
    // A 0 in last place has no scan code to take and is queued as a plain key.
    if (code == 0 && i + 1 < bytes.size()) {
      type_extended(static_cast<std::uint8_t>(bytes[++i]));
    } else {
      keys.push_back({KeyEvent::key, code, 0});
    }
  }
}

Key MemoryHost::read_key() {
  if (on_key) on_key();
  if (keys.empty()) return {KeyEvent::ended, 0, 0};
  const Key key = keys.front();
  keys.pop_front();
  return key;
}

void MemoryHost::discard_typeahead() {
  ++discards;
  keys.clear();
}

void MemoryHost::exit(std::uint8_t code, std::string_view message, std::string_view note) {
  throw ProgramEnded{code, std::string(message), std::string(note)};
}

ProgramEnded run_program(MemoryHost& host, const std::function<void()>& body) {
  try {
    start_program(host);
    body();
    end_program(0);
  } catch (const ProgramEnded& ended) {
    return ended;
  }
}

std::string window_row(int y) {
  std::string row;
  for (int x = window.left; x <= window.right; ++x) {
    row.push_back(static_cast<char>(window.cells[y][x].ch));
  }
  // For an all-blank row npos + 1 wraps to 0 and the whole row goes.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}
