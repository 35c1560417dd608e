#pragma once

// Helpers that many kernel tests share: files, fixtures, scratch folders and the
// text of a failed consistency check.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios_base::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios_base::binary);
  out << text;
}

// A fixture under tests/data.
inline std::string dataPath(const std::string& relative) {
  return std::string(ONDAL_TEST_DATA_DIR) + "/" + relative;
}

// A private folder removed with everything in it when the object goes.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ondal-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) _path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!_path.empty()) std::filesystem::remove_all(_path, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return _path; }
  std::string file(const std::string& name) const { return _path + "/" + name; }

 private:
  std::string _path;
};

// The whole text a consistency check threw, or "" when f did not throw.
template <class F>
std::string checkFailure(F f) {
  try {
    f();
  } catch (const std::string& s) {
    return s;
  }
  return "";
}

// Only the expression part ("<expression>" of "<expression> failed at [...]"), or
// "no throw"; tests match it, never the line number.
template <class F>
std::string checkText(F f) {
  try {
    f();
  } catch (const std::string& s) {
    return s.substr(0, s.find(" failed at ["));
  }
  return "no throw";
}

}  // namespace testing_support
