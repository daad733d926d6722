// The terminal's flow control while a program writes in raw mode: output
// that flow control stopped starts again, since no key could start it there;
// output stopped on purpose (TCOOFF, by another process) stays stopped until
// that process starts it, across a stop and continue too.
#include <signal.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"
#include "tests/support/pty_checks.h"
#include "tests/support/pty_session.h"

namespace {

constexpr const char* kCountPrompt = "...do kojeg broja:";
constexpr const char* kStopKey = "\x13";  // a new terminal's stop key, Ctrl-S
// Several of the program's checks of a stopped output.
constexpr double kHeldSeconds = 0.5;

enum class Stop {
  flow_key,        // flow control on again from outside, and its stop key typed
  on_purpose,      // TCOOFF
  across_a_pause,  // TCOOFF, then the program stopped and continued
};

const char* name(Stop how) {
  switch (how) {
    case Stop::flow_key:
      return "by the flow control's stop key";
    case Stop::on_purpose:
      return "on purpose";
    case Stop::across_a_pause:
      return "on purpose, across a stop and continue";
  }
  return "";
}

void stop_the_output(PtySession& session, Stop how) {
  if (how != Stop::flow_key) {
    session.stop_output();
    return;
  }
  termios flow = session.settings_now();
  flow.c_iflag |= IXON;
  session.set_settings(flow);
  session.send(kStopKey);
}

// count_up's last number, the prompt scrolled away, and its final wait.
void expect_the_whole_count(PtySession& session) {
  ASSERT_TRUE(session.wait_until([&] {
    const std::string screen = session.screen();
    return screen.find(" 2643") != std::string::npos &&
           screen.find(kCountPrompt) == std::string::npos && !waits_in_write(session.pid());
  })) << session.screen();
  session.send("\r");
  expect_exit(session, 0);
}

TEST(FlowControl, OutputStoppedByFlowControlStartsAgainAndOneStoppedOnPurposeWaits) {
  for (const Stop how : {Stop::flow_key, Stop::on_purpose, Stop::across_a_pause}) {
    SCOPED_TRACE(name(how));
    PtySession session("count_up");
    ASSERT_TRUE(session.wait_for_row(0, kCountPrompt));
    stop_the_output(session, how);
    session.send("2643\r");
    if (how == Stop::flow_key) {  // no key could start it again in raw mode
      expect_the_whole_count(session);
      continue;
    }
    ASSERT_TRUE(session.wait_until([&] { return waits_in_write(session.pid()); }));
    if (how == Stop::across_a_pause) {
      session.send_signal(SIGTSTP);
      ASSERT_TRUE(session.wait_stopped());
      session.send_signal(SIGCONT);
      ASSERT_TRUE(session.wait_until([&] {
        return (session.settings_now().c_lflag & ICANON) == 0 && waits_in_write(session.pid());
      }));
    }
    const std::size_t shown = session.received().size();
    session.pump_for(kHeldSeconds);
    EXPECT_EQ(session.received().size(), shown);
    ASSERT_TRUE(session.start_output());
    expect_the_whole_count(session);
  }
}

}  // namespace
