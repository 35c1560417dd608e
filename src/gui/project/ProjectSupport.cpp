/*
 * Copies a file over another by way of a temporary one and compares two paths by device and inode,
 * so a link or another spelling of a path still counts as the same file.
 */
#include "ProjectSupport.h"

#include <cstdio>

#include "gui/project/Project.h"
#include "kernel/foundations/FileReplace.h"

namespace ondal::project {

bool copyReplacing(const std::string& source, const std::string& target) {
  std::FILE* in = std::fopen(source.c_str(), "rb");
  if (in == nullptr) return false;
  const std::string tmp = ondal::temporaryPathFor(target);
  std::FILE* out = std::fopen(tmp.c_str(), "wb");
  bool copied = out != nullptr && Project::copyFile(in, out);
  // Closing writes out the last buffered bytes, so a full disk may show only here.
  if (out != nullptr) copied = std::fclose(out) == 0 && copied;
  std::fclose(in);
  if (!copied) {
    ondal::discardTemporary(tmp);
    return false;
  }
  return ondal::commitReplace(tmp, target);
}

bool isSameFile(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace ondal::project
