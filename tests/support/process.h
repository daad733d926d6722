// Runs a real exercise program with its standard input and output on pipes.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

struct RunResult {
  std::string output;  // standard output, byte for byte
  std::string error;   // standard error
  int exit_code = -1;  // -1 when it did not exit normally
  int signal = 0;      // the signal that ended it, if any
  bool timed_out = false;
};

// The path of the named program in the build tree.
std::string program_path(std::string_view name);

// Where a started program's standard input and output come from, when not
// from pipes that the test holds, and the limits it starts under.
struct ProgramStreams {
  const char* input_path = nullptr;  // standard input read from this file
  int output_fd = -1;                // standard output to this descriptor of the test's
  unsigned closed_fds = 0;           // bit n set: standard descriptor n is closed
  rlim_t stack_limit = 0;            // when set, the stack limit in bytes (soft and hard)
  int trace_fd = -1;                 // its descriptor 3, the trace of a traced build;
                                     // closed when -1
};

// Bits of ProgramStreams::closed_fds.
constexpr unsigned kClosedInput = 1, kClosedOutput = 2, kClosedError = 4;

// A program started with pipes that stay open while it runs: the test sends
// it bytes, reads its output as it comes, signals it and collects its end.
// Standard error always goes to a pipe. Every wait has a deadline that only
// guards against a hang. The destructor kills a program still running.
struct PipedProgram {
  explicit PipedProgram(std::string_view program, ProgramStreams streams = {});
  ~PipedProgram();
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;

  // Queues bytes for its input and writes what the pipe takes at once; true
  // when all of them went in (a few bytes always do). The rest is written
  // while the output is read.
  bool send(std::string_view bytes);
  // Closes its input once every queued byte is written.
  void close_input();
  // Reads output until it holds text; false when the output ended or the
  // seconds ran out first.
  bool read_until(std::string_view text, double seconds = 10);
  void send_signal(int signal_number);
  // Reads the output to its end and waits for the program, killing it when
  // the seconds run out: everything it wrote and how it ended.
  RunResult finish(double seconds = 60);

  const std::string& received() const { return result_.output; }

  pid_t pid = -1;  // -1 once it has been waited for

 private:
  using Deadline = std::chrono::steady_clock::time_point;
  // Waits until deadline for output, or for room in the input while bytes are
  // queued, and moves what is ready; false once both outputs have ended or the
  // deadline has passed.
  bool pump(Deadline deadline);
  void write_queued();
  void end_input();

  int input_ = -1;   // the write end of its standard input
  int output_ = -1;  // the read ends of its standard output and error, -1 once ended
  int error_ = -1;
  std::string queued_;
  std::size_t written_ = 0;
  bool close_when_written_ = false;
  RunResult result_;
};

// The state letter of a process or thread in /proc (R, S, T for stopped, ...).
char process_state(pid_t pid);
// The threads of a process, its own id among them; none once it has ended.
std::vector<pid_t> threads_of(pid_t pid);
// Whether the process sleeps waiting to write, as on an output that takes
// nothing: in a write, or in a poll for room on its standard output alone.
bool waits_in_write(pid_t pid);

// Waits for pid to end, killing it when the seconds run out; records in
// result how it ended.
void wait_for_exit(pid_t pid, double seconds, RunResult& result);

// Starts the program, writes input to its standard input and closes it,
// collects its output and waits for it, killing it after timeout_seconds.
RunResult run_piped(std::string_view program, std::string_view input,
                    double timeout_seconds = 20.0);
// As run_piped, started with the given streams and limits.
RunResult run_piped(std::string_view program, std::string_view input,
                    const ProgramStreams& streams, double timeout_seconds = 20.0);

// As run_piped, with standard input read from the file at path (for example
// /dev/null) and standard output to a pipe, or to output_path when given.
RunResult run_with_files(std::string_view program, const char* input_path,
                         const char* output_path = nullptr, double timeout_seconds = 20.0);
