/*
 * Reads and writes text files of keywords, sections and columns. Each search by keyword or section
 * starts from the top and goes through readLine, which passes over blank and comment lines and
 * keeps the line it returns. The column getters split that kept line, so a line must be read
 * first. Output goes straight to the target or, when replacing, to a temporary that commit renames
 * over it.
 */
#include "kernel/foundations/DataFile.h"

#include <climits>
#include <iomanip>
#include <sstream>

#include "kernel/foundations/ColorRGB.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/FileReplace.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"

using ondal::trim;

// The three number sets say where a number may start: with skip, the text before is dropped, so
// "n: 12" gives "12".
const std::string QX_INT_CHARS = "0123456789+-";
const std::string QX_UNSIGNED_CHARS = "0123456789+";
const std::string QX_REAL_CHARS = "0123456789.e+-";
// This set says where a string ends: getString cuts at the first character outside it, so "top
// sand" gives "top".
const std::string QX_WORD_CHARS =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-./\\()[]{}+&";

// ---------------------------------------------------------------- BaseDataFile

bool BaseDataFile::isComment(const std::string& line) const {
  const std::string t = trim(line);
  return !t.empty() && t[0] == _comment;
}

// With '=' as separator, "NX = 12" splits at 3, the left part trims to "NX" and value becomes
// "12". "NX=" still answers true but leaves value as it was, so callers pass it in empty.
bool BaseDataFile::parseKeyword(const std::string& line, const std::string& keyword,
                                std::string& value) const {
  const std::string t = trim(line);
  if (t.empty()) return false;
  std::size_t split;
  if (_separator != 0) {
    split = t.find(_separator);
    if (split == std::string::npos) return false;
  } else {
    split = keyword.size();
  }
  if (trim(t.substr(0, split)) != keyword) return false;
  if (t.size() > keyword.size() + 1 && split + 1 <= t.size()) value = trim(t.substr(split + 1));
  return true;
}

bool BaseDataFile::isSection(const std::string& line, const std::string& name) const {
  const std::string t = trim(line);
  return t.size() > name.size() && t[0] == _section && t.compare(1, name.size(), name) == 0;
}

// ---------------------------------------------------------------- InDataFile

InDataFile::InDataFile(const std::string& path)
    : BaseDataFile(path), std::ifstream(path, std::ios_base::in | std::ios_base::binary) {}

InDataFile::~InDataFile() {
  if (is_open()) close();
}

// At the end of the file both line and _currentLine are emptied. A last line without a line end is
// still returned, since getline then sets only the end-of-file flag.
bool InDataFile::readLine(std::string& line) {
  line.clear();
  while (good()) {
    if (!std::getline(static_cast<std::ifstream&>(*this), _raw)) break;
    std::string_view t = _raw;
    if (_atStart) {
      ondal::dropByteOrderMark(t);
      _atStart = false;
    }
    t = ondal::trimBlanks(t);
    if (t.empty() || t.front() == _comment) continue;
    line.assign(t);
    _currentLine = line;
    return true;
  }
  line.clear();
  _currentLine.clear();
  return false;
}

bool InDataFile::nextLine() {
  std::string discarded;
  return readLine(discarded);
}

void InDataFile::rewind() {
  // The flags must go first: with failbit left by a search that ran to the end, seekg would do
  // nothing.
  clear();
  seekg(0, std::ios_base::beg);
  _atStart = true;
}

// The first match in the file wins, whatever was read before. On success reading goes on after the
// matched line; on failure it starts over at the top.
bool InDataFile::findKeyword(const std::string& keyword, std::string& value) {
  if (!is_open()) return false;
  rewind();
  std::string line;
  while (readLine(line)) {
    if (parseKeyword(line, keyword, value)) return true;
  }
  rewind();
  return false;
}

bool InDataFile::hasKeyword(const std::string& keyword) {
  std::string discarded;
  return findKeyword(keyword, discarded);
}

bool InDataFile::findSection(const std::string& name) {
  if (!is_open()) return false;
  rewind();
  std::string line;
  while (readLine(line)) {
    if (isSection(line, name)) return true;
  }
  rewind();
  return false;
}

namespace {

// Drops every character before the first one of the set (all of them when none belongs).
std::string skipTo(const std::string& text, const std::string& set) {
  const auto p = text.find_first_of(set);
  return p == std::string::npos ? std::string() : text.substr(p);
}

// A number read whole, as the batch file reads its own ("2e-08abc" is none), assigned only
// on success; the blanks around it are no part of it.
bool extract(const std::string& text, int& out) {
  long long n = 0;
  if (!ondal::parseInteger(ondal::trim(text), n) || n < INT_MIN || n > INT_MAX) return false;
  out = static_cast<int>(n);
  return true;
}

bool extract(const std::string& text, double& out) {
  double v = 0.0;
  if (!ondal::parseDecimalReal(ondal::trim(text), v)) return false;
  out = v;
  return true;
}

// Serves unsigned and string, as int and double prefer the overloads above. It reads only the
// leading value: "12abc" gives 12 as unsigned, and a string stops at the first blank.
template <class T>
bool extract(const std::string& text, T& out) {
  std::istringstream is(text);
  T v{};
  is >> v;
  if (is.fail() || is.bad()) return false;
  out = v;
  return true;
}

template <class T>
bool getNumber(InDataFile& f, const std::string& keyword, T& value, bool skip,
               const std::string& set, T undefined) {
  // Set before the search, so a missing keyword or unreadable text leaves the caller with the
  // undefined marker.
  value = undefined;
  std::string text;
  if (!f.findKeyword(keyword, text)) return false;
  if (skip) text = skipTo(text, set);
  if (text.empty()) return false;
  return extract(text, value);
}

}  // namespace

bool InDataFile::getInt(const std::string& keyword, int& value, bool skip) {
  return getNumber(*this, keyword, value, skip, QX_INT_CHARS, QX_UNDEF_INT);
}

bool InDataFile::getUnsigned(const std::string& keyword, unsigned& value, bool skip) {
  return getNumber(*this, keyword, value, skip, QX_UNSIGNED_CHARS,
                   static_cast<unsigned>(QX_UNDEF_INT));
}

bool InDataFile::getReal(const std::string& keyword, double& value, bool skip) {
  return getNumber(*this, keyword, value, skip, QX_REAL_CHARS, QX_UNDEF_REAL);
}

bool InDataFile::getString(const std::string& keyword, std::string& value, bool /*skip*/) {
  value = QX_UNDEF_STRING;
  std::string text;
  if (!findKeyword(keyword, text)) return false;
  const auto cut = text.find_first_not_of(QX_WORD_CHARS);
  if (cut != std::string::npos) text.resize(cut);
  if (text.empty()) return false;
  value = text;
  return true;
}

// Columns count from 1, and a separator of 0 means splitting into words. The getters below leave
// their value untouched on failure, where the keyword getters store the undefined marker.
bool InDataFile::columnText(int n, char separator, std::string& text) const {
  if (n < 1) return false;
  if (separator == 0) {
    const auto words = ondal::splitWords(_currentLine);
    if (static_cast<std::size_t>(n) > words.size()) return false;
    text = words[static_cast<std::size_t>(n) - 1];
    return true;
  }
  const auto fields = ondal::splitFields(_currentLine, separator);
  if (static_cast<std::size_t>(n) > fields.size()) return false;
  text = fields[static_cast<std::size_t>(n) - 1];
  return true;
}

bool InDataFile::getColumnInt(int n, int& value, char separator) const {
  std::string t;
  return columnText(n, separator, t) && extract(t, value);
}

bool InDataFile::getColumnUnsigned(int n, unsigned& value, char separator) const {
  std::string t;
  return columnText(n, separator, t) && extract(t, value);
}

bool InDataFile::getColumnReal(int n, double& value, char separator) const {
  std::string t;
  return columnText(n, separator, t) && extract(t, value);
}

bool InDataFile::getColumnString(int n, std::string& value, char separator) const {
  std::string t;
  return columnText(n, separator, t) && extract(t, value);
}

// ---------------------------------------------------------------- OutDataFile

OutDataFile::OutDataFile(const std::string& path) : OutDataFile(path, false) {}

OutDataFile::OutDataFile(const std::string& path, bool replacing)
    : BaseDataFile(path), _replacing(replacing) {
  _tmpName = replacing ? ondal::temporaryPathFor(path) : path;
  open(_tmpName, std::ios_base::out | std::ios_base::trunc | std::ios_base::binary);
}

// A replacing file destroyed without commit leaves the target as it was and removes its temporary.
OutDataFile::~OutDataFile() {
  if (is_open()) close();
  if (_replacing && !_committed) ondal::discardTemporary(_tmpName);
}

// A plain file is only flushed and stays open, so it can be committed again. A replacing one is
// closed, and a second call answers false.
bool OutDataFile::commit() {
  if (!is_open()) {
    if (_replacing && !_committed) ondal::discardTemporary(_tmpName);
    return false;
  }
  flush();
  bool good = !fail();
  if (!_replacing) return good;
  close();
  // Closing can fail too, so the state is checked again before the target is replaced.
  good = good && !fail();
  // Means that the temporary has been dealt with, not that the commit succeeded: the destructor
  // must then leave it alone.
  _committed = true;
  if (!good) {
    ondal::discardTemporary(_tmpName);
    return false;
  }
  return ondal::commitReplace(_tmpName, _fileName);
}

void OutDataFile::writeString(const std::string& key, const std::string& text) {
  *this << key << '=' << text << std::endl;
}

void OutDataFile::writeInt(const std::string& key, int value) {
  *this << key << '=' << value << std::endl;
}

void OutDataFile::writeUnsigned(const std::string& key, unsigned value) {
  *this << key << '=' << value << std::endl;
}

// A precision of -1 keeps the stream's present format. Otherwise 3.14159 with precision 2 gives
// "3.14", and the saved precision and flags are put back for later writes.
void OutDataFile::writeReal(const std::string& key, double value, int precision) {
  *this << key << '=';
  if (precision == -1) {
    *this << value;
  } else {
    const std::streamsize oldPrecision = this->precision();
    const std::ios_base::fmtflags oldFlags = flags();
    *this << std::fixed << std::setprecision(precision) << value;
    this->precision(oldPrecision);
    flags(oldFlags);
  }
  *this << std::endl;
}

void OutDataFile::writeComment(const std::string& text) {
  *this << "# " << text << std::endl;
}

void OutDataFile::writeRule() {
  *this << "# " << std::string(69, '=') << std::endl;
}

void OutDataFile::writeCell(const std::string& text, int width) {
  if (width > 0) {
    *this << std::setw(width) << std::right << text;
  } else {
    *this << text;
  }
  *this << ' ';
}

void OutDataFile::writeLine(const std::string& text) {
  *this << text << std::endl;
}

void OutDataFile::writeColor(const ColorRGB& colour) {
  *this << colour.toString() << std::endl;
}

void OutDataFile::writeSection(const std::string& name) {
  *this << _section << name << std::endl;
}

// Unlike in writeReal, the fixed format and a nonzero precision stay on the stream for later
// values. Precision 0 keeps the current one, and without a positive width the format is not
// touched.
std::ostream& OutDataFile::writeFixed(double value, int width, int precision) {
  if (width > 0) {
    *this << std::fixed;
    if (precision != 0) this->precision(precision);
    *this << std::setw(width) << std::right << value;
  } else {
    *this << value;
  }
  *this << ' ';
  return *this;
}
