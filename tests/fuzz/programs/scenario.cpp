/*
 * Builds a random case from a seed and turns its parts into log text. make_case passes one Rng
 * through the terminal, the program choice and then the events, so each draw depends on those
 * before it: adding, dropping or moving a draw changes what existing seeds produce. Events are
 * made by small helpers that fill only the fields their action uses and leave the rest at the
 * defaults. The describe functions read the finished structures and draw nothing.
 */
#include "tests/fuzz/programs/scenario.h"

#include <csignal>
#include <cstring>
#include <span>
#include <sstream>

#include "tests/fuzz/programs/key_bytes.h"
#include "tests/fuzz/programs/rng.h"

const std::vector<std::string> kPrograms = {
    "nested_root", "inverse_squares", "base_convert", "vowel_strip", "vowel_paint",
    "count_up",    "count_down",      "binary_digits", "read_limit", "fib_list",
    "fib_sum",     "fib_term",        "power",         "gcd",        "threes_sum"};

namespace {

constexpr int kMostEvents = 40;
constexpr int kHuge = 30000;
constexpr std::size_t kPieceShown = 48;

// The sizes of one direction of a terminal: tiny, at the window's edges,
// large, or (the most often) ordinary.
struct SizeRange {
  int tiny, ordinary, large;  // the greatest of each, from 1 on
  std::span<const int> edges;
};

constexpr int kRowEdges[] = {24, 25, 255, 256};
constexpr int kColumnEdges[] = {39, 40, 41, 79, 80, 81};
constexpr SizeRange kRows{4, 60, 400, kRowEdges};
constexpr SizeRange kColumns{10, 120, 400, kColumnEdges};

// Now and then a huge size, or none at all (0, a size the terminal does not know).
int terminal_size(Rng& rng, const SizeRange& range) {
  // Cases 0 to 3 take one roll each and the default takes the other four, so half the sizes are
  // ordinary. For rows the tiny, ordinary and large ranges are 1 to 4, 5 to 60 and 61 to 400; the
  // edges are picked from a list because a plain range would seldom hit them.
  switch (rng.below(8)) {
    case 0:
      return rng.between(1, range.tiny);
    case 1:
      return rng.pick(range.edges);
    case 2:
      return rng.between(range.ordinary + 1, range.large);
    case 3:
      return rng.percent(50) ? 0 : rng.between(1000, kHuge);
    default:
      return rng.between(range.tiny + 1, range.ordinary);
  }
}

Terminal make_terminal(Rng& rng) {
  // The braces zero the flags, which matters because lc_all, iflag_on and lflag_off are assigned
  // only in some cases; left alone they mean no change.
  Terminal t{};
  t.rows = terminal_size(rng, kRows);
  t.columns = terminal_size(rng, kColumns);
  t.term = rng.percent(80) ? "xterm" : rng.pick<std::string>({"dumb", "vt100", "linux", ""});
  // C.UTF-8 is listed twice to give it more weight in the pick.
  t.lang = rng.pick<std::string>({"C.UTF-8", "C.UTF-8", "en_US.UTF-8", "", "C", "POSIX",
                                  "hr_HR.ISO-8859-2"});
  if (rng.percent(15)) t.lc_all = rng.pick<std::string>({"C", "C.UTF-8", "sr_RS.ISO-8859-2"});
  // The second roll happens only in the 30 percent the first leaves: DEL (127) comes in 70 percent
  // of cases, backspace (8) in 21, and no erase key at all in 9.
  t.erase = rng.percent(70) ? 127 : rng.percent(70) ? 8 : _POSIX_VDISABLE;
  if (rng.percent(15)) t.iflag_on = rng.pick<tcflag_t>({INLCR, IGNCR, IXOFF, ISTRIP});
  if (rng.percent(20)) t.lflag_off = rng.pick<tcflag_t>({ECHO, ICANON, IEXTEN, ECHO | ICANON});
  return t;
}

Event plain(Action action, std::string label) {
  Event event;
  event.action = action;
  event.label = std::move(label);
  return event;
}

Event typed(std::string label, std::vector<std::string> pieces, int pause_ms = 0) {
  Event event = plain(Action::type, std::move(label));
  event.pieces = std::move(pieces);
  event.pause_ms = pause_ms;
  return event;
}

// Parts of a sequence may come more than the decoder's short wait apart.
Event split_sequence(Rng& rng, const std::string& bytes) {
  return typed("sequence in parts", split(rng, bytes), rng.pick({0, 5, 30, 60, 120}));
}

Event signal_event(int signal_number) {
  Event event = plain(Action::signal, "signal");
  event.signal_number = signal_number;
  // SIGINT, SIGWINCH and SIGCONT leave this false. A stall_signal event is not built here, so its
  // flag stays false even with SIGTERM.
  event.ends = signal_number == SIGTERM || signal_number == SIGHUP || signal_number == SIGQUIT;
  return event;
}

Event make_event(Rng& rng) {
  // The limits below are cumulative, so a kind's share is its limit less the one before: keys get
  // 22 percent, answers 40 - 22 = 18, and Enter the 5 left from 95 on. Moving one limit also
  // changes the share of the next kind.
  const int roll = rng.below(100);
  if (roll < 22) return typed("keys", {random_keys(rng, rng.between(1, 20))});
  if (roll < 40) return typed("answer", {random_answer(rng)});
  if (roll < 47) return typed("sequence", {known_sequence(rng)});
  if (roll < 51) return split_sequence(rng, known_sequence(rng));
  if (roll < 55) return typed("unknown sequence", {unknown_sequence(rng)});
  if (roll < 57) return split_sequence(rng, unknown_sequence(rng));
  if (roll < 62) return typed("UTF-8", {utf8_text(rng)});
  if (roll < 64) return split_sequence(rng, utf8_text(rng));
  if (roll < 67) return typed("Latin-2", {latin2_text(rng)});
  if (roll < 70) return typed("paste", {paste(rng)});
  if (roll < 75) {
    Event event = plain(Action::resize, "resize");
    event.rows = terminal_size(rng, kRows);
    event.columns = terminal_size(rng, kColumns);
    return event;
  }
  // Sent on its own, SIGWINCH arrives with the size unchanged, and the SIGCONT below comes without
  // a stop from the same event.
  if (roll < 77) return signal_event(SIGWINCH);
  if (roll < 78) return signal_event(SIGCONT);
  if (roll < 81) {
    Event event = plain(Action::stop_continue, "stop");
    // No control keys: the stopped program's terminal is in its own mode,
    // where they would be signals to a job that cannot take them.
    if (rng.percent(50)) event.pieces = {random_answer(rng)};
    event.pause_ms = rng.pick({0, 10, 100});
    return event;
  }
  if (roll < 88) {
    Event event = plain(Action::pause, "pause");
    event.pause_ms = rng.pick({0, 5, 20, 60, 200});
    return event;
  }
  // These are the bytes of Ctrl-C and, next, Ctrl-\, which a terminal turns into SIGINT and
  // SIGQUIT only while ISIG is set; otherwise the program reads them as input. As typed events
  // they leave ends false.
  if (roll < 89) return typed("break key", {"\x03"});
  if (roll < 90) return typed("quit key", {"\x1c"});
  if (roll < 91) return signal_event(SIGINT);
  if (roll < 92) return signal_event(rng.pick({SIGTERM, SIGHUP, SIGQUIT}));
  if (roll < 93) return plain(Action::hang_up, "hang-up");
  if (roll < 95) {
    Event event = plain(Action::stall_signal, "stall");
    event.pause_ms = rng.pick({50, 300});
    event.signal_number = rng.pick({SIGTERM, SIGHUP, SIGQUIT, SIGTSTP});
    return event;
  }
  return typed("Enter", {"\r"});
}

}  // namespace

Case make_case(std::uint64_t seed, const CaseOptions& options) {
  Rng rng(seed);
  Case c{seed, options.program, make_terminal(rng), {}};
  // Drawn even when the options name a program, so that the Rng stands at the same point either
  // way and a seed keeps its terminal and events.
  const std::string chosen = kPrograms[static_cast<std::size_t>(rng.below(
      static_cast<int>(kPrograms.size())))];
  if (c.program.empty()) c.program = chosen;
  const int events = rng.between(0, kMostEvents);
  for (int i = 0; i < events; ++i) {
    c.events.push_back(make_event(rng));
    // Nothing can be typed or resized once the master side is closed, so a hang-up cuts the list
    // short of the drawn count.
    if (c.events.back().action == Action::hang_up) break;
  }
  return c;
}

std::string printable(const std::string& bytes, std::size_t most) {
  std::ostringstream out;
  for (std::size_t i = 0; i < bytes.size() && i < most; ++i) {
    // Where char is signed, a byte from 128 up would be negative and byte >> 4 would index before
    // kHex. As unsigned, 0xC4 gives kHex[12] and kHex[4], printed as \xC4.
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // The backslash is escaped too, as \x5C, so a \x in the output can only be the start of an
    // escape.
    if (byte >= 32 && byte < 127 && byte != '\\') {
      out << bytes[i];
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out << "\\x" << kHex[byte >> 4] << kHex[byte & 15];
    }
  }
  // The limit counts input bytes, not the characters written: 60 bytes with a limit of 48 show the
  // first 48 and then "... (60 bytes)".
  if (bytes.size() > most) out << "... (" << bytes.size() << " bytes)";
  return out.str();
}

std::string describe(const Event& event) {
  std::ostringstream out;
  out << event.label;
  switch (event.action) {
    case Action::resize:
      out << ' ' << event.columns << 'x' << event.rows;
      break;
    case Action::signal:
    case Action::stall_signal:
      out << ' ' << strsignal(event.signal_number);
      break;
    default:
      break;
  }
  for (const std::string& piece : event.pieces) {
    out << " \"" << printable(piece, kPieceShown) << '"';
  }
  if (event.pause_ms > 0) out << ", " << event.pause_ms << " ms";
  return out.str();
}

std::string describe(const Terminal& t) {
  std::ostringstream out;
  out << t.columns << 'x' << t.rows << ", TERM=" << t.term << ", LANG=" << t.lang;
  if (!t.lc_all.empty()) out << " LC_ALL=" << t.lc_all;
  // cc_t is a character type, so without the cast the erase key would print as a raw control byte.
  // std::hex comes after it, leaving the key decimal and both flag masks hexadecimal without a
  // prefix.
  out << ", erase " << static_cast<int>(t.erase) << std::hex << ", iflag +" << t.iflag_on
      << ", lflag -" << t.lflag_off;
  return out.str();
}
