/*
 * Gives one run a private temporary directory, steers the sanitizers' logs into it through
 * environment entries, and hands back the text of each file there once. A path is remembered when
 * it is first listed, so text added to that file later is not read again; ask for new reports
 * after the program has ended.
 */
#include "tests/fuzz/programs/sanitizer_reports.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

std::string options_with_log(const char* name, const std::string& path) {
  const char* found = std::getenv(name);
  std::string options = found != nullptr ? found : "";
  // Sanitizer options are separated by ':', so detect_leaks=0 becomes detect_leaks=0:log_path=...,
  // while an empty value gets no leading colon.
  if (!options.empty()) options += ':';
  return std::string(name) + '=' + options + "log_path=" + path;
}

}  // namespace

SanitizerReports::SanitizerReports() {
  std::string pattern = (std::filesystem::temp_directory_path() / "program_fuzz.XXXXXX").string();
  // mkdtemp writes the real name over the X's, so it needs the string's own writable buffer.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  directory_ = pattern;
}

SanitizerReports::~SanitizerReports() {
  std::error_code ignored;
  // The error_code overloads keep the destructor from throwing; if is_empty fails it returns false
  // and the directory stays.
  if (std::filesystem::is_empty(directory_, ignored)) std::filesystem::remove(directory_, ignored);
}

std::vector<std::string> SanitizerReports::environment() const {
  // The sanitizer appends the process id to this path, so each process that reports gets a file of
  // its own.
  return {options_with_log("ASAN_OPTIONS", directory_ + "/asan"),
          options_with_log("UBSAN_OPTIONS", directory_ + "/ubsan")};
}

std::string SanitizerReports::take_new() {
  std::string reports;
  for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
    const std::string path = entry.path().string();
    if (std::find(seen_.begin(), seen_.end(), path) != seen_.end()) continue;
    seen_.push_back(path);
    std::ifstream file(path);
    reports += "== " + path + "\n";
    reports.append(std::istreambuf_iterator<char>(file), {});
  }
  return reports;
}
