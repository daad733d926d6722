// Draws a terminal screen as an SVG picture for the documentation: a dark
// background, monospace text on a grid of character cells, the colours of
// every cell and a block for the cursor. Pure: a screen in, a document out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A colour of a cell: kScreenDefaultColour (the terminal's own foreground or
// background) or a palette index 0..15 in the terminal's numbering (1 red,
// 4 blue, 8..15 the bright ones). Any other index is drawn as the default.
constexpr int kScreenDefaultColour = -1;

struct ScreenCell {
  std::string text = " ";  // the character shown, UTF-8, one column wide
  int foreground = kScreenDefaultColour;
  int background = kScreenDefaultColour;
};

struct ScreenPicture {
  std::vector<std::vector<ScreenCell>> rows;  // top row first; the widest sets the width
  int cursor_x = -1;                          // a cursor outside the cells is not drawn
  int cursor_y = -1;
};

// The colour (#rrggbb) that index stands for as a foreground or a background.
std::string_view screen_colour(int index, bool foreground);

// The SVG document. Each run of neighbouring cells in a row with the same
// colours is one <tspan> placed at its first column (blank runs on the
// default background are left out), each run on a coloured background one
// <rect> beneath it, and the cursor cell is drawn inverted, as a block.
// Text is escaped for XML; control characters are drawn as blanks.
std::string screen_svg(const ScreenPicture& screen);
