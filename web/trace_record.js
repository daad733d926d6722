// The trace's events as a traced module keeps them in the page (the form of
// console/web/trace_record.h: four 32-bit words an event and an area of
// texts), read back as the same events as parseTrace gives of their lines
// (trace_events.js). The worker hands the record over as it is; the events
// are made from it where a view needs them.
import {
  RECORD_FORM_INTEGER, RECORD_FORM_NONE, RECORD_FORM_TEXT, RECORD_FORM_TRUTH, RECORD_WORDS,
} from './runtime_constants.js';

// The kinds in TraceEventKind's order (console/trace_sink.h).
const KINDS = ['call', 'refuse', 'return', 'hold', 'release', 'output', 'cut', 'end'];
const TWO_TO_32 = 2 ** 32;
const latin1 = new TextDecoder('latin1');

// The text at offset of the record's texts: a 16-bit length, then its bytes.
function textAt(texts, offset) {
  const length = texts[offset] | (texts[offset + 1] << 8);
  return latin1.decode(texts.subarray(offset + 2, offset + 2 + length));
}

function valueText(form, word, texts) {
  switch (form) {
    case RECORD_FORM_NONE: return '';
    case RECORD_FORM_INTEGER: return String(word);
    case RECORD_FORM_TRUTH: return word !== 0 ? 'true' : 'false';
    case RECORD_FORM_TEXT: return textAt(texts, word);
    default: throw new Error(`a trace record with a value of form ${form}`);
  }
}

// record: { words (Int32Array), texts (Uint8Array), routines (offsets of the
// routines' names in texts) }; the events, each { kind, and its fields }.
export function recordEvents({ words, texts, routines }) {
  const names = Array.from(routines, (offset) => textAt(texts, offset));
  const count = words.length / RECORD_WORDS;
  const events = new Array(count);
  for (let i = 0, at = 0; i < count; ++i, at += RECORD_WORDS) {
    const head = words[at];
    const kind = KINDS[head & 0xF];
    const level = head >> 16;
    const sizes = words[at + 1];
    const low = words[at + 2];
    const high = words[at + 3];
    const count64 = (low >>> 0) + (high >>> 0) * TWO_TO_32;
    switch (kind) {
      case 'call':
      case 'refuse':
        events[i] = { kind, level, routine: names[(head >>> 8) & 0xFF],
          args: valueText((head >>> 4) & 0xF, high, texts),
          callBytes: sizes & 0xFFFF, locals: sizes >>> 16, free: low };
        break;
      case 'return':
        events[i] = { kind, level, result: valueText((head >>> 4) & 0xF, high, texts), free: low };
        break;
      case 'hold':
      case 'release':
        events[i] = { kind, level, bytes: sizes, free: low };
        break;
      case 'output':
        events[i] = { kind, bytes: count64 };
        break;
      case 'cut':
        events[i] = { kind, calls: count64 };
        break;
      case 'end':
        events[i] = { kind, code: head >>> 16, calls: count64, deepest: sizes };
        break;
      default:
        throw new Error(`a trace record of kind ${head & 0xF}`);
    }
  }
  return events;
}
