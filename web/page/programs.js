// The fifteen exercises as the page lists them: the module's name, and the
// keys in the page's catalogs of what the program asks and of a line on what
// it shows.
export const PROGRAMS = [
  { name: 'nested_root', asks: 'asks.nested_root', shows: 'shows.nested_root' },
  { name: 'inverse_squares', asks: 'asks.inverse_squares', shows: 'shows.inverse_squares' },
  { name: 'base_convert', asks: 'asks.base_convert', shows: 'shows.base_convert' },
  { name: 'vowel_strip', asks: 'asks.vowel_strip', shows: 'shows.vowel_strip' },
  { name: 'vowel_paint', asks: 'asks.vowel_paint', shows: 'shows.vowel_paint' },
  { name: 'count_up', asks: 'asks.count_up', shows: 'shows.count_up' },
  { name: 'count_down', asks: 'asks.count_down', shows: 'shows.count_down' },
  { name: 'binary_digits', asks: 'asks.binary_digits', shows: 'shows.binary_digits' },
  { name: 'read_limit', asks: 'asks.read_limit', shows: 'shows.read_limit' },
  { name: 'fib_list', asks: 'asks.fib_list', shows: 'shows.fib_list' },
  { name: 'fib_sum', asks: 'asks.fib_sum', shows: 'shows.fib_sum' },
  { name: 'fib_term', asks: 'asks.fib_term', shows: 'shows.fib_term' },
  { name: 'power', asks: 'asks.power', shows: 'shows.power' },
  { name: 'gcd', asks: 'asks.gcd', shows: 'shows.gcd' },
  { name: 'threes_sum', asks: 'asks.threes_sum', shows: 'shows.threes_sum' },
];
