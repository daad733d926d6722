// The screen pictures for the documentation: colour runs, backgrounds, the
// cursor and XML escaping, read back from the document.
#include "tests/support/screen_svg.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// Draws small hand-made screens with screen_svg and checks parts of the document that comes back.
// row_of builds the cells of a ScreenPicture; spans_in and rects_in pull the text spans and the
// filled rectangles out of the SVG by regular expression. Both keep document order, so one
// comparison covers position, colour and order together.
constexpr int kRed = 1;
constexpr int kBlue = 4;

// A row of one-byte cells with the given foregrounds (default where unlisted).
std::vector<ScreenCell> row_of(const std::string& text, const std::vector<int>& foregrounds = {}) {
  std::vector<ScreenCell> row;
  for (std::size_t x = 0; x < text.size(); ++x) {
    // A colour list shorter than the text is enough: eleven entries cover "Hello apple", and the
    // two blanks after it get the default.
    row.push_back({std::string(1, text[x]), x < foregrounds.size() ? foregrounds[x] : kScreenDefaultColour,
                   kScreenDefaultColour});
  }
  return row;
}

// The captures stay strings: x is compared as the document writes it, and the text keeps its XML
// escapes undecoded.
struct Span {
  std::string x, fill, text;
  bool operator==(const Span&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Span& s) {
  return out << "{x=" << s.x << " " << s.fill << " '" << s.text << "'}";
}

std::vector<Span> spans_in(const std::string& svg) {
  // The text capture stops at the next less-than sign. A raw one inside the text would keep the
  // span from matching, so missing escapes show up as a missing span.
  static const std::regex tspan(R"re(<tspan x="(\d+)"[^>]* fill="([^"]+)">([^<]*)</tspan>)re");
  std::vector<Span> spans;
  for (std::sregex_iterator it(svg.begin(), svg.end(), tspan), end; it != end; ++it) {
    spans.push_back({(*it)[1], (*it)[2], (*it)[3]});
  }
  return spans;
}

std::vector<std::string> rects_in(const std::string& svg) {
  // The height must be present but is not captured, so the expected strings leave it out.
  static const std::regex rect(R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="\d+" fill="([^"]+)"/>)re");
  std::vector<std::string> rects;
  for (std::sregex_iterator it(svg.begin(), svg.end(), rect), end; it != end; ++it) {
    rects.push_back((*it)[1].str() + "," + (*it)[2].str() + " w" + (*it)[3].str() + " " +
                    (*it)[4].str());
  }
  return rects;
}

// The second argument picks the foreground shade (true) or the background shade (false) of a
// colour.
const std::string plain(screen_colour(kScreenDefaultColour, true));
const std::string red(screen_colour(kRed, true));

TEST(ScreenSvg, EachColourRunIsOneSpanAtItsFirstColumnAndBlankRunsAreLeftOut) {
  // Columns start at 12 and are 9 wide.
  const int r = kRed, d = kScreenDefaultColour;
  // The blank in column 5 is a default-coloured run of its own between two red letters, so no span
  // starts at 12 + 5 * 9 = 57. In the last row the blanks belong to a run with digits and are
  // kept.
  ScreenPicture screen{{row_of("Hello apple  ", {d, r, d, d, r, d, r, d, d, d, r}), row_of("   "),
                        row_of(" 1  2")},
                       -1, -1};
  EXPECT_EQ(spans_in(screen_svg(screen)), (std::vector<Span>{
                                              {"12", plain, "H"},
                                              {"21", red, "e"},
                                              {"30", plain, "ll"},
                                              {"48", red, "o"},
                                              {"66", red, "a"},
                                              {"75", plain, "ppl"},
                                              {"102", red, "e"},
                                              {"12", plain, " 1  2"},
                                          }));
}

TEST(ScreenSvg, BackgroundRunsAreRectsAndTheCursorIsAnInvertedCell) {
  std::vector<ScreenCell> row = row_of("abcdef  ");
  for (std::size_t x = 1; x <= 3; ++x) row[x].background = kBlue;
  ScreenPicture screen{{row_of(""), row}, 4, 1};  // the cursor on 'e', after the blue run
  const std::string svg = screen_svg(screen);
  const std::string blue(screen_colour(kBlue, false));
  const std::string black(screen_colour(kScreenDefaultColour, false));
  // Blue covers columns 1 to 3: x = 12 + 9 = 21, width 3 * 9 = 27. The cursor in column 4 is a
  // rect at 12 + 4 * 9 = 48 in the default foreground, with its letter in the default background
  // shade.
  EXPECT_EQ(rects_in(svg), (std::vector<std::string>{"21,30 w27 " + blue, "48,30 w9 " + plain}));
  EXPECT_EQ(spans_in(svg), (std::vector<Span>{
                               {"12", plain, "a"},
                               {"21", plain, "bcd"},
                               {"48", black, "e"},
                               {"57", plain, "f"},
                           }));

  screen.cursor_x = 6;  // just past the text: a block on a blank cell
  EXPECT_EQ(rects_in(screen_svg(screen)),
            (std::vector<std::string>{"21,30 w27 " + blue, "66,30 w9 " + plain}));
  screen.cursor_y = 25;  // off the screen: none
  EXPECT_EQ(rects_in(screen_svg(screen)), (std::vector<std::string>{"21,30 w27 " + blue}));
}

TEST(ScreenSvg, TextIsEscapedForXmlAndControlCharactersAreBlanks) {
  std::vector<ScreenCell> row = row_of("<&>\"'\x01\x7F");
  row.push_back({"\xC5\xBE", kScreenDefaultColour, kScreenDefaultColour});  // a two-byte character stays whole
  const std::string svg = screen_svg(ScreenPicture{{row}, -1, -1});
  // The two control characters become the two blanks inside the span, so the characters after them
  // keep their columns.
  EXPECT_EQ(spans_in(svg), (std::vector<Span>{{"12", plain, "&lt;&amp;&gt;&quot;&apos;  \xC5\xBE"}}));
  EXPECT_EQ(svg.find('\x01'), std::string::npos);
  EXPECT_EQ(svg.find('\x7F'), std::string::npos);
}

}  // namespace
