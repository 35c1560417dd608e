#pragma once

#include <string_view>

#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/grids/GridText.h"

// The value lists of the GSLIB, plain and CPS-3 files: numbers in any layout of
// lines and blanks, taken word by word from a line reader.
namespace ondal {

class WordScanner {
 public:
  explicit WordScanner(LineReader& in) : _in(in) {}

  // The next blank-separated word, across line ends; valid until the next call.
  // False at the end of the file.
  bool next(std::string_view& word) {
    for (;;) {
      while (_pos < _line.size() && isBlankChar(_line[_pos])) ++_pos;
      if (_pos < _line.size()) {
        std::size_t end = _pos;
        while (end < _line.size() && !isBlankChar(_line[end])) ++end;
        word = _line.substr(_pos, end - _pos);
        _pos = end;
        return true;
      }
      if (!_in.nextRawLine(_line)) return false;
      _pos = 0;
    }
  }

  // The first word of the next line that has one: one node per line.
  bool nextLineFirst(std::string_view& word) {
    std::string_view line;
    while (_in.nextRawLine(line)) {
      word = firstWord(line);
      if (!word.empty()) return true;
    }
    return false;
  }

 private:
  LineReader& _in;
  std::string_view _line;
  std::size_t _pos = 0;
};

// A node's value from its word: the undefined text is an undefined node; anything
// else must begin with a number.
inline bool nodeValue(std::string_view word, std::string_view undefinedText, double& value) {
  if (word == undefinedText) {
    value = QX_UNDEF_REAL;
    return true;
  }
  return parseLeadingReal(word, value);
}

}  // namespace ondal
