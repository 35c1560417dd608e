// The manifest of a simulation folder and the staged commit of a save: at every instant a
// load finds either the whole earlier save or the whole new one.

#include "kernel/simulator/SaveFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "kernel/foundations/FileReplace.h"

namespace ondal {

const char* const kSaveManifestFile = "manifest.txt";
// The stage lies inside the save folder, so that moving a file out of it is a rename and not a
// copy.
const char* const kSaveStagingFolder = ".ondal-save-staging";

namespace {

namespace fs = std::filesystem;

constexpr const char* kHeading = "ondal-save-manifest 1";
// More files than this in one save is a damaged list: a save writes a dozen files and one a
// well.
constexpr std::size_t kMostFiles = 1000000;

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a in 64 bits. The running hash is passed in and returned, so a file hashed in pieces from
// kFnvOffset gives the same value as in one pass.
std::uint64_t fnv(std::uint64_t h, const char* bytes, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    h ^= static_cast<unsigned char>(bytes[k]);
    h *= kFnvPrime;
  }
  return h;
}

std::string hex(std::uint64_t v) {
  // Sixteen digits and the closing null. The zero padding matters, as parseHex takes exactly 16
  // digits: 255 gives 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

// Reads back the form hex() writes, so capital letters are refused. On false, v may hold a partial
// value.
bool parseHex(const std::string& text, std::uint64_t& v) {
  if (text.size() != 16) return false;
  v = 0;
  for (char c : text) {
    int d = 0;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else {
      return false;
    }
    // Each digit moves the earlier ones up by four bits: for a final 1f, v goes from 1 to 16 + 15
    // = 31.
    v = (v << 4) | static_cast<std::uint64_t>(d);
  }
  return true;
}

// Digits only, at most 19 of them: no sign, no blank, no overflow.
bool parseCount(const std::string& text, std::uint64_t& v) {
  // Nineteen nines stay below 2^64, about 1.8e19, while twenty digits may pass it.
  if (text.empty() || text.size() > 19) return false;
  v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// A name the manifest may list: one file of the folder itself.
bool isPlainName(const std::string& name) {
  // The name is joined to a folder path and written on one line of the list: a separator could
  // lead out of the folder, and a line break would split the entry.
  if (name.empty() || name == "." || name == ".." || name == kSaveManifestFile) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and names with
    // accented letters would be refused.
    return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
}

// Gives the lines that the closing checksum covers. The name comes last in its line because it may
// hold blanks.
std::string text(const SaveManifest& m) {
  std::ostringstream out;
  out << kHeading << "\n";
  out << "layout " << m.layout << "\n";
  out << "iteration " << m.iteration << "\n";
  for (const SaveManifest::Entry& e : m.files)
    out << "file " << e.size << " " << hex(e.checksum) << " " << e.name << "\n";
  return out.str();
}

}  // namespace

bool SaveManifest::lists(const std::string& name) const {
  return std::any_of(files.begin(), files.end(),
                     [&name](const Entry& e) { return e.name == name; });
}

// Size and checksum come from the same pass over the bytes, and both are set only on success.
bool checksumFile(const std::string& path, std::uint64_t& size, std::uint64_t& checksum) {
  std::ifstream in(path, std::ios_base::in | std::ios_base::binary);
  if (!in.is_open()) return false;
  std::uint64_t h = kFnvOffset;
  std::uint64_t n = 0;
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    const std::streamsize got = in.gcount();
    // The last, short read already fails the stream but still delivers bytes, so the count decides
    // and not the stream state.
    if (got <= 0) break;
    h = fnv(h, buffer, static_cast<std::size_t>(got));
    n += static_cast<std::uint64_t>(got);
  }
  // Reaching the end also stops the loop; only a real read error is a failure.
  if (in.bad()) return false;
  size = n;
  checksum = h;
  return true;
}

// Lists each entry of the folder except the manifest, so the files must be complete and closed
// before the call. One entry that cannot be read fails the whole list, and written is set only
// once the manifest is in place.
bool writeSaveManifest(const std::string& folder, std::uint32_t iteration, SaveManifest& written,
                       std::string& error) {
  SaveManifest m;
  m.layout = kSaveLayout;
  m.iteration = iteration;
  std::error_code ec;
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name != kSaveManifestFile) names.push_back(name);
  }
  if (ec) {
    error = "cannot list the folder " + folder;
    return false;
  }
  // A directory is listed in no fixed order; sorted, the same files give the same manifest.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    SaveManifest::Entry entry;
    entry.name = name;
    if (!isPlainName(name) || !checksumFile(folder + "/" + name, entry.size, entry.checksum)) {
      error = "cannot read back the file " + folder + "/" + name;
      return false;
    }
    m.files.push_back(entry);
  }
  const std::string body = text(m);
  const std::string path = folder + "/" + kSaveManifestFile;
  ReplacingOutFile out(path, std::ios_base::out | std::ios_base::binary);
  // The list's own checksum closes it: a list cut short or changed reads as damaged.
  out << body << "end " << hex(fnv(kFnvOffset, body.data(), body.size())) << "\n";
  if (!out.is_open() || !out.good() || !out.commit()) {
    error = "cannot write the file " + path;
    return false;
  }
  written = m;
  return true;
}

// Reads strictly by line number: heading, layout, iteration, then files and the closing checksum.
// The caller's manifest is changed only when the whole text is accepted.
bool readSaveManifest(const std::string& path, SaveManifest& manifest, std::string& error) {
  std::ifstream in(path, std::ios_base::in | std::ios_base::binary);
  const auto damaged = [&](const std::string& why) {
    error = "Save manifest " + path + " is damaged: " + why;
    return false;
  };
  if (!in.is_open()) return damaged("it cannot be read");
  SaveManifest m;
  std::string body;
  std::string line;
  std::set<std::string> names;
  bool ended = false;
  int number = 0;
  while (!ended && std::getline(in, line)) {
    ++number;
    // The checksum runs over the line as stored, carriage return included, while the parsing drops
    // it. A list whose line ends were converted thus parses but fails at its end line.
    const std::string raw = line + "\n";
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = "line " + std::to_string(number);
    if (number == 1) {
      if (line != kHeading) return damaged("not a save manifest");
    } else if (line.rfind("layout ", 0) == 0 && number == 2) {
      std::uint64_t v = 0;
      if (!parseCount(line.substr(7), v) || v < 1 || v > 1000) return damaged(where);
      m.layout = static_cast<long long>(v);
    } else if (line.rfind("iteration ", 0) == 0 && number == 3) {
      std::uint64_t v = 0;
      if (!parseCount(line.substr(10), v) || v > UINT32_MAX) return damaged(where);
      m.iteration = static_cast<std::uint32_t>(v);
    } else if (line.rfind("file ", 0) == 0 && number > 3) {
      const std::string rest = line.substr(5);
      // With "12 00000000000000ff a b.txt", a is 2 and b is 19: the size is 12, the checksum is
      // the 16 characters between, and the name is "a b.txt", blank included.
      const std::string::size_type a = rest.find(' ');
      const std::string::size_type b = a == std::string::npos ? a : rest.find(' ', a + 1);
      if (b == std::string::npos) return damaged(where);
      SaveManifest::Entry e;
      e.name = rest.substr(b + 1);
      if (!parseCount(rest.substr(0, a), e.size) ||
          !parseHex(rest.substr(a + 1, b - a - 1), e.checksum) || !isPlainName(e.name) ||
          !names.insert(e.name).second || m.files.size() >= kMostFiles)
        return damaged(where);
      m.files.push_back(e);
    } else if (line.rfind("end ", 0) == 0 && number > 3) {
      std::uint64_t sum = 0;
      if (!parseHex(line.substr(4), sum) || sum != fnv(kFnvOffset, body.data(), body.size()))
        return damaged("its checksum does not match its lines");
      ended = true;
      // Skips the addition to body, since the checksum does not cover its own line.
      continue;
    } else {
      return damaged(where);
    }
    body += raw;
  }
  if (!ended) return damaged("it ends before its checksum");
  if (in.peek() != std::ifstream::traits_type::eof()) return damaged("text after its checksum");
  // Tested after the checksum, so that a damaged number is not reported as a later layout.
  if (m.layout > kSaveLayout)
    return damaged("layout " + std::to_string(m.layout) + " is of a later version");
  manifest = m;
  return true;
}

// Looks for each listed file in the places in their order and tests the first one found. There
// must be at least one place, as the last one is named when a file is missing.
bool checkSaveManifest(const std::vector<std::string>& places, const SaveManifest& manifest,
                       std::string& error) {
  for (const SaveManifest::Entry& e : manifest.files) {
    std::string path;
    // The order matters in a recovery: a file still in the stage must hide the older one of the
    // same name in the folder.
    for (const std::string& place : places) {
      std::error_code ec;
      if (fs::is_regular_file(place + "/" + e.name, ec)) {
        path = place + "/" + e.name;
        break;
      }
    }
    if (path.empty()) {
      error = "Saved file " + places.back() + "/" + e.name + " that the manifest lists is missing";
      return false;
    }
    std::uint64_t size = 0;
    std::uint64_t sum = 0;
    if (!checksumFile(path, size, sum)) {
      error = "Saved file " + path + " cannot be read";
      return false;
    }
    if (size != e.size) {
      error = "Saved file " + path + " holds " + std::to_string(size) +
              " bytes where the manifest says " + std::to_string(e.size);
      return false;
    }
    if (sum != e.checksum) {
      error = "Saved file " + path + " is not the one the manifest lists (its checksum differs)";
      return false;
    }
  }
  return true;
}

// Moves the files first and the manifest last, then removes what is obsolete. The step callback
// runs after each move or removal, and false stops the commit there with error left as it was.
// Until the manifest moves, it stays in the stage, and recoverStagedSave can finish the work from
// it.
bool commitStagedSave(const std::string& folder, const SaveManifest& manifest,
                      const std::vector<std::string>& obsolete, const std::function<bool()>& step,
                      std::string& error) {
  const std::string stage = folder + "/" + kSaveStagingFolder;
  std::error_code ec;
  for (const SaveManifest::Entry& e : manifest.files) {
    // Already moved by a commit that was cut short.
    if (!fs::exists(fs::symlink_status(stage + "/" + e.name, ec))) continue;
    fs::rename(stage + "/" + e.name, folder + "/" + e.name, ec);
    if (ec) {
      error = "cannot move " + e.name + " into the folder " + folder;
      return false;
    }
    if (!step()) return false;
  }
  // From here on a load finds the new save in place.
  fs::rename(stage + "/" + kSaveManifestFile, folder + "/" + kSaveManifestFile, ec);
  if (ec) {
    error = "cannot move " + std::string(kSaveManifestFile) + " into the folder " + folder;
    return false;
  }
  if (!step()) return false;
  // What the new state does not have must not come back from an older save.
  for (const std::string& name : obsolete) {
    // A name in both lists belongs to the new save and stays. For the others, a file that is not
    // there is no error.
    if (manifest.lists(name)) continue;
    fs::remove(folder + "/" + name, ec);
    if (!step()) return false;
  }
  // Never follows a link: the stage is ours, what a link points to is not.
  fs::remove_all(stage, ec);
  return true;
}

// Settles what an interrupted save left: without a stage there is nothing to do, a stage without a
// manifest is dropped, and one with a manifest is carried through. This relies on the manifest
// being the last file written to the stage.
bool recoverStagedSave(const std::string& folder, const std::vector<std::string>& obsolete,
                       std::string& error) {
  const std::string stage = folder + "/" + kSaveStagingFolder;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(stage, ec);
  if (!fs::exists(status)) return true;
  // The status is that of the entry itself, so a link to a folder is refused here too.
  if (!fs::is_directory(status)) {
    error = "the save stage " + stage + " is not a folder";
    return false;
  }
  const std::string staged = stage + "/" + kSaveManifestFile;
  if (!fs::exists(fs::symlink_status(staged, ec))) {
    // The save never became whole: the folder still holds the earlier one.
    fs::remove_all(stage, ec);
    if (ec) {
      error = "cannot remove the unfinished save stage " + stage;
      return false;
    }
    return true;
  }
  SaveManifest manifest;
  if (!readSaveManifest(staged, manifest, error)) return false;
  // Each file in the stage still, or moved into the folder already: the whole new save is
  // there before anything moves.
  if (!checkSaveManifest({stage, folder}, manifest, error)) return false;
  // Files moved before the interruption are skipped, so the commit can be run again from its
  // start.
  return commitStagedSave(
      folder, manifest, obsolete, [] { return true; }, error);
}

}  // namespace ondal
