#pragma once
// The checker's command line: --help and --version, and the options of a run.
#include <optional>
#include <string>
#include <vector>

#include "checker/report_format.h"

namespace vx {

// The exit status when the command line is one of the two options; else nothing happens.
std::optional<int> AnswerCheckerOptions(int argc, const char* const* argv);

struct CheckerOptions {
    std::vector<std::string> files;
    int jobs = 1;
    ReportOptions report;
    std::string inputName = "-";  // what standard input is called in the report
};

// Reads the options before and among the file names; anything that is not one of them is a
// file name, as is everything after "--". False with `error` set on a wrong option value.
bool ParseCheckerOptions(int argc, const char* const* argv, int defaultJobs, CheckerOptions& options,
                         std::string& error);

}  // namespace vx
