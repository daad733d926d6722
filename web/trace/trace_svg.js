// The small pieces of SVG that the pictures are made of.

// text with the characters that XML reserves escaped.
export function escapeXml(text) {
  return String(text).replace(/[&<>"]/g, (ch) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[ch]);
}

// A number as SVG writes it: at most one decimal.
export function coord(value) {
  return String(Math.round(value * 10) / 10);
}

// The whole picture: its size, a title for readers that cannot see it (or
// none, null), a white background and the body.
export function svgDocument(width, height, title, body) {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${coord(width)}" height="${coord(height)}" ` +
    `viewBox="0 0 ${coord(width)} ${coord(height)}" font-family="DejaVu Sans Mono, monospace" font-size="12">\n` +
    `${title === null ? '' : `<title>${escapeXml(title)}</title>\n`}` +
    `<rect width="100%" height="100%" fill="#ffffff"/>\n${body}</svg>\n`;
}

export function text(x, y, content, attributes = '') {
  return `<text x="${coord(x)}" y="${coord(y)}"${attributes ? ` ${attributes}` : ''}>${escapeXml(content)}</text>\n`;
}
