// The trace sink of a traced program on a POSIX system: descriptor 3, when
// the program finds it open for writing at start-up (scripts/trace opens it on
// a file of its choosing, so the program never names a path itself). Lines are
// written in large blocks; a write that fails ends the trace, never the run.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "console/trace/trace_sink.h"

namespace {

constexpr int kTraceFd = 3;
constexpr TraceSink::Limits kLimits = {
    .lines = 1'000'000,         // tens of megabytes
    .progress_calls = 1U << 20,  // reports nothing
};
constexpr std::size_t kBlockBytes = 1 << 16;

bool open_for_writing(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

class FdTraceSink final : public TraceSink {
 public:
  FdTraceSink() : TraceSink(kLimits) {}

  bool write(std::string_view line) override {
    if (failed_) return true;  // the trace has ended; the run goes on as it would
    if (size_ + line.size() > sizeof block_) flush();
    std::memcpy(block_ + size_, line.data(), line.size());
    size_ += line.size();
    return true;
  }
  void progress(const TraceCounts&, bool) override {}
  void refused(std::string_view, std::int32_t, int) override {}
  void finish() override { flush(); }

 private:
  void flush() {
    std::size_t done = 0;
    while (!failed_ && done < size_) {
      const ssize_t n = ::write(kTraceFd, block_ + done, size_ - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) failed_ = true;
      else done += static_cast<std::size_t>(n);
    }
    size_ = 0;
  }

  char block_[kBlockBytes];
  std::size_t size_ = 0;
  bool failed_ = false;
};

}  // namespace

TraceSink* process_trace_sink() {
  static FdTraceSink sink;
  return open_for_writing(kTraceFd) ? &sink : nullptr;
}
