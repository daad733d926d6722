// The console run-time's numbers that the page shows or relies on, in one
// place. Each is the value of the C++ constant named beside it, in the file
// named there: tests/web/node/runtime_constants.test.mjs reads those files and
// fails when a value here differs, or when a line names no constant.
export const STACK_BYTES = 16384;    // kStackBytes console/frame.h
export const STACK_RESERVE = 516;    // kStackReserve console/frame.h
export const BREAK_EXIT = 255;       // kBreakExit console/types.h
export const SCREEN_COLUMNS = 80;    // kPageColumns console/web/web_host.cpp
export const SCREEN_ROWS = 25;       // kPageRows console/web/web_host.cpp
export const READ_TIMED_OUT = 0;     // kPageReadTimedOut console/web/page_imports.h
export const READ_INTERRUPTED = -1;  // kPageReadInterrupted console/web/page_imports.h
export const RECORD_FORM_NONE = 0;     // kRecordFormNone console/trace/trace_record.h
export const RECORD_FORM_INTEGER = 1;  // kRecordFormInteger console/trace/trace_record.h
export const RECORD_FORM_TRUTH = 2;    // kRecordFormTruth console/trace/trace_record.h
export const RECORD_FORM_TEXT = 3;     // kRecordFormText console/trace/trace_record.h
export const RECORD_SAME_CALL = 32;    // kRecordSameCall console/trace/trace_record.h
