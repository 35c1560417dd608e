#include "kernel/foundations/UserSettings.h"

// A private file of name=value lines in the user's configuration folder.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "kernel/foundations/FileReplace.h"
#include "kernel/foundations/StringUtils.h"

namespace {

const char* const QX_SETTINGS_FILE_NAME = "settings.txt";

std::string configFolder() {
  // The XDG rules ignore a relative or empty $XDG_CONFIG_HOME.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* pw = getpwuid(getuid());
    home = pw != nullptr ? pw->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') return "";
  return std::string(home) + "/.config";
}

bool hasLineBreak(const std::string& s) {
  return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool isValidName(const std::string& name) {
  return !name.empty() && name.find('=') == std::string::npos && !hasLineBreak(name) &&
         ondal::trim(name) == name;
}

// The file's lines, CR dropped; false when it exists but cannot be read, so a
// write never replaces values it could not see.
bool readLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::ifstream in(path, std::ios_base::binary);
  if (!in.is_open()) {
    struct stat st;
    return stat(path.c_str(), &st) != 0 && errno == ENOENT;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return !in.bad();
}

// The value of a name=value line whose name matches.
bool matches(const std::string& line, const std::string& name, std::string* value) {
  const auto eq = line.find('=');
  if (eq == std::string::npos || ondal::trim(std::string_view(line).substr(0, eq)) != name) {
    return false;
  }
  if (value != nullptr) *value = line.substr(eq + 1);
  return true;
}

bool makePrivateFolder(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const auto slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !makePrivateFolder(path.substr(0, slash))) {
    return false;
  }
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
  const auto slash = path.find_last_of('/');
  if (!makePrivateFolder(path.substr(0, slash))) return false;
  ondal::ReplacingOutFile out(path, std::ios_base::binary);
  // Private before anything is written into it; the rename keeps the mode.
  if (!out.is_open() || chmod(out.temporaryPath().c_str(), 0600) != 0) return false;
  for (const auto& line : lines) out << line << '\n';
  return out.commit();
}

}  // namespace

std::string ondal::userSettingsFile(const std::string& product) {
  if (!ondal::isSafeFileName(product)) return "";
  const std::string folder = configFolder();
  if (folder.empty()) return "";
  return folder + "/" + product + "/" + QX_SETTINGS_FILE_NAME;
}

std::string readRegistryString(const std::string& product, const std::string& valueName) {
  const std::string path = ondal::userSettingsFile(product);
  std::vector<std::string> lines;
  if (path.empty() || !isValidName(valueName) || !readLines(path, lines)) return "";
  std::string value;
  for (const auto& line : lines) {
    if (matches(line, valueName, &value)) return value;
  }
  return "";
}

bool writeRegistryString(const std::string& product, const std::string& valueName,
                         const std::string& text) {
  const std::string path = ondal::userSettingsFile(product);
  std::vector<std::string> lines;
  if (path.empty() || !isValidName(valueName) || hasLineBreak(text) || !readLines(path, lines)) {
    return false;
  }
  // The first line of the name takes the new text; later duplicates go.
  std::vector<std::string> kept;
  bool placed = false;
  for (const auto& line : lines) {
    if (!matches(line, valueName, nullptr)) {
      kept.push_back(line);
    } else if (!placed) {
      kept.push_back(valueName + "=" + text);
      placed = true;
    }
  }
  if (!placed) kept.push_back(valueName + "=" + text);
  return writeLines(path, kept);
}

void deleteRegistryValue(const std::string& product, const std::string& valueName) {
  const std::string path = ondal::userSettingsFile(product);
  std::vector<std::string> lines;
  if (path.empty() || !isValidName(valueName) || !readLines(path, lines)) return;
  std::vector<std::string> kept;
  for (const auto& line : lines) {
    if (!matches(line, valueName, nullptr)) kept.push_back(line);
  }
  if (kept.size() != lines.size()) writeLines(path, kept);
}
