// Bytes from a terminal or a pipe in, keys out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/key_decoder.h"

namespace {

using namespace std::string_literals;

// Expected keys carry either a code or a scan, the other being 0.
Key code(std::uint8_t c) { return {KeyEvent::key, c, 0}; }
Key scan(std::uint8_t s) { return {KeyEvent::key, 0, s}; }

// Keys are compared through this text, so a mismatch prints readably: code 27 then scan 72 gives
// "27 [72] ". Code 0 selects the bracketed form, and the scan of a key with a nonzero code is not
// shown.
std::string describe(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& k : keys) {
    text += k.code != 0 ? std::to_string(k.code) : "[" + std::to_string(k.scan) + "]";
    text += ' ';
  }
  return text;
}

// The bytes end at the first zero, so input containing a zero byte cannot be a row here.
struct TerminalCase {
  const char* bytes;
  std::vector<Key> keys;
};

// Feeds bytes and then, if the decoder still waits, the short timeout.
std::vector<Key> decode(const std::string& bytes, bool utf8 = true, std::uint8_t erase = 127) {
  KeyDecoder decoder;
  decoder_start(decoder, erase, utf8);
  std::vector<Key> keys;
  Key key;
  for (const char byte : bytes) {
    // Keys are drained after each byte, in a loop because one byte can release two: 0x01 after a
    // held Esc gives 27 and then 1.
    decoder_byte(decoder, static_cast<std::uint8_t>(byte));
    while (decoder_take(decoder, key)) keys.push_back(key);
  }
  // The timeout comes only after the last byte, so the bytes of a case count as arriving without a
  // pause.
  if (decoder_waits(decoder)) decoder_timeout(decoder);
  while (decoder_take(decoder, key)) keys.push_back(key);
  return keys;
}

void expect_table(const std::vector<TerminalCase>& cases, bool utf8) {
  for (const TerminalCase& c : cases) {
    const std::vector<Key> keys = decode(c.bytes, utf8);
    EXPECT_EQ(describe(keys), describe(c.keys)) << "bytes: " << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, PlainAndControlBytes) {
  expect_table({
      {"aZ~ 0", {code('a'), code('Z'), code('~'), code(' '), code('0')}},
      {"\r", {code(13)}},
      {"\n\t\x03\x1a\x13\x04\x06\x01", {code(10), code(9), code(3), code(26), code(19), code(4),
                                        code(6), code(1)}},
      {"\x7f\b", {code(8), code(8)}},
  }, true);
  EXPECT_EQ(describe(decode("\x7f\b", true, 8)), describe({code(127), code(8)}))
      << "with 8 as the erase key, 127 is an ordinary code";
  // The s suffix keeps the zero byte, which a plain C string would lose.
  EXPECT_EQ(describe(decode("\0"s)), describe({scan(0)}));
}

TEST(KeyDecoder, EscapeAloneAndBeforeOtherKeys) {
  expect_table({
      {"\x1b", {code(27)}},
      {"12\x1b", {code('1'), code('2'), code(27)}},
      {"\x1b\x1b", {code(27), code(27)}},
      {"\x1b\x01", {code(27), code(1)}},
      {"\x1b\r\x1b\x7f\x1b\b\x1b \x1b\t", {scan(166), scan(14), scan(14), scan(57), scan(165)}},
      {"\x1b\xc4\x8d\x1b\xe2\x82\xac", {scan(0), scan(0)}},  // Alt and a letter beyond ASCII
      {"\x1b\xc4x", {code('x')}},  // a broken character after Esc gives no key
  }, true);
}

TEST(KeyDecoder, CursorEditingAndFunctionKeys) {
  // Different sequences meet in one scan: Esc [ H, Esc O H, Esc [ 1 ~ and Esc [ 7 ~ all give 71. A
  // modifier after the semicolon does not change the result, so Esc [ 1 ; 5 A is still 72.
  expect_table({
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {scan(72), scan(80), scan(77), scan(75)}},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", {scan(72), scan(80), scan(77), scan(75)}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", {scan(71), scan(79), scan(71), scan(79)}},
      {"\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~",
       {scan(71), scan(82), scan(83), scan(79), scan(73), scan(81), scan(71), scan(79)}},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {scan(59), scan(60), scan(61), scan(62)}},
      {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
       {scan(59), scan(63), scan(64), scan(68), scan(133), scan(134)}},
      {"\x1b[[A\x1b[[E", {scan(59), scan(63)}},
      {"\x1b[1;5A\x1b[3;2~\x1b[1;2P", {scan(72), scan(83), scan(59)}},
      {"\x1b[Z", {scan(15)}},
  }, true);
}

TEST(KeyDecoder, UnknownSequencesAreConsumedWhole) {
  // An unknown sequence gives a single scan 0 at its final byte, and what follows is decoded
  // afresh: in "\x1b[ qz" the q ends the sequence and z is a key.
  expect_table({
      {"\x1b[?1;2cx", {scan(0), code('x')}},
      {"\x1b[200~ab", {scan(0), code('a'), code('b')}},
      {"\x1b[99~\x1b[9999999~", {scan(0), scan(0)}},
      {"\x1b[ qz", {scan(0), code('z')}},
      {"\x1bOxy", {scan(0), code('y')}},
      {"\x1b[[zq", {scan(0), code('q')}},
      // A sequence broken by a control byte is dropped and the byte taken as a key.
      {"\x1b[1\r", {code(13)}},
      {"\x1b[1\x1b[A", {scan(72)}},
  }, true);
}

TEST(KeyDecoder, SequencesCutShortByTheTimeout) {
  // Esc and one more byte can still be read as an Alt key when nothing follows; once a parameter
  // has been read, only scan 0 is left.
  expect_table({
      {"\x1b[", {scan(26)}},  // Alt and [
      {"\x1bO", {scan(24)}},  // Alt and O
      {"\x1b[1;", {scan(0)}},
  }, true);
}

TEST(KeyDecoder, AltKeys) {
  // The literals are split because a hexadecimal escape takes every hex digit after it: "\x1ba"
  // would be one escape, not Esc and a.
  expect_table({
      {"\x1bq\x1bp\x1b" "a\x1bl\x1bz\x1bM", {scan(16), scan(25), scan(30), scan(38), scan(44), scan(50)}},
      {"\x1b" "1\x1b" "9\x1b" "0", {scan(120), scan(128), scan(129)}},
      {"\x1b.", {scan(0)}},
  }, true);
}

TEST(KeyDecoder, Utf8IntoLatin2) {
  expect_table({
      {"\xc4\x8d" "a\xc5\xa1" "a", {code(0xE8), code('a'), code(0xB9), code('a')}},
      {"\xc3\x9f\xcb\x99\xc2\xa0", {code(0xDF), code(0xFF), code(0xA0)}},
      {"\xc2\x85", {code(0x85)}},
      {"\xe2\x82\xac" "x", {code('x')}},            // the euro sign: not in Latin-2
      {"\xf0\x9f\x98\x80" "x", {code('x')}},        // outside the basic plane
      {"\xc0\x80\xe0\x80\x80" "x", {code('x')}},    // overlong forms
      {"\x8d\xff" "x", {code('x')}},                // stray continuation, invalid byte
      {"\xc4" "a", {code('a')}},                    // a character broken off
      {"\xc4\x1b[A", {scan(72)}},
  }, true);
}

TEST(KeyDecoder, OtherCodesetTakesBytesAsTheyAre) {
  // These three bytes would form one well-formed UTF-8 character, so three keys show that no UTF-8
  // decoding takes place.
  expect_table({
      {"\xe8\xb9\x85", {code(0xE8), code(0xB9), code(0x85)}},
  }, false);
}

TEST(KeyDecoder, WaitsOnlyInsideEscapeSequences) {
  KeyDecoder decoder;
  decoder_start(decoder, 127, true);
  Key key;
  decoder_byte(decoder, 0x1b);
  EXPECT_TRUE(decoder_waits(decoder));
  EXPECT_FALSE(decoder_take(decoder, key)) << "an Esc is held until its timeout or more bytes";
  decoder_byte(decoder, '[');
  EXPECT_TRUE(decoder_waits(decoder));
  // The finished arrow key is left untaken, to be found ahead of the later character.
  decoder_byte(decoder, 'A');
  EXPECT_FALSE(decoder_waits(decoder));
  decoder_byte(decoder, 0xC4);
  EXPECT_FALSE(decoder_waits(decoder)) << "a UTF-8 character waits without a timeout";
  decoder_timeout(decoder);  // a stray timeout changes nothing
  // Completes C4 8D, U+010D, which is E8 in Latin-2; the first half must have outlived the
  // timeout.
  decoder_byte(decoder, 0x8D);
  ASSERT_TRUE(decoder_take(decoder, key));
  EXPECT_EQ(describe({key}), describe({scan(72)}));
  ASSERT_TRUE(decoder_take(decoder, key));
  EXPECT_EQ(describe({key}), describe({code(0xE8)}));
}

TEST(KeyDecoder, ResetForgetsSequenceAndKeys) {
  KeyDecoder decoder;
  decoder_start(decoder, 127, true);
  // Leaves two finished keys untaken and a sequence half read, so the reset has both to drop. Were
  // the sequence kept, the 'A' sent next would end it instead of being a key.
  for (const char byte : std::string("ab\x1b[1")) decoder_byte(decoder, static_cast<std::uint8_t>(byte));
  decoder_reset(decoder);
  Key key;
  EXPECT_FALSE(decoder_take(decoder, key));
  decoder_byte(decoder, 'A');
  decoder_byte(decoder, 0x7f);
  ASSERT_TRUE(decoder_take(decoder, key));
  EXPECT_EQ(key.code, 'A');
  ASSERT_TRUE(decoder_take(decoder, key));
  EXPECT_EQ(key.code, 8) << "the erase key survives a reset";
}

// Piped input has no escape sequences or erase key. CR, LF and CR LF each give one 13, so
// "\r\n\r\r\n\n\n" gives five. A zero byte makes the next byte a scan, even a CR, and an LF after
// such a CR is a key of its own.
TEST(PipedDecoder, BytesAreKeys) {
  const struct {
    std::string bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"a\nb", {code('a'), code(13), code('b')}},
      {"\r\n\r\r\n\n\n", {code(13), code(13), code(13), code(13), code(13)}},
      {"\n\r", {code(13), code(13)}},
      {"\r\0H"s, {code(13), scan(72)}},
      {"\0H\0\n\0\0\0\r"s, {scan(72), scan(10), scan(0), scan(13)}},
      {"\0\r\n"s, {scan(13), code(13)}},
      {"\x1b\x7f\b\x03\xe8", {code(27), code(127), code(8), code(3), code(0xE8)}},
  };
  for (const auto& c : cases) {
    // The decoder remembers a preceding zero or CR between bytes, so each case starts with a
    // cleared one.
    PipedDecoder decoder{};
    std::vector<Key> keys;
    for (const char byte : c.bytes) {
      Key key;
      // A byte gives at most one key here, and false means it gave none, so no draining loop or
      // timeout is needed.
      if (piped_byte(decoder, static_cast<std::uint8_t>(byte), key)) keys.push_back(key);
    }
    EXPECT_EQ(describe(keys), describe(c.keys)) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
