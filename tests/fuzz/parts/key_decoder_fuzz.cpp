// Bytes through the terminal key decoder. The first byte chooses UTF-8 mode
// and the erase key, the second where the short wait runs out; the rest is
// what the terminal sends. Checked: every key is one of the closed set, an
// open sequence always ends by the next timeout, and an escape sequence
// built from the input, of any parameters and final byte, is consumed whole.
#include <cstdint>
#include <cstdlib>

#include "console/terminal/key_decoder.h"

namespace {

void require(bool rule) {
  if (!rule) std::abort();
}

// The keyboard's scan codes: none above Alt-Enter (166).
bool known_scan(std::uint8_t scan) { return scan <= 166; }

int take_all(KeyDecoder& decoder, Key* out = nullptr, int room = 0) {
  int taken = 0;
  Key key;
  while (decoder_take(decoder, key)) {
    require(key.event == KeyEvent::key);
    require(key.code != 0 ? key.scan == 0 : known_scan(key.scan));
    if (taken < room) out[taken] = key;
    ++taken;
  }
  return taken;
}

// ESC [ parameters final, then 'x': one key of code 0, then the 'x'.
void check_sequence_consumed(const std::uint8_t* data, std::size_t size) {
  KeyDecoder decoder;
  decoder_start(decoder, 127, false);
  decoder_byte(decoder, 0x1B);
  decoder_byte(decoder, '[');
  for (std::size_t i = 0; i + 1 < size && i < 16; ++i) {
    decoder_byte(decoder, static_cast<std::uint8_t>(0x30 + data[i] % 16));  // parameter bytes
  }
  // A final byte 0x40..0x7E, but not '[', which opens the F1..F5 form.
  auto final_byte = static_cast<std::uint8_t>(0x40 + (size ? data[size - 1] : 0) % 62);
  if (final_byte >= '[') ++final_byte;
  decoder_byte(decoder, final_byte);
  decoder_byte(decoder, 'x');
  Key keys[2];
  require(take_all(decoder, keys, 2) == 2);
  require(keys[0].code == 0 && keys[1].code == 'x');
  require(!decoder_waits(decoder));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  KeyDecoder decoder;
  decoder_start(decoder, (data[0] & 2) ? 127 : 8, (data[0] & 1) != 0);
  const std::uint8_t timeouts = data[1];
  for (std::size_t i = 2; i < size; ++i) {
    decoder_byte(decoder, data[i]);
    take_all(decoder);
    if (decoder_waits(decoder) && ((timeouts >> (i % 8)) & 1)) {
      decoder_timeout(decoder);
      take_all(decoder);
    }
  }
  if (decoder_waits(decoder)) decoder_timeout(decoder);
  take_all(decoder);
  require(!decoder_waits(decoder));
  check_sequence_consumed(data + 2, size - 2);
  return 0;
}
