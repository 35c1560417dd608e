/*
 * Reads a journal one value per line, skipping blank lines and lines that start with '#'. One line
 * is buffered: fetch fills the buffer, nextField classifies it, and the typed readers pass a
 * parser to readValue, which decides whether the line is used up. A '*' means that the caller's
 * value is kept, which counts as success. The functions that read values, and open, return true on
 * failure.
 */
#include "gui/project/InputJournalFile.h"

#include <climits>
#include <string_view>

#include "gui/project/NarrowText.h"
#include "kernel/foundations/ColorRGB.h"
#include "kernel/foundations/Numeric.h"

namespace {
bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::size_t skipBlanks(const std::string& line, std::size_t at) {
  while (at < line.size() && isBlank(line[at])) ++at;
  return at;
}

// The real that starts at the cursor, stream-like: the characters after it are ignored.
bool scanLeadingReal(const std::string& line, std::size_t& at, double& value) {
  at = skipBlanks(line, at);
  const char* first = line.data() + at;
  const char* next = nullptr;
  // The final position comes back in next, which lets several reals be read in turn from one line.
  if (ondal::scanReal(first, line.data() + line.size(), false, value, next) !=
      ondal::RealScan::Read)
    return false;
  at += static_cast<std::size_t>(next - first);
  return true;
}
}  // namespace

InputJournalFile::InputJournalFile(const wxString& path) : _path(path) {}

bool InputJournalFile::open() {
  close();
  _stream.clear();
  _stream.open(ondal::toNarrow(_path), std::ios::binary);
  _open = _stream.is_open();
  return !_open;
}

void InputJournalFile::close() {
  if (_stream.is_open()) _stream.close();
  _stream.clear();
  _open = false;
  // Drops the buffered line, so that a file opened next does not begin with a line of the previous
  // one.
  _hasLine = false;
}

bool InputJournalFile::fetch() {
  if (_hasLine) return true;
  if (!_open || !std::getline(_stream, _line)) {
    // Reading may go on after a failure: the state is cleared, the end stays the end.
    _stream.clear();
    return false;
  }
  // The stream is binary, so the carriage return of a Windows line end is still there and would
  // end up in words and names.
  if (!_line.empty() && _line.back() == '\r') _line.pop_back();
  _hasLine = true;
  return true;
}

InputJournalFile::Field InputJournalFile::nextField(std::size_t& start) {
  // Reset on every call, so lastKept speaks of the latest read only.
  _kept = false;
  while (fetch()) {
    start = skipBlanks(_line, 0);
    if (start == _line.size() || _line[start] == '#') {
      consume();
      continue;
    }
    _kept = _line[start] == '*';
    return _kept ? Field::Keep : Field::Value;
  }
  return Field::End;
}

// The reading of one value: the end of the file fails; a '*' keeps the field; a value line
// is consumed only when take() accepts it, else it stays for the next reader.
template <typename Take>
bool InputJournalFile::readValue(Take take) {
  std::size_t start = 0;
  const Field field = nextField(start);
  if (field == Field::End) return true;
  // A refused line stays buffered: after a failed readReal, a readWord sees the same text.
  if (field == Field::Value && !take(start)) return true;
  consume();
  return false;
}

bool InputJournalFile::readInt(int& value) {
  return readValue([&](std::size_t start) {
    int read = 0;
    if (!ondal::parseLeadingInt(std::string_view(_line).substr(start), read)) return false;
    value = read;
    return true;
  });
}

bool InputJournalFile::readUnsigned(unsigned& value) {
  return readValue([&](std::size_t at) {
    // A plus sign is allowed, but a minus sign is no digit and makes the read fail below.
    if (at < _line.size() && _line[at] == '+') ++at;
    const std::size_t digits = at;
    unsigned long long read = 0;
    for (; at < _line.size() && _line[at] >= '0' && _line[at] <= '9'; ++at) {
      read = read * 10 + static_cast<unsigned long long>(_line[at] - '0');
      // Tested after each digit, so the wider accumulator cannot overflow however long the number
      // is. With a 32-bit unsigned, 4294967295 passes and 4294967296 is refused.
      if (read > UINT_MAX) return false;
    }
    if (at == digits) return false;
    value = static_cast<unsigned>(read);
    return true;
  });
}

bool InputJournalFile::readReal(double& value) {
  return readValue([&](std::size_t start) {
    double read = 0.0;
    if (!scanLeadingReal(_line, start, read)) return false;
    value = read;
    return true;
  });
}

bool InputJournalFile::readColor(ColorRGB& colour) {
  return readValue([&](std::size_t start) {
    double r = 0.0, g = 0.0, b = 0.0;
    if (!scanLeadingReal(_line, start, r) || !scanLeadingReal(_line, start, g) ||
        !scanLeadingReal(_line, start, b))
      return false;
    // Reached only when all three components were read, so a short line leaves the colour
    // unchanged.
    colour.set(r, g, b);
    return true;
  });
}

std::string InputJournalFile::wordAt(std::size_t start) const {
  std::size_t end = start;
  while (end < _line.size() && !isBlank(_line[end])) ++end;
  return _line.substr(start, end - start);
}

bool InputJournalFile::readWord(wxString& word) {
  return readValue([&](std::size_t start) {
    word = ondal::fromNarrow(wordAt(start));
    return true;
  });
}

bool InputJournalFile::readLine(wxString& text) {
  return readValue([&](std::size_t start) {
    // Cuts a comment that follows the value: "Fluvial  # type" gives "Fluvial" once the blanks are
    // trimmed. Without a '#', the huge count that results makes substr run to the end of the line.
    std::string value = _line.substr(start, _line.find('#', start) - start);
    while (!value.empty() && isBlank(value.back())) value.pop_back();
    text = ondal::fromNarrow(value);
    return true;
  });
}

bool InputJournalFile::readBool(bool& value, wxString* word) {
  std::string text;  // empty at the end of the file and for a '*'
  readValue([&](std::size_t start) {
    // Accepting any word consumes the line even if it is no boolean. The caller then gets the text
    // through word, as AvulsionParams needs for journals without the no-splay entry.
    text = wordAt(start);
    return true;
  });
  if (text == "true" || text == "1" || text == "t" || text == "True" || text == "TRUE" ||
      text == "T") {
    value = true;
    return false;
  }
  if (text == "false" || text == "0" || text == "f" || text == "False" || text == "FALSE" ||
      text == "F") {
    value = false;
    return false;
  }
  // The value is unchanged here; the word is empty when the file ended or the line held a '*'.
  if (word != nullptr) *word = ondal::fromNarrow(text);
  return true;
}
