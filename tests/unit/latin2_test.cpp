// The window's character set: Latin-2 bytes to code points and back, their
// UTF-8 form checked against the system's own converter, and which locale
// names mean a UTF-8 terminal.
#include <iconv.h>

#include <gtest/gtest.h>

#include <string>

#include "console/terminal/latin2.h"

namespace {

// The UTF-8 form of a Latin-2 byte as the C library's converter gives it.
std::string converted_by_iconv(iconv_t converter, std::uint8_t byte) {
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* in_ptr = in;
  char* out_ptr = out;
  std::size_t in_left = 1, out_left = sizeof out;
  if (iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
    return "(no conversion)";
  }
  return std::string(out, static_cast<std::size_t>(out_ptr - out));
}

TEST(Latin2, HighHalfRoundTripAndUtf8Form) {
  const iconv_t converter = iconv_open("UTF-8", "ISO-8859-2");
  for (int code = 0xA0; code <= 0xFF; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    SCOPED_TRACE(code);
    const char32_t code_point = latin2_to_unicode(byte);
    std::uint8_t back = 0;
    ASSERT_TRUE(unicode_to_latin2(code_point, back));
    EXPECT_EQ(back, byte);
    char utf8[3];
    const std::string ours(utf8, encode_utf8(code_point, utf8));
    if (converter != reinterpret_cast<iconv_t>(-1)) {
      EXPECT_EQ(ours, converted_by_iconv(converter, byte));
    }
  }
  if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no ISO-8859-2 converter here";
  iconv_close(converter);
}

TEST(Latin2, KnownLettersAndMissingOnes) {
  EXPECT_EQ(latin2_to_unicode(0xE8), U'\u010D');  // c with caron
  EXPECT_EQ(latin2_to_unicode(0xA9), U'\u0160');  // S with caron
  EXPECT_EQ(latin2_to_unicode(0x41), U'A');
  EXPECT_EQ(latin2_to_unicode(0x85), U'\u0085');
  std::uint8_t byte = 0;
  for (const char32_t missing : {U'\u20AC', U'\u00E0', U'\u0100', U'\u00A1', U'\uFFFD'}) {
    EXPECT_FALSE(unicode_to_latin2(missing, byte)) << static_cast<unsigned>(missing);
  }
  ASSERT_TRUE(unicode_to_latin2(U'\u0111', byte));  // d with stroke
  EXPECT_EQ(byte, 0xF0);
}

TEST(Latin2, Utf8Encoding) {
  char out[3];
  EXPECT_EQ(std::string(out, encode_utf8(U'a', out)), "a");
  EXPECT_EQ(std::string(out, encode_utf8(U'\u00DF', out)), "\xc3\x9f");
  EXPECT_EQ(std::string(out, encode_utf8(U'\u02D9', out)), "\xcb\x99");
  EXPECT_EQ(std::string(out, encode_utf8(U'\uFFFD', out)), "\xef\xbf\xbd");
}

TEST(Latin2, LocaleNamesThatMeanUtf8) {
  const struct {
    const char* name;
    bool utf8;
  } cases[] = {
      {"", true},          {"C", true},           {"POSIX", true},
      {"C.UTF-8", true},   {"hr_HR.UTF-8", true}, {"sr_RS.utf8@latin", true},
      {"en_US.Utf-8", true}, {"hr_HR.ISO-8859-2", false}, {"hr_HR", false},
      {"de_DE@euro", false}, {"C.UTF-16", false}, {"x.utf8garbage", false},
  };
  for (const auto& c : cases) EXPECT_EQ(locale_speaks_utf8(c.name), c.utf8) << c.name;
}

}  // namespace
