// What the page's worker gives a program module: the functions it imports
// from the module "page". The worker (web/run/worker_run.js) implements them
// over the key queue (web/run/key_queue.js) and its messages to the page.
#pragma once

#include <cstddef>
#include <cstdint>

// What page_read returns besides a byte count.
constexpr int kPageReadTimedOut = 0;
constexpr int kPageReadInterrupted = -1;
constexpr int kPageWaitForever = -1;

// What page_trace_recording returns.
constexpr int kPageTraceCounts = 0;       // the counts only, as the page's live views show them
constexpr int kPageTraceEvents = 1;       // every event too, up to the trace's line limit
constexpr int kPageTraceEventsToCut = 2;  // every event, and the run ends at the line limit

#define PAGE_IMPORT(name) __attribute__((import_module("page"), import_name(name)))

extern "C" {

// Bytes for the page's terminal, in order.
PAGE_IMPORT("write") void page_write(const char* bytes, std::size_t size);

// The bytes the terminal gets when the program is stopped from outside
// (the page's Stop control): the farewell as the screen now stands.
PAGE_IMPORT("set_farewell") void page_set_farewell(const char* bytes, std::size_t size);

// Takes up to capacity typed bytes, waiting up to timeout_ms for the first
// (kPageWaitForever: no limit). Returns their count, kPageReadTimedOut, or
// kPageReadInterrupted while the break key is pending.
PAGE_IMPORT("read") int page_read(std::uint8_t* bytes, std::size_t capacity, int timeout_ms);

// Drops the bytes typed and not yet taken.
PAGE_IMPORT("discard") void page_discard();

// Whether the break key was pressed and not yet taken.
PAGE_IMPORT("break_pending") int page_break_pending();
// True once for a press of the break key since the last call.
PAGE_IMPORT("take_break") int page_take_break();

// Ends the program with code; message is what was written last (the
// run-time error message, or nothing). Does not return.
[[noreturn]] PAGE_IMPORT("end") void page_end(int code, const char* message, std::size_t size);

// A traced build's stack trace (console/web/web_trace.cpp). The counts now,
// least_free the fewest bytes free so far; urgent: pass them on at once, else
// as often as the page shows them.
PAGE_IMPORT("trace_progress") void page_trace_progress(int level, int deepest, double calls,
                                                       int free, int least_free, int urgent);
// A call did not fit: its routine's name, its level, the bytes left after its call bytes.
PAGE_IMPORT("trace_refused") void page_trace_refused(const char* routine, std::size_t size,
                                                     int level, int free);
// The trace's events, once, as the program ends, in the form of
// console/trace/trace_record.h; not given where the run keeps its counts only.
PAGE_IMPORT("trace_record") void page_trace_record(const std::uint8_t* record, std::size_t size);
// What the trace keeps of this run, asked once, at start-up: a kPageTrace value.
// An ordinary run keeps its counts only; its events are kept by a run again
// on the same keys when a view asks for them (web/run/input_journal.js); one
// that was stopped from outside ends at the line limit as the break ends it.
PAGE_IMPORT("trace_recording") int page_trace_recording();
// Whether the page steps through this run: asked once, at start-up.
PAGE_IMPORT("trace_stepping") int page_trace_stepping();
// In step mode, each event line as it is written; returns when the page lets
// the program go on to its next event.
PAGE_IMPORT("trace_step") void page_trace_step(const char* line, std::size_t size);
// Whether every level runs checked for the whole run (a view that steps
// through every call), asked once as the trace starts; else 0.
PAGE_IMPORT("trace_every_level") int page_trace_every_level();

}  // extern "C"

#undef PAGE_IMPORT
