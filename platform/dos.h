// SPDX-License-Identifier: GPL-3.0-or-later
// The DOS services the game uses: files in the current directory, the command line, standard
// output, the heap, the time of day, and program exit with its exit chain.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_types.h"

namespace platform {

// A file that nobody may write carries DOS's read-only attribute: opening it for update,
// creating, renaming or deleting over it is refused, whoever runs the machine; so it is for a
// file nobody may read, one the user running the machine may not read and write, and any name
// that is not a plain file (a directory, a pipe, a device, a symbolic link, which is never
// followed). A directory nobody may write takes no new names, renames or deletes.

// Open an existing file for reading and writing; kNoFile when it cannot be.
FileHandle OpenFile(std::string_view name);
// Create a file (an existing one is cut to length 0) open for reading and writing.
FileHandle CreateFile(std::string_view name);
int64_t FileSize(FileHandle file);
// Block transfers at the file position; they return the bytes moved.
size_t ReadFile(FileHandle file, void* buffer, size_t bytes);
size_t WriteFile(FileHandle file, const void* buffer, size_t bytes);
void SeekFile(FileHandle file, int64_t position);
void CloseFile(FileHandle file);
// Function 68h: what was written goes through to the disk; false when the disk refuses it.
bool CommitFile(FileHandle file);
// Function 56h. An existing file by the new name is replaced in one step and its permissions
// pass to the renamed file, so a reader finds the old file or the new one, never neither.
bool RenameFile(std::string_view from, std::string_view to);
// Function 41h.
bool DeleteFile(std::string_view name);

// Port additions for a folder that other programs use at the same time, which a DOS disk never
// was. While the program holds the folder, another program's hold on it waits, so that what it
// reads and what it writes back on that reading are not mixed with another's. Holds nest and
// cost no machine time; the program's end lets go of any.
class FolderHold {
 public:
  FolderHold();
  ~FolderHold();
  FolderHold(const FolderHold&) = delete;
  FolderHold& operator=(const FolderHold&) = delete;
};
// Whether the file `name` is other than it was when the program's last hold ended: another
// program wrote, replaced or removed it since. True before any hold has ended.
bool FileChangedSinceHold(std::string_view name);
// A word to the user, once a run, where the host says things; a DOS program had no such way.
void Notice(std::string_view text);

// The command tail split at blanks, as the run-time library does.
int ParamCount();
std::string ParamStr(int index);

// Standard output: the host's console, and the text page at the cursor.
void WriteConsole(std::string_view text);
// The text and a line end (CR LF on the text page, a newline on the host's console).
void WriteConsoleLine(std::string_view text);

// The heap: nullptr when the block does not fit in what is left.
void* GetMem(size_t bytes);
void FreeMem(void* block, size_t bytes);

struct TimeOfDay {
  uint8_t hour, minute, second, hundredths;
};
TimeOfDay GetTime();

// The exit chain: at program end, the run-time library calls the routine in ExitProc until
// it is empty, clearing it before each call, so a routine that wants the one before it to run
// puts it back.
ExitRoutine GetExitProc();
void SetExitProc(ExitRoutine routine);
[[noreturn]] void ExitProgram(int code);

// A port addition for a windowed host: what the program does when the user closes its
// window. Without a handler, closing ends the program at once.
void SetCloseHandler(ExitRoutine handler);

}  // namespace platform
