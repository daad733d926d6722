/*
 * Turns the bytes a terminal sends into key events, one byte at a time. decoder_byte hands each
 * byte to the handler of the current state, and finished keys go into a small ring that
 * decoder_take empties in order. An ESC may be a key or the start of a sequence, so it is held
 * until the next byte or decoder_timeout settles it. A byte that breaks a sequence or character
 * off is read again by ground_byte as fresh input. piped_byte is a separate path with its own
 * state, for input that carries key codes directly.
 */
#include "console/terminal/key_decoder.h"

#include "console/terminal/latin2.h"

namespace {

// The two Start states are kept apart from kCsi and kSs3 because a timeout there means Alt+[ or
// Alt+O, while after a parameter byte it means a sequence cut short.
enum State : std::uint8_t {
  kGround,
  kEscape,       // ESC seen
  kCsiStart,     // ESC [ seen
  kCsi,          // ESC [ and parameter or intermediate bytes
  kBracketFKey,    // ESC [ [ seen: one letter follows
  kSs3Start,     // ESC O seen
  kSs3,          // ESC O and parameter bytes
  kUtf8,         // a UTF-8 character in progress
};

constexpr std::uint8_t kCtrlH = 8;  // Backspace, beside the terminal's erase key
// Capping keeps a long run of digits from overflowing: the largest step is 1000 * 10 + 9 = 10009,
// which fits 16 bits. 1000 matches no case of tilde_scan, so it ends as an unknown key.
constexpr std::uint16_t kParameterCap = 1000;

namespace scan {
constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kHome = 71, kEnd = 79;
constexpr std::uint8_t kIns = 82, kDel = 83, kPgUp = 73, kPgDn = 81;
constexpr std::uint8_t kF1 = 59, kF6 = 64, kF11 = 133, kF12 = 134, kShiftTab = 15;
constexpr std::uint8_t kAltOne = 120, kAltZero = 129, kAltBracket = 26, kAltO = 24;
constexpr std::uint8_t kAltBackspace = 14, kAltSpace = 57, kAltTab = 165, kAltEnter = 166;
constexpr std::uint8_t kUnknown = 0;
}  // namespace scan

// Scan codes of the letters A..Z, from their rows on the keyboard.
constexpr std::uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The ring index wraps: with first 3 and one key waiting, the next goes to (3 + 1) % 4 = 0. The 4
// here and in decoder_take has to match the length of keys.
void push(KeyDecoder& d, std::uint8_t code, std::uint8_t scan_code = 0) {
  if (d.count == sizeof d.keys / sizeof d.keys[0]) return;  // not reached: at most 2 per byte
  d.keys[(d.first + d.count) % 4] = {KeyEvent::key, code, scan_code};
  ++d.count;
}

// Code 0 marks a key without a character, told by its scan code. With kUnknown both are 0: the
// sequence was consumed, but a key press is still reported.
void push_scan(KeyDecoder& d, std::uint8_t scan_code) { push(d, 0, scan_code); }

std::uint8_t letter_scan(std::uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') return kLetterScan[byte - 'a'];
  if (byte >= 'A' && byte <= 'Z') return kLetterScan[byte - 'A'];
  return scan::kUnknown;
}

// The key of a final letter shared by the CSI and SS3 forms; 0 when none.
std::uint8_t final_letter_scan(std::uint8_t final) {
  switch (final) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    case 'P': case 'Q': case 'R': case 'S':
      return static_cast<std::uint8_t>(scan::kF1 + (final - 'P'));
    default: return scan::kUnknown;
  }
}

// ESC [ n ~
std::uint8_t tilde_scan(std::uint16_t n) {
  switch (n) {
    case 1: case 7: return scan::kHome;
    case 2: return scan::kIns;
    case 3: return scan::kDel;
    case 4: case 8: return scan::kEnd;
    case 5: return scan::kPgUp;
    case 6: return scan::kPgDn;
    case 23: return scan::kF11;
    case 24: return scan::kF12;
    default: break;
  }
  // The numbers skip 16, hence two ranges: 15 gives 59 + 4 = 63, and 21 below gives 64 + 4 = 68.
  if (n >= 11 && n <= 15) return static_cast<std::uint8_t>(scan::kF1 + (n - 11));
  if (n >= 17 && n <= 21) return static_cast<std::uint8_t>(scan::kF6 + (n - 17));
  return scan::kUnknown;
}

bool is_parameter_or_intermediate(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool is_final(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// Only the first parameter counts: in "3;5~" the 3 selects Del and the modifier 5 is ignored.
// Other parameter and intermediate bytes are skipped.
void take_parameter(KeyDecoder& d, std::uint8_t byte) {
  if (byte == ';') d.parameter_done = true;
  if (d.parameter_done || byte < '0' || byte > '9') return;
  const int next = d.parameter * 10 + (byte - '0');
  d.parameter = static_cast<std::uint16_t>(next < kParameterCap ? next : kParameterCap);
}

void finish_csi(KeyDecoder& d, std::uint8_t final) {
  if (final == '~') {
    push_scan(d, tilde_scan(d.parameter));
  } else if (final == 'Z') {
    push_scan(d, scan::kShiftTab);
  } else {
    push_scan(d, final_letter_scan(final));
  }
}

void begin_sequence(KeyDecoder& d, std::uint8_t state) {
  d.state = state;
  d.parameter = 0;
  d.parameter_done = false;
}

// Declared early since the sequence handlers fall back on these two. Neither calls a sequence
// handler, so a byte is read anew at most once.
void ground_byte(KeyDecoder& d, std::uint8_t byte);
void begin_utf8(KeyDecoder& d, std::uint8_t lead);

// Alt with a key that sends a control byte or a blank; 0 for any other byte.
std::uint8_t alt_control_scan(const KeyDecoder& d, std::uint8_t byte) {
  if (byte == d.erase || byte == kCtrlH) return scan::kAltBackspace;
  if (byte == ' ') return scan::kAltSpace;
  if (byte == '\t') return scan::kAltTab;
  if (byte == '\r') return scan::kAltEnter;
  return 0;
}

void escape_byte(KeyDecoder& d, std::uint8_t byte) {
  d.state = kGround;
  // [ and O always open a sequence here; as Alt keys they come only from decoder_timeout.
  if (byte == '[') return begin_sequence(d, kCsiStart);
  if (byte == 'O') return begin_sequence(d, kSs3Start);
  if (byte >= '1' && byte <= '9') return push_scan(d, static_cast<std::uint8_t>(scan::kAltOne + (byte - '1')));
  if (byte == '0') return push_scan(d, scan::kAltZero);
  if (byte > 0x20 && byte < 0x7F) return push_scan(d, letter_scan(byte));
  if (const std::uint8_t alt = alt_control_scan(d, byte)) return push_scan(d, alt);
  if (byte >= 0x80) {  // Alt with a letter beyond ASCII: the whole character is read
    if (!d.utf8) return push_scan(d, scan::kUnknown);
    // begin_utf8 clears this again on an invalid lead, and utf8_byte once the character ends or
    // breaks off, so it cannot leak into a later character.
    d.alt = true;
    return begin_utf8(d, byte);
  }
  // This is the case of two keys from one byte. For ESC ESC the first is pushed and the second
  // starts a new wait.
  push(d, kKeyEsc);  // another control byte: Esc was a key of its own
  ground_byte(d, byte);
}

void csi_byte(KeyDecoder& d, std::uint8_t byte) {
  // Only directly after ESC [ does a second [ open the function key form; after a parameter it is
  // an ordinary final byte.
  if (d.state == kCsiStart && byte == '[') {
    d.state = kBracketFKey;
    return;
  }
  if (is_parameter_or_intermediate(byte)) {
    take_parameter(d, byte);
    // Leaves the Start state but keeps the family, which decides below how the final byte is read.
    d.state = d.state == kSs3Start || d.state == kSs3 ? kSs3 : kCsi;
    return;
  }
  const bool ss3 = d.state == kSs3Start || d.state == kSs3;
  d.state = kGround;
  if (!is_final(byte)) {  // a broken sequence: dropped, and the byte read anew
    ground_byte(d, byte);
    return;
  }
  if (ss3) {
    push_scan(d, final_letter_scan(byte));
  } else {
    finish_csi(d, byte);
  }
}

void bracket_fkey_byte(KeyDecoder& d, std::uint8_t byte) {
  d.state = kGround;
  if (byte >= 'A' && byte <= 'E') return push_scan(d, static_cast<std::uint8_t>(scan::kF1 + (byte - 'A')));
  if (is_final(byte)) return push_scan(d, scan::kUnknown);
  ground_byte(d, byte);
}

// The length of a UTF-8 character from its lead byte; 0 for a byte that cannot lead.
std::uint8_t utf8_length(std::uint8_t lead) {
  // C0 and C1 could only lead overlong forms, and F5 upward would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

void begin_utf8(KeyDecoder& d, std::uint8_t lead) {
  d.length = utf8_length(lead);
  if (d.length == 0) {  // a stray continuation or invalid lead: no key
    d.alt = false;
    return;
  }
  // The mask keeps the lead's payload bits: 1F, 0F or 07 for lengths 2, 3 and 4. C5 82 gives 5,
  // then 5 << 6 | 2 = U+0142.
  d.code_point = lead & (0x7FU >> d.length);
  d.continuations = static_cast<std::uint8_t>(d.length - 1);
  d.state = kUtf8;
}

void utf8_byte(KeyDecoder& d, std::uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {  // the character broke off: drop it, read the byte anew
    // State and alt are cleared first, because ground_byte may itself start a new sequence or
    // character.
    d.state = kGround;
    d.alt = false;
    ground_byte(d, byte);
    return;
  }
  d.code_point = d.code_point << 6 | (byte & 0x3FU);
  if (--d.continuations != 0) return;
  d.state = kGround;
  // Smallest code point for each length, indexed by it: E0 80 AF decodes to 2F, below 800, and is
  // dropped.
  constexpr char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
  const bool alt = d.alt;
  d.alt = false;
  if (d.code_point < kShortest[d.length]) return;  // an overlong form
  if (alt) return push_scan(d, scan::kUnknown);
  std::uint8_t latin2 = 0;
  if (unicode_to_latin2(d.code_point, latin2)) push(d, latin2);
}

void ground_byte(KeyDecoder& d, std::uint8_t byte) {
  if (byte == kKeyEsc) {
    d.state = kEscape;
  } else if (byte == d.erase || byte == kCtrlH) {
    push(d, kKeyBackspace);
  } else if (byte >= 0x80 && d.utf8) {
    begin_utf8(d, byte);
  } else {
    push(d, byte);
  }
}

}  // namespace

void decoder_start(KeyDecoder& decoder, std::uint8_t erase, bool utf8) {
  decoder = {};
  decoder.erase = erase;
  decoder.utf8 = utf8;
}

// erase and utf8 are passed by value, so they survive the clearing in decoder_start; keys not yet
// taken are lost.
void decoder_reset(KeyDecoder& decoder) { decoder_start(decoder, decoder.erase, decoder.utf8); }

void decoder_byte(KeyDecoder& decoder, std::uint8_t byte) {
  switch (decoder.state) {
    case kGround: return ground_byte(decoder, byte);
    case kEscape: return escape_byte(decoder, byte);
    case kBracketFKey: return bracket_fkey_byte(decoder, byte);
    case kUtf8: return utf8_byte(decoder, byte);
    default: return csi_byte(decoder, byte);
  }
}

bool decoder_waits(const KeyDecoder& decoder) {
  // An unfinished UTF-8 character is not ambiguous, so it stays pending without a timeout.
  return decoder.state != kGround && decoder.state != kUtf8;
}

void decoder_timeout(KeyDecoder& decoder) {
  const std::uint8_t state = decoder.state;
  if (!decoder_waits(decoder)) return;
  decoder.state = kGround;
  if (state == kEscape) return push(decoder, kKeyEsc);
  if (state == kCsiStart) return push_scan(decoder, scan::kAltBracket);
  if (state == kSs3Start) return push_scan(decoder, scan::kAltO);
  push_scan(decoder, scan::kUnknown);  // a sequence cut short
}

bool decoder_take(KeyDecoder& decoder, Key& key) {
  if (decoder.count == 0) return false;
  key = decoder.keys[decoder.first];
  decoder.first = static_cast<std::uint8_t>((decoder.first + 1) % 4);
  --decoder.count;
  return true;
}

bool piped_byte(PipedDecoder& decoder, std::uint8_t byte, Key& key) {
  // The flag lasts for one byte only: CR LF LF gives two keys, the CR itself and an Enter for the
  // second LF.
  const bool after_cr = decoder.after_cr;
  decoder.after_cr = false;
  // Tested first, so that a scan code equal to CR, LF or the prefix is taken as it is.
  if (decoder.extended) {
    decoder.extended = false;
    key = {KeyEvent::key, 0, byte};
    return true;
  }
  if (byte == '\n' && after_cr) return false;
  if (byte == kKeyExtended) {
    decoder.extended = true;
    return false;
  }
  decoder.after_cr = byte == '\r';
  key = {KeyEvent::key, byte == '\n' ? kKeyEnter : byte, 0};
  return true;
}
