// SPDX-License-Identifier: GPL-3.0-or-later
// Where a host reads a script from.
#pragma once
#include <cstdio>
#include <string>

namespace platform::script {

// Opens the script for reading: "-" is standard input, anything else must be a regular file
// or a terminal (a FIFO would hang the run in open()). Null with `error` on failure.
std::FILE* OpenScript(const std::string& path, std::string& error);

enum class ScriptCheck { Good, Bad, Interrupted };

// A script from a file is read through once before the run, so that a bad line stops it
// before it starts, and the file is put back at its start; standard input can be read only
// once, and a bad line there ends the run where it comes. Bad, with `error` ("line 3: ..."
// or why the file could not be read), at a bad line; Interrupted when a close signal comes
// meanwhile.
ScriptCheck CheckScriptFile(std::FILE* file, std::string& error);

}  // namespace platform::script
