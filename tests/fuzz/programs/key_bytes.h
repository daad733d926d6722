// What a user or a terminal may type, as the bytes a terminal sends: each
// generator draws one piece from the seeded generator.
#pragma once

#include <string>
#include <vector>

#include "tests/fuzz/programs/rng.h"

// Single keys: digits and letters most often, blanks, Enter, the editing
// keys (erase, Ctrl-H, Esc, Ctrl-A, Ctrl-D, Ctrl-F, Ctrl-S), Tab, Ctrl-Z,
// Ctrl-Q and other control bytes, but neither the break nor the quit key.
std::string random_keys(Rng& rng, int count);
// An answer and Enter: a number of any syntax (decimal, hexadecimal, signed,
// out of range, malformed), a digit text or a message.
std::string random_answer(Rng& rng);
// The sequence of a cursor, editing or function key, with or without
// modifiers, or an Alt key.
std::string known_sequence(Rng& rng);
// A sequence no keyboard sends: odd parameters and finals, intermediates,
// strings, over-long parameter runs, or an Escape at the end.
std::string unknown_sequence(Rng& rng);
// UTF-8 text: letters that Latin-2 has, characters it lacks, and malformed
// bytes (stray continuations, cut and over-long forms, surrogates).
std::string utf8_text(Rng& rng);
// Bytes 160 to 255, as a Latin-2 terminal sends its letters.
std::string latin2_text(Rng& rng);
// Hundreds to thousands of bytes at once, as a paste: text with line ends.
std::string paste(Rng& rng);

// bytes cut at one or two random places, for a terminal that sends a
// sequence in parts.
std::vector<std::string> split(Rng& rng, const std::string& bytes);
