#pragma once

#include <fstream>
#include <string>

namespace ondal {

// The temporary file next to a target that a writer fills before renaming it over the target.
std::string temporaryPathFor(const std::string& target);

// Replaces target by tmp (rename in the same folder). On failure tmp is removed and
// false is returned; the target is left as it was.
bool commitReplace(const std::string& tmp, const std::string& target);

// Removes a temporary file that will not be committed. Missing files are ignored.
void discardTemporary(const std::string& tmp);

// An output file stream that writes <path>.tmp and only replaces <path> on commit().
// Destroyed without a successful commit, it removes the temporary file and the
// old file stays.
class ReplacingOutFile : public std::ofstream {
 public:
  explicit ReplacingOutFile(const std::string& path,
                            std::ios_base::openmode mode = std::ios_base::out);
  ~ReplacingOutFile() override;
  ReplacingOutFile(const ReplacingOutFile&) = delete;
  ReplacingOutFile& operator=(const ReplacingOutFile&) = delete;

  // Flushes, checks the stream, closes and renames. False when any step failed.
  bool commit();
  const std::string& targetPath() const { return _target; }
  const std::string& temporaryPath() const { return _tmp; }

 private:
  std::string _target;
  std::string _tmp;
  bool _done = false;
};

}  // namespace ondal
