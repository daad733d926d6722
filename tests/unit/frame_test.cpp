// The program frame: the error message, the stack budget, the pending I/O
// result, the break key and the checked division.
#include <gtest/gtest.h>

#include "console/frame.h"
#include "console/line_input.h"
#include "console/window.h"
#include "console/write.h"
#include "tests/support/memory_host.h"

namespace {

// Runs small program bodies through run_program on a MemoryHost and checks how they end; only the
// wrap16 test needs no program. A body that stops early never reaches its later statements, so the
// ending is judged after run_program returns, from the ProgramEnded and the host's transcript. The
// stack budget and the window are globals, read directly inside the body or afterwards.
TEST(RunError, MessageHasThreeDigitsOfTheLowByteAndTheHexPlace) {
  struct Case {
    std::uint16_t code;
    CodePlace place;
    const char* message;
    int exit_code;
  };
  // The third case shows that only the low byte counts: 0x1CA is 458, its low byte 0xCA is 202,
  // and both the message and the exit code use that.
  for (const Case& c : {Case{202, {0x0000, 0x0040}, "Runtime error 202 at 0000:0040.\r\n", 202},
                        Case{2, {0x00AB, 0xC0DE}, "Runtime error 002 at 00AB:C0DE.\r\n", 2},
                        Case{0x1CA, {0xFFFF, 0x0001}, "Runtime error 202 at FFFF:0001.\r\n", 202}}) {
    MemoryHost host;
    const ProgramEnded ended = run_program(host, [&] { run_error(c.code, c.place); });
    EXPECT_EQ(ended.message, c.message);
    EXPECT_EQ(ended.code, c.exit_code);
  }
}

// No write_end follows the text, so the error stop itself has to flush it. The error message is
// returned in ProgramEnded and is not part of the transcript.
TEST(RunError, PendingOutputReachesTheScreenFirst) {
  MemoryHost host;
  const ProgramEnded ended = run_program(host, [] {
    write_text("1 2 ", 0);
    run_error(202, {0, 0x40});
  });
  EXPECT_EQ(host.transcript, "1 2 ");
  EXPECT_EQ(ended.code, 202);
}

// Levels of a recursion, each costing call_bytes + locals, until one is refused.
int deepest_level(std::uint16_t call_bytes, std::uint16_t locals, int& level) {
  // The frame lives until this level returns, so the deeper calls run with its bytes still taken.
  // A refused frame ends the program here, before the count below goes up.
  const StackFrame frame(call_bytes, locals, {0, 0x10});
  ++level;
  // The cap ends the recursion should no level be refused. The count travels by reference because
  // a refusal leaves without a return value.
  return level < 100000 ? deepest_level(call_bytes, locals, level) : level;
}

TEST(StackCheck, DeepestLevelFollowsTheDepthRule) {
  struct Case {
    std::uint16_t call_bytes, locals;
    int deepest;
  };
  // From 16382 bytes free: the integer part of (16382 - 517) / cost.
  for (const Case& c : {Case{6, 0, 2644}, Case{8, 0, 1983}, Case{6, 4, 1586}, Case{16, 522, 29},
                        Case{14, 768, 20}}) {
    MemoryHost host;
    int level = 0;
    const ProgramEnded ended = run_program(host, [&] {
      // Takes the 2 bytes that leave 16382 of 16384. At cost 6, 2644 levels leave 518 bytes, and
      // one more would leave 512, under the limit. Its place differs from that of the levels, so
      // the message tells which frame was refused.
      const StackFrame main_frame(kFrameLink, 0, {0, 1});
      deepest_level(c.call_bytes, c.locals, level);
    });
    EXPECT_EQ(level, c.deepest) << c.call_bytes << "+" << c.locals;
    EXPECT_EQ(ended.message, "Runtime error 202 at 0000:0010.\r\n");
  }
}

TEST(StackCheck, ReturnGivesBackEverythingAndHugeLocalsAlwaysFail) {
  MemoryHost host;
  const ProgramEnded ended = run_program(host, [] {
    {
      const StackFrame frame(6, 100, {0, 1});
      const StackHold held(2);
      // 6 call bytes, 100 locals and 2 held make the 108; the closing brace gives them back, the
      // hold before the frame.
      EXPECT_EQ(run_state.free_stack, kStackBytes - 108);
    }
    EXPECT_EQ(run_state.free_stack, kStackBytes);
    // 65024 is close to the top of 16 bits: adding the reserve of 516 gives 65540, which would
    // wrap to 4 and seem to fit.
    const StackFrame huge(0, 65024, {0, 2});
  });
  EXPECT_EQ(ended.message, "Runtime error 202 at 0000:0002.\r\n");
}

TEST(IoCheck, BadNumberLeavesEverythingElseWithoutEffectUntilTheCheck) {
  MemoryHost host;
  host.type("abc\r");
  const ProgramEnded ended = run_program(host, [] {
    // The bad number only leaves a pending error. Until io_check, the write leaves no trace in the
    // transcript and the read gives an empty text; the place reported is that of io_check.
    EXPECT_EQ(read_int(), 0);
    skip_line();
    write_text("lost", 0);
    write_end();
    EXPECT_EQ(read_text(255).length, 0);
    io_check({0, 0x44});
  });
  EXPECT_EQ(host.transcript, "abc\r\n");
  EXPECT_EQ(ended.message, "Runtime error 106 at 0000:0044.\r\n");
  EXPECT_EQ(ended.code, 106);
}

TEST(Break, WhileWaitingForEnterEndsAfterTheTypedTextWith255) {
  MemoryHost host;
  host.type("xy");
  host.type("zz\r");
  host.on_key = [&] {
    // Of the five typed keys three are left once x and y are taken, so the break comes before zz
    // is echoed, and the one discard counted below concerns keys typed ahead.
    if (host.keys.size() == 3) host.break_pressed = true;
  };
  const ProgramEnded ended = run_program(host, [] { skip_line(); });
  EXPECT_EQ(host.transcript, "xy^C\r\n");
  EXPECT_EQ(ended.code, 255);
  EXPECT_EQ(ended.message, "");
  EXPECT_EQ(host.discards, 1);
  EXPECT_EQ(window_row(0), "xy^C");
  EXPECT_EQ(window.y, 1);
}

TEST(Break, DuringOutputStopsAfterTheStatementInProgress) {
  MemoryHost host;
  const ProgramEnded ended = run_program(host, [&] {
    write_text("1 ", 0);
    write_end();
    write_text("2 ", 0);
    // The break is set between the text and its write_end. That write_end still delivers "2 " and
    // then stops the program, so "3 " is never written.
    host.break_pressed = true;
    write_end();
    write_text("3 ", 0);
    write_end();
  });
  EXPECT_EQ(host.transcript, "1 2 ^C\r\n");
  EXPECT_EQ(ended.code, 255);
}

// A break key pressed and not yet acted on when the program ends: the flush
// of an ordinary end or of an error stop ends in the break check, so the
// break wins and the error message is lost; the system's break ends at once
// without looking at it.
TEST(EndPrecedence, PendingBreakWinsOverEndAndErrorStopButNotOverSystemBreak) {
  struct Case {
    const char* way_out;
    void (*end)();
    const char* transcript;
    int code;
    const char* note;
  };
  for (const Case& c : {
           Case{"ordinary end", [] { end_program(0); }, "out^C\r\n", 255, ""},
           Case{"error stop", [] { run_error(202, {0, 0x40}); }, "out^C\r\n", 255, ""},
           Case{"system break", [] { end_as_system_break("input ended"); }, "out", 255,
                "input ended"},
       }) {
    MemoryHost host;
    const ProgramEnded ended = run_program(host, [&] {
      write_text("out", 0);
      // Set after write_text and with no write_end, so the way out is the first to meet both the
      // pending text and the break.
      host.break_pressed = true;
      c.end();
    });
    EXPECT_EQ(host.transcript, c.transcript) << c.way_out;
    EXPECT_EQ(ended.code, c.code) << c.way_out;
    EXPECT_EQ(ended.message, "") << c.way_out;
    EXPECT_EQ(ended.note, c.note) << c.way_out;
  }
}

TEST(Division, TruncatesTowardZeroAndFaultsWith200) {
  MemoryHost host;
  run_program(host, [] {
    // The remainder takes the sign of the dividend: -12 = 0 * 18 - 12 and 12 = 0 * -18 + 12.
    EXPECT_EQ(int_mod(-12, 18, {}), -12);
    EXPECT_EQ(int_mod(12, -18, {}), 12);
    EXPECT_EQ(int_div(-7, 2, {}), -3);
    EXPECT_EQ(int_div(-32768, 1, {}), -32768);
    EXPECT_EQ(int_mod(-1, -32768, {}), -1);
  });
  // -32768 / -1 would be 32768, one above the 16-bit range. The remainder faults too, although
  // mathematically it is 0.
  for (const auto& fault : {std::pair<Int16, Int16>{5, 0}, {-32768, -1}}) {
    for (const bool remainder : {false, true}) {
      const ProgramEnded ended = run_program(host, [&] {
        remainder ? int_mod(fault.first, fault.second, {0, 0x24})
                  : int_div(fault.first, fault.second, {0, 0x24});
      });
      EXPECT_EQ(ended.message, "Runtime error 200 at 0000:0024.\r\n");
    }
  }
}

// Values outside the range move by 65536: 70000 gives 4464, -40000 gives 25536, and 32768 becomes
// -32768.
TEST(Wrap16, KeepsTheLowBitsReadAsSigned) {
  EXPECT_EQ(wrap16(28657 + 17711), -19168);
  EXPECT_EQ(wrap16(2 * 16384), -32768);
  EXPECT_EQ(wrap16(70000), 4464);
  EXPECT_EQ(wrap16(-40000), 25536);
}

}  // namespace
