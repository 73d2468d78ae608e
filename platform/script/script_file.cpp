#include "platform/script/script_file.h"

#include "platform/files/host_files.h"

namespace platform::script {

std::FILE* OpenScript(const std::string& path, std::string& error) {
  if (path == "-") return stdin;
  return files::OpenInput(path, error);
}

}  // namespace platform::script
