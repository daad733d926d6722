/*
 * Builds an SVG document as one string from a grid of cells, a row at a time. Each row is cut into
 * runs of equal pen, and the same runs then feed two strings, one of rectangles and one of text.
 * The rectangles go out first, because SVG paints in document order and the text must lie on top.
 * Colour indices and the cursor are resolved when a pen is made, so the later steps only compare
 * and print colour strings.
 */
#include "tests/support/screen_svg.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace {

// Cells are 9 by 18 pixels; a 15-pixel monospace font advances about 0.6 of
// its size, which is the cell's width, and each run is also stretched to its
// exact width (textLength) where the viewer honours it.
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 18;
constexpr int kFontSize = 15;
constexpr int kBaseline = 14;  // from the top of the cell
constexpr int kMargin = 12;

constexpr std::string_view kDefaultForeground = "#d0d0d0";
constexpr std::string_view kDefaultBackground = "#16181d";
constexpr std::array<std::string_view, 16> kPalette = {
    "#000000", "#d03b3b", "#3fa83f", "#c2a032", "#3b62d0", "#b048b0", "#33a6b0", "#c8c8c8",
    "#686868", "#ff6b6b", "#6be06b", "#f2e36b", "#7294ff", "#e67ae6", "#6be0e6", "#ffffff"};

// Equality compares the colour strings, not the indices they came from: cells with indices -1 and
// 99 both get the defaults and can share a run.
struct Pen {
  std::string_view foreground;
  std::string_view background;
  bool operator==(const Pen&) const = default;
};

// Needs x and y inside the grid. Swapping the two colours gives a cursor on a default blank cell
// the background #d0d0d0, so it gets a rectangle although it has no text.
Pen pen_of(const ScreenPicture& screen, std::size_t x, std::size_t y) {
  const ScreenCell& cell = screen.rows[y][x];
  const Pen pen{screen_colour(cell.foreground, true), screen_colour(cell.background, false)};
  const bool cursor = static_cast<int>(x) == screen.cursor_x && static_cast<int>(y) == screen.cursor_y;
  return cursor ? Pen{pen.background, pen.foreground} : pen;
}

bool is_blank(const ScreenCell& cell) { return cell.text.empty() || cell.text == " "; }

// Works byte by byte: UTF-8 bytes from 0x80 up pass through unchanged. Without the cast to
// unsigned they would be negative where char is signed, and be blanked as control characters.
void append_escaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters may not appear in an XML document at all.
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
    }
  }
}

std::string attribute(std::string_view name, int value) {
  return " " + std::string(name) + "=\"" + std::to_string(value) + "\"";
}

// The value is not escaped, so it must hold no quote, ampersand or angle bracket.
std::string attribute(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + std::string(value) + "\"";
}

// Cells [begin, end) of one row, all drawn with the same pen.
struct Run {
  std::size_t begin, end;
  Pen pen;
};

// The runs cover the row from left to right without gaps. Five default cells with the cursor at
// column 2 give [0, 2), [2, 3) and [3, 5).
std::vector<Run> runs_of(const ScreenPicture& screen, std::size_t y) {
  std::vector<Run> runs;
  for (std::size_t x = 0; x < screen.rows[y].size(); ++x) {
    const Pen pen = pen_of(screen, x, y);
    if (!runs.empty() && runs.back().pen == pen) {
      runs.back().end = x + 1;
    } else {
      runs.push_back({x, x + 1, pen});
    }
  }
  return runs;
}

int left_of(std::size_t column) { return kMargin + static_cast<int>(column) * kCellWidth; }
int top_of(std::size_t row) { return kMargin + static_cast<int>(row) * kCellHeight; }

void append_backgrounds(std::string& out, const std::vector<Run>& runs, std::size_t y) {
  for (const Run& run : runs) {
    // The full-size rectangle from screen_svg already shows this colour.
    if (run.pen.background == kDefaultBackground) continue;
    out += "<rect" + attribute("x", left_of(run.begin)) + attribute("y", top_of(y)) +
           attribute("width", static_cast<int>(run.end - run.begin) * kCellWidth) +
           attribute("height", kCellHeight) + attribute("fill", run.pen.background) + "/>\n";
  }
}

// One <text> for the row, one <tspan> for each run with something to show,
// its trailing blanks left out.
void append_text(std::string& out, const ScreenPicture& screen, const std::vector<Run>& runs,
                 std::size_t y) {
  const std::vector<ScreenCell>& row = screen.rows[y];
  std::string spans;
  for (const Run& run : runs) {
    // Only the text is shortened; the background keeps the run's full width. "hello" in a run of
    // ten cells gets a textLength of 5 * 9 = 45.
    std::size_t end = run.end;
    while (end > run.begin && is_blank(row[end - 1])) --end;
    // Skipping a run shifts nothing, since every span carries its own x.
    if (end == run.begin) continue;
    spans += "<tspan" + attribute("x", left_of(run.begin)) +
             attribute("textLength", static_cast<int>(end - run.begin) * kCellWidth) +
             attribute("lengthAdjust", "spacing") +
             attribute("fill", run.pen.foreground) + ">";
    for (std::size_t x = run.begin; x < end; ++x) {
      // Inner blanks, empty cells among them, must stay as spaces, or the text would have fewer
      // characters than the columns textLength counts.
      append_escaped(spans, is_blank(row[x]) ? " " : row[x].text);
    }
    spans += "</tspan>";
  }
  if (!spans.empty()) out += "<text" + attribute("y", top_of(y) + kBaseline) + ">" + spans + "</text>\n";
}

}  // namespace

std::string_view screen_colour(int index, bool foreground) {
  if (index < 0 || index >= static_cast<int>(kPalette.size())) {
    return foreground ? kDefaultForeground : kDefaultBackground;
  }
  return kPalette[static_cast<std::size_t>(index)];
}

std::string screen_svg(const ScreenPicture& screen) {
  std::size_t columns = 0;
  for (const auto& row : screen.rows) columns = std::max(columns, row.size());
  // 80 columns by 25 rows give 744 by 474 pixels; no rows at all give just the margins, 24 by 24.
  const int width = 2 * kMargin + static_cast<int>(columns) * kCellWidth;
  const int height = 2 * kMargin + static_cast<int>(screen.rows.size()) * kCellHeight;

  std::string backgrounds;
  std::string text;
  for (std::size_t y = 0; y < screen.rows.size(); ++y) {
    const std::vector<Run> runs = runs_of(screen, y);
    append_backgrounds(backgrounds, runs, y);
    append_text(text, screen, runs, y);
  }

  // Both xml:space and white-space keep repeated spaces from collapsing into one, which would pull
  // later characters off their columns.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\"" + attribute("width", width) +
         attribute("height", height) +
         attribute("viewBox", "0 0 " + std::to_string(width) + " " + std::to_string(height)) +
         ">\n<rect" + attribute("width", width) + attribute("height", height) +
         attribute("rx", 6) + attribute("fill", kDefaultBackground) + "/>\n" + backgrounds +
         "<g font-family=\"monospace\"" + attribute("font-size", kFontSize) +
         " xml:space=\"preserve\" style=\"white-space:pre\">\n" + text +
         "</g>\n</svg>\n";
}
