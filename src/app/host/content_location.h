#pragma once
// Where the game's content lives when --content does not say: beside the program, so a build
// tree and an installed copy both run from any working directory.
#include <filesystem>
#include <string>
#include <vector>

// The folders tried, in order, for a program at `executable`: the installed layout
// (<prefix>/bin/gym → <prefix>/share/gym), then the build tree's link to the source content.
std::vector<std::filesystem::path> ContentCandidates(const std::filesystem::path& executable);

// The first candidate that holds the gym scene; empty with `error` naming the folders tried.
std::string FindContentNextTo(const std::filesystem::path& executable, std::string* error);

// This process's executable (/proc/self/exe); empty when it cannot be read.
std::filesystem::path CurrentExecutable();
