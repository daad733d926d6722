// Turns what standard input delivers into the run-time's keys, without any
// I/O of its own: bytes go in, Key{KeyEvent::key, code, scan} values come out.
//
// From a terminal (KeyDecoder):
//   32..126                    the byte's code
//   CR (13)                    Enter, 13
//   the terminal's erase, 8    Backspace, 8
//   Esc alone                  Esc, 27 (once the caller's short wait has run out)
//   other bytes 0..31, 127     their own codes
//   128..255                   their codes; in UTF-8 mode a UTF-8 character is
//                              its Latin-2 byte, and one that Latin-2 lacks
//                              (or a malformed one) gives no key
//   ESC [ ... final            cursor, editing and function keys: code 0 and
//   ESC O ... final            the scan code below; any other sequence is read
//                              up to its final byte and gives code 0, scan 0
//     A B C D  Up 72  Down 80  Right 77  Left 75      H Home 71   F End 79
//     ESC [ n ~  1,7 Home  2 Ins 82  3 Del 83  4,8 End  5 PgUp 73  6 PgDn 81
//                11..15 F1..F5  17..21 F6..F10  23 F11 133  24 F12 134
//     P Q R S    F1..F4 (59..62)       ESC [ [ A..E  F1..F5     ESC [ Z  Shift-Tab 15
//     parameters such as the modifier in ESC [ 1 ; 5 A are read and ignored
//   ESC letter                 Alt and the letter: code 0, the letter's scan code
//   ESC digit                  Alt and the digit: code 0, scan 120..129 (1..9, 0)
//   ESC other printable        code 0, scan 0
//   ESC erase, 8, blank, Tab, CR   Alt-Backspace 14, Alt-Space 57, Alt-Tab 165,
//                              Alt-Enter 166: code 0 and that scan code
//   ESC high byte              Alt and a letter beyond ASCII (in UTF-8 mode the
//                              whole character): code 0, scan 0
//   ESC another control byte   Esc, then that byte as a key of its own
//
// From a pipe (PipedDecoder): every byte is its own code, except that LF is
// Enter (13), an LF directly after a CR is part of that Enter, and a 0 byte
// makes the next byte the scan code of a key with code 0.
#pragma once

#include <cstdint>

#include "console/host_interface.h"

struct KeyDecoder {
  std::uint8_t erase;  // the terminal's erase key (VERASE)
  bool utf8;
  // A sequence in progress.
  std::uint8_t state;
  std::uint16_t parameter;     // the first numeric parameter of a CSI sequence
  bool parameter_done;         // a ';' has ended the first parameter
  char32_t code_point;         // a UTF-8 character in progress
  bool alt;                    // ...that came after an Esc: an Alt key
  std::uint8_t continuations;  // its continuation bytes still to come
  std::uint8_t length;         // its length in bytes
  // Keys decoded and not yet taken.
  Key keys[4];
  std::uint8_t first, count;
};

void decoder_start(KeyDecoder& decoder, std::uint8_t erase, bool utf8);
// Forgets a sequence in progress and the keys not yet taken.
void decoder_reset(KeyDecoder& decoder);
void decoder_byte(KeyDecoder& decoder, std::uint8_t byte);
// True while an Esc or an escape sequence is open: the caller waits a short
// time (about 50 ms) for more bytes and calls decoder_timeout when none came.
bool decoder_waits(const KeyDecoder& decoder);
// No more bytes came in time: an Esc alone is Esc, an open sequence ends.
void decoder_timeout(KeyDecoder& decoder);
// Takes the oldest decoded key; false when there is none.
bool decoder_take(KeyDecoder& decoder, Key& key);

struct PipedDecoder {
  bool after_cr;  // the last byte was a CR: an LF now is part of its Enter
  bool extended;  // the last byte was 0: this one is a scan code
};

// Sets key and returns true when byte completes a key.
bool piped_byte(PipedDecoder& decoder, std::uint8_t byte, Key& key);
