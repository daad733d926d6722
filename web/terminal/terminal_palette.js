// The terminal's colours in the page: every colour a program can write as
// text stands out from the black background by at least 4.5 to 1 (black
// itself aside), so that red vowels read as well as the rest. The programs
// choose colours by number; only what each number looks like is set here.
export const TERMINAL_THEME = {
  background: '#000000',
  foreground: '#f0f0f0',
  cursor: '#f0f0f0',
  cursorAccent: '#000000',
  black: '#000000',
  red: '#f05050',
  green: '#5ec16b',
  yellow: '#e5c454',
  blue: '#6b8cff',
  magenta: '#d670d6',
  cyan: '#3fc1c9',
  white: '#d0d0d0',
  brightBlack: '#8a8a8a',
  brightRed: '#ff8080',
  brightGreen: '#7fe08a',
  brightYellow: '#fff07a',
  brightBlue: '#8eb0ff',
  brightMagenta: '#ff99ff',
  brightCyan: '#7ff0f0',
  brightWhite: '#ffffff',
};
