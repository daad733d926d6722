// An in-memory screen and a scripted keyboard for running the console
// run-time inside a test: the program's end becomes an exception.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "console/host_interface.h"
#include "console/window.h"

struct ProgramEnded {
  int code;
  std::string message;
  std::string note;
};

class MemoryHost : public Host {
 public:
  ScreenSize size{80, 25};
  std::uint8_t attribute = 7;

  std::string transcript;  // every byte put through the character output
  int shows = 0;
  int discards = 0;
  bool break_pressed = false;  // the break key, taken by the run-time's break check
  std::deque<Key> keys;    // when empty, input has ended
  std::function<void()> on_key;  // runs before each key is delivered

  // Each byte a key code; a 0 byte takes the next byte as its scan code.
  void type(std::string_view bytes);
  void type_extended(std::uint8_t scan) { keys.push_back({KeyEvent::key, 0, scan}); }

  ScreenSize screen_size() override { return size; }
  std::uint8_t start_attribute() override { return attribute; }
  void put(std::uint8_t byte) override { transcript.push_back(static_cast<char>(byte)); }
  void show(const Window&) override { ++shows; }
  Key read_key() override;
  void discard_typeahead() override;
  bool take_break() override { return std::exchange(break_pressed, false); }
  [[noreturn]] void exit(std::uint8_t code, std::string_view message,
                         std::string_view note) override;
};

// Starts a program on host, runs body as its statements and returns how it
// ended; a body that returns ends as end_program(0) would.
ProgramEnded run_program(MemoryHost& host, const std::function<void()>& body);

// Row y of the window as text (the character bytes, trailing blanks cut).
std::string window_row(int y);
