// SPDX-License-Identifier: GPL-3.0-or-later
// The host's own files, beside the machine's: a script read, and shots, dumps, traces, sounds
// and pictures written. None of them may block the program in open() or fail without saying why.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace platform::files {

// What errno says, for a message: "No space left on device".
std::string Reason(int error_number);

// Opens `path` for reading; it must be a regular file or a terminal (a FIFO would hang the
// program in open()). Null with `error` on failure.
std::FILE* OpenInput(const std::string& path, std::string& error);

// Opens `path` for writing without waiting for a FIFO's reader; with `regular_only`, anything
// but a regular file or a terminal is refused, and so is the file `kept_apart` names, by
// whatever name `path` gives it. Null with `error` on failure, and nothing changed.
std::FILE* OpenOutput(const std::string& path, bool regular_only, std::string& error,
                      const std::string& kept_apart = {});

// The whole of a regular file, or nullopt when there is none at `path` or it cannot be read
// (a terminal or a FIFO would never end).
std::optional<std::string> RegularFileBytes(const std::string& path);

// Writes a shot or a dump whole, to a regular file or a terminal.
bool WriteOutputFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace platform::files
