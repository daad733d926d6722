/*
 * Builds strings of terminal input from draws on an Rng that the caller owns, and keeps no state
 * of its own. File-local helpers draw a key, a number, a message or a malformed piece; the public
 * functions join these, and paste also reuses random_keys and utf8_text. Each draw advances the
 * generator, so adding or removing one changes everything drawn after it for the same seed. split
 * only cuts a finished string and leaves its bytes as they are.
 */
#include "tests/fuzz/programs/key_bytes.h"

#include <iterator>

#include "tests/support/utf8.h"

namespace {

constexpr char kEnter = '\r';
constexpr char kEscape = '\x1b';

// Control bytes other than the break (3) and quit (28) keys, which have
// events of their own.
char control_byte(Rng& rng) {
  for (;;) {
    const auto byte = static_cast<char>(rng.below(32));
    // Drawing again, instead of replacing the two excluded values, keeps the other 30 equally
    // likely.
    if (byte != '\x03' && byte != '\x1c') return byte;
  }
}

char key(Rng& rng) {
  // The number of case labels sets the weight: three in ten for a digit, two for printable ASCII,
  // one for each other group.
  switch (rng.below(10)) {
    case 0:
    case 1:
    case 2:
      return static_cast<char>('0' + rng.below(10));
    case 3:
    case 4:
      return static_cast<char>(rng.between(32, 126));
    case 5:
      return rng.pick({' ', '-', '+', '$'});
    case 6:
      return kEnter;
    case 7:
      // 0x7F comes only from here: the printable range stops at 126 and control_byte at 31.
      return rng.pick({'\x7f', '\b', kEscape, '\x01', '\x04', '\x06', '\x13'});
    case 8:
      return rng.pick({'\t', '\x1a', '\x11', '\n'});
    default:
      return control_byte(rng);
  }
}

std::string digits(Rng& rng, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + rng.below(10));
  return text;
}

// Mostly values that a program takes, so that runs go on to their results.
std::string number(Rng& rng) {
  // One roll is tested against rising bounds, so each share is the step between them: a roll of 5
  // fails the first two tests and gives a hexadecimal text such as -$8000.
  const int roll = rng.below(10);
  if (roll < 3) return std::to_string(rng.between(-40, 40));
  if (roll < 5) return std::to_string(rng.between(-3000, 3000));
  if (roll < 6) {
    return rng.pick({"", "-", "+"}) + std::string("$") +
           rng.pick({"1F", "ff", "7FFF", "8000", "FFFF", "10000", "100000000", "g"});
  }
  if (roll < 8) {
    // Includes both sides of the 16-bit and 32-bit limits, such as 32767 and 32768.
    return rng.pick({"32767", "32768", "-32768", "65535", "65536", "70000", "-40000",
                     "2147483647", "2147483648", "-2147483648", "1320", "1321", "2643", "2644",
                     "1983", "1984", "443", "444", "1981", "1982", "255", "256", "1131", "1132",
                     "1586", "1587", "007"});
  }
  if (roll < 9) {
    return rng.pick({"abc", "12abc", "1.5", "1e3", "0x10", "--5", "$-1", "$", "-", "+"}) +
           std::string(rng.percent(30) ? " 34" : "");
  }
  // Up to 40 digits, far more than 64 bits can hold, and leading zeros may occur.
  return digits(rng, rng.between(1, 40));
}

std::string message(Rng& rng) {
  static constexpr const char* kWords[] = {"Ana", "voli", "Milovana", "xyz", "HELLO",
                                           "WORLD", "brr", "a", "e", "uiu", "12", "FF"};
  std::string text;
  // Zero words give an empty text, which random_answer turns into a bare Enter.
  const int words = rng.between(0, 12);
  for (int i = 0; i < words; ++i) {
    if (i > 0) text += ' ';
    text += kWords[rng.below(static_cast<int>(std::size(kWords)))];
  }
  return text;
}

std::string malformed_utf8(Rng& rng) {
  // The less obvious ones: E0 80 AF is an over-long slash, ED A0 80 the surrogate U+D800, F4 90 80
  // 80 lies just above U+10FFFF, and C5 41 follows a lead byte with a plain A.
  return rng.pick<std::string>({"\x80", "\xBF\xBF", "\xC4", "\xE2\x82", "\xF0\x9F\x98",
                                "\xC0\x80", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                "\xFE", "\xFF", "\xC5\x41"});
}

}  // namespace

std::string random_keys(Rng& rng, int count) {
  std::string keys;
  // A key may be the zero byte, so the result must be handled by its size, not as a C string.
  for (int i = 0; i < count; ++i) keys += key(rng);
  return keys;
}

std::string random_answer(Rng& rng) {
  // The parentheses make Enter end a number as well as a message.
  return (rng.percent(60) ? number(rng) : message(rng)) + kEnter;
}

std::string known_sequence(Rng& rng) {
  const std::string csi = "\x1b[";
  switch (rng.below(5)) {
    case 0:
      return csi + rng.pick({'A', 'B', 'C', 'D', 'H', 'F', 'Z'});
    // With 15 and modifier 5 this gives ESC [ 15;5~.
    case 1:
      return csi + std::to_string(rng.pick({1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 18,
                                            19, 20, 21, 23, 24})) +
             (rng.percent(30) ? ";" + std::to_string(rng.between(2, 8)) : "") + '~';
    case 2:
      return csi + "1;" + std::to_string(rng.between(2, 8)) +
             rng.pick({'A', 'B', 'C', 'D', 'H', 'F', 'P', 'Q', 'R', 'S'});
    case 3:
      return std::string("\x1bO") + rng.pick({'P', 'Q', 'R', 'S', 'A', 'B', 'C', 'D', 'H', 'F'});
    default:  // Alt and a key
      // The Escape must be a string here, as adding two chars would give an integer.
      return std::string(1, kEscape) + rng.pick({'a', 'x', '1', ' ', '\x7f', '\r', '\t', 'O', '['});
  }
}

std::string unknown_sequence(Rng& rng) {
  std::string bytes = "\x1b";
  switch (rng.below(6)) {
    case 0: {  // parameters and intermediates of any kind, any final byte
      bytes += '[';
      const int length = rng.between(0, 12);
      // 0x20 to 0x2F are intermediates and 0x30 to 0x3F parameters, mixed here without their
      // proper order.
      for (int i = 0; i < length; ++i) bytes += static_cast<char>(rng.between(0x20, 0x3F));
      bytes += static_cast<char>(rng.between(0x40, 0x7E));
      return bytes;
    }
    case 1:  // a parameter run far beyond any real key
      return bytes + '[' + std::string(static_cast<std::size_t>(rng.between(20, 600)), '9') + '~';
    case 2:  // a string, ended by BEL or ST, or not at all
      return bytes + rng.pick({']', 'P', '_', '^'}) + "0;title" +
             rng.pick<std::string>({"\x07", "\x1b\\", ""});
    case 3:
      return bytes + 'O' + static_cast<char>(rng.between(0x20, 0x7E));
    case 4:  // a sequence broken off by a control byte or another Escape
      return bytes + "[1;" + rng.pick<std::string>({"\x1b", "\r", "\x7f", "\x01"}) + "5A";
    default:
      return bytes;  // a lone Escape
  }
}

std::string utf8_text(Rng& rng) {
  std::string text;
  const int count = rng.between(1, 12);
  for (int i = 0; i < count; ++i) {
    switch (rng.below(4)) {
      case 0:
        append_utf8(text, rng.pick<char32_t>({U'č', U'ć', U'ž', U'š', U'đ', U'Č', U'Ć', U'Ž',
                                              U'Š', U'Đ', U'ä', U'ő', U'ł', U'ˇ', U'§', U'\u00A0'}));
        break;
      case 1:
        append_utf8(text, rng.pick<char32_t>({U'€', U'ñ', U'ß', U'漢', U'😀', U'\u0085',
                                              U'\u200B', U'\uFFFD', U'\U0010FFFF', U'Ω'}));
        break;
      case 2:
        // Neighbouring pieces may combine: C4 followed by 80 is a valid U+0100.
        text += malformed_utf8(rng);
        break;
      default:
        text += static_cast<char>(rng.between('a', 'z'));
    }
  }
  return text;
}

std::string latin2_text(Rng& rng) {
  std::string text;
  const int count = rng.between(1, 12);
  for (int i = 0; i < count; ++i) text += static_cast<char>(rng.between(160, 255));
  return text;
}

std::string paste(Rng& rng) {
  const int size = rng.pick({200, 1000, 4000, 9000});
  std::string text;
  // The size is a minimum: the last round may pass it by up to 48 bytes, twelve characters of four
  // bytes.
  while (static_cast<int>(text.size()) < size) {
    text += rng.percent(5) ? std::string(1, kEnter) : random_keys(rng, 1);
    if (rng.percent(3)) text += utf8_text(rng);
  }
  return text;
}

std::vector<std::string> split(Rng& rng, const std::string& bytes) {
  if (bytes.size() < 2) return {bytes};
  // From 1 to size - 1, so neither side is empty; this needs the two bytes checked above.
  std::size_t first = static_cast<std::size_t>(rng.between(1, static_cast<int>(bytes.size()) - 1));
  std::vector<std::string> pieces{bytes.substr(0, first)};
  // A second cut needs a byte to spare after the first: three bytes cut at 1 can only be cut again
  // at 2.
  if (rng.percent(40) && first + 1 < bytes.size()) {
    const auto second = static_cast<std::size_t>(
        rng.between(static_cast<int>(first) + 1, static_cast<int>(bytes.size()) - 1));
    pieces.push_back(bytes.substr(first, second - first));
    first = second;
  }
  pieces.push_back(bytes.substr(first));
  return pieces;
}
