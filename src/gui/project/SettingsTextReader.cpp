/*
 * Takes a settings text apart through one cursor that moves only forward, by words or by whole
 * lines. Both kinds of read can be mixed: a word that ends its line takes the line end with it, so
 * the next line read starts on fresh text. The number readers take a word first and then parse it,
 * so a refused word is consumed all the same.
 */
#include "gui/project/SettingsTextReader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
  return c == '\n' || c == '\r';
}
bool isSeparator(char c) {
  return isBlank(c) || isLineEnd(c);
}

}  // namespace

SettingsTextReader::SettingsTextReader(std::string text) : _text(std::move(text)) {
  // A byte-order mark of UTF-8 is no part of the first value.
  if (_text.compare(0, 3, "\xEF\xBB\xBF") == 0) _at = 3;
}

// Looks ahead with its own index, so asking does not move the cursor.
bool SettingsTextReader::atEnd() {
  std::size_t k = _at;
  while (k < _text.size() && isSeparator(_text[k])) ++k;
  return k >= _text.size();
}

// Takes CR LF as one line end, and a lone CR or LF too.
void SettingsTextReader::skipLineEnd() {
  if (_at < _text.size() && _text[_at] == '\r') ++_at;
  if (_at < _text.size() && _text[_at] == '\n') ++_at;
}

std::string SettingsTextReader::readWord() {
  while (_at < _text.size() && isSeparator(_text[_at])) ++_at;
  const std::size_t start = _at;
  while (_at < _text.size() && !isSeparator(_text[_at])) ++_at;
  std::string word = _text.substr(start, _at - start);
  std::size_t k = _at;
  while (k < _text.size() && isBlank(_text[k])) ++k;
  // With "12  \r\nname" the cursor lands on "name"; with "12 34" it stays on the blank after 12.
  if (k < _text.size() && isLineEnd(_text[k])) {
    _at = k;
    skipLineEnd();
  }
  return word;
}

std::string SettingsTextReader::readLine() {
  const std::size_t start = _at;
  while (_at < _text.size() && !isLineEnd(_text[_at])) ++_at;
  std::string line = _text.substr(start, _at - start);
  skipLineEnd();
  return line;
}

bool SettingsTextReader::parseInt(const std::string& word, int& out) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(word.c_str(), &end, 10);
  if (end == word.c_str() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

bool SettingsTextReader::parseReal(const std::string& word, double& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  // An overflow such as "1e999" comes back infinite and is refused here, as is "nan".
  if (end == word.c_str() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool SettingsTextReader::readInt(int& out) {
  return parseInt(readWord(), out);
}

bool SettingsTextReader::readReal(double& out) {
  return parseReal(readWord(), out);
}

// A word that is no number reads as false, like every number but 1.
bool SettingsTextReader::readFlag() {
  int v = 0;
  return readInt(v) && v == 1;
}

std::vector<std::string> SettingsTextReader::split(const std::string& line) {
  std::vector<std::string> words;
  std::size_t k = 0;
  while (k < line.size()) {
    while (k < line.size() && isSeparator(line[k])) ++k;
    const std::size_t start = k;
    while (k < line.size() && !isSeparator(line[k])) ++k;
    if (k > start) words.push_back(line.substr(start, k - start));
  }
  return words;
}
