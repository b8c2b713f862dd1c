#pragma once
// A run's result as JSON, from a worker process to the one that reports. Doubles keep every bit.
// The series stays in its files: the JSON carries how many records they hold, and the reader
// says where they are (RunResult::series' folder and name).
#include <string>

#include "sim/run_result.h"

std::string ResultToJson(const RunResult& result);
bool ResultFromJson(const std::string& text, RunResult* result, std::string* error);
