// Makes the sanitizers' reports of a sanitized program visible: they go to
// files in a directory of this run instead of the program's terminal, where
// nothing would read them, and each case looks for new ones.
#pragma once

#include <string>
#include <vector>

class SanitizerReports {
 public:
  SanitizerReports();  // makes the directory
  ~SanitizerReports();  // removes it, unless it holds a report
  SanitizerReports(const SanitizerReports&) = delete;
  SanitizerReports& operator=(const SanitizerReports&) = delete;

  // NAME=value entries for a program's environment: the options found in
  // this process's environment, with the report path added.
  std::vector<std::string> environment() const;
  // The reports written since the last call, whole; empty when none.
  std::string take_new();

 private:
  std::string directory_;
  std::vector<std::string> seen_;
};
