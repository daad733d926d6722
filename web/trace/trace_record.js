// The trace's events as a traced module keeps them in the page (the stream
// of bytes of console/trace/trace_record.h), read back as the same events as
// parseTrace gives of their lines (trace_events.js). The worker hands the
// bytes over as they are; the events are made from them at the end.
import {
  RECORD_FORM_INTEGER, RECORD_FORM_NONE, RECORD_FORM_TEXT, RECORD_FORM_TRUTH, RECORD_SAME_CALL,
} from '../shared/runtime_constants.js';

// The kinds in TraceEventKind's order (console/trace/trace_sink.h).
const KINDS = ['call', 'refuse', 'return', 'hold', 'release', 'output', 'cut', 'end'];
const KIND_BITS = 7;
const FORM_SHIFT = 3;
const FORM_BITS = 3;
const GROUP = 128;
const latin1 = new TextDecoder('latin1');

// bytes: the record (a Uint8Array); the events, each { kind, and its fields }.
export function recordEvents(bytes) {
  let at = 0;
  const number = () => {
    let value = 0;
    let scale = 1;
    let byte;
    do {
      byte = bytes[at++];
      value += (byte & (GROUP - 1)) * scale;
      scale *= GROUP;
    } while (byte & GROUP);
    return value;
  };
  const signed = () => {
    const zigzag = number();
    return zigzag % 2 === 1 ? -(zigzag + 1) / 2 : zigzag / 2;
  };
  const text = () => {
    const length = number();
    at += length;
    return latin1.decode(bytes.subarray(at - length, at));
  };
  const value = (form) => {
    switch (form) {
      case RECORD_FORM_NONE: return '';
      case RECORD_FORM_INTEGER: return String(signed());
      case RECORD_FORM_TRUTH: return number() !== 0 ? 'true' : 'false';
      case RECORD_FORM_TEXT: return text();
      default: throw new Error(`a trace record with a value of form ${form}`);
    }
  };

  const events = [];
  const routines = [];
  let level = 0;
  let free = 0;
  let call = { routine: '', callBytes: 0, locals: 0 };  // the last call's
  while (at < bytes.length) {
    const head = bytes[at++];
    const kind = KINDS[head & KIND_BITS];
    const form = (head >> FORM_SHIFT) & FORM_BITS;
    if (kind === 'call' || kind === 'refuse' || kind === 'return') {
      level += signed();
      if (kind !== 'return' && !(head & RECORD_SAME_CALL)) {
        const routine = number();
        if (routine === routines.length) routines.push(text());
        call = { routine: routines[routine], callBytes: number(), locals: number() };
      }
      const shown = value(form);
      free += signed();
      events.push(kind === 'return' ? { kind, level, result: shown, free }
        : { kind, level, routine: call.routine, args: shown, callBytes: call.callBytes, locals: call.locals, free });
    } else if (kind === 'hold' || kind === 'release') {
      level += signed();
      const held = number();
      free += signed();
      events.push({ kind, level, bytes: held, free });
    } else if (kind === 'output') {
      events.push({ kind, bytes: number() });
    } else if (kind === 'cut') {
      events.push({ kind, calls: number() });
    } else {
      const code = number();
      const calls = number();
      events.push({ kind, code, calls, deepest: signed() });
    }
  }
  return events;
}
