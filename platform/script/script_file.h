// Where a host reads a script from.
#pragma once
#include <cstdio>
#include <string>

namespace platform::script {

// Opens the script for reading: "-" is standard input, anything else must be a regular file
// or a terminal (a FIFO would hang the run in open()). Null with `error` on failure.
std::FILE* OpenScript(const std::string& path, std::string& error);

}  // namespace platform::script
