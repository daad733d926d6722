// Whole numbers as the page writes them, in groups of three digits:
// wholeNumbers.format(21220419715446) is "21,220,419,715,446", as
// Intl.NumberFormat('en') writes it, without making one: a page's first
// NumberFormat takes long enough to hold up the first prompt (the stack
// view) or the first key after it (the Steps panel, loaded then).
export const wholeNumbers = {
  format: (n) => String(n).replace(/\B(?=(\d{3})+$)/g, ','),
};
