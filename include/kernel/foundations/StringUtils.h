#pragma once

#include <string>
#include <string_view>
#include <vector>

// The whitespace every kernel text reader trims: blank, tab, carriage return, line feed.
inline constexpr const char* QX_BLANKS = " \t\r\n";

namespace ondal {

inline bool isBlankChar(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text without its leading and trailing blanks, as a view into it: the grid
// readers trim millions of lines and allocate for none of them.
std::string_view trimBlanks(std::string_view s);
std::string trim(std::string_view s);
std::string trimLeft(std::string_view s);
std::string trimRight(std::string_view s);

// Splits at runs of blanks and tabs (and CR/LF), dropping empty tokens.
std::vector<std::string> splitWords(std::string_view s);
// The first blank-separated word; empty when there is none.
std::string_view firstWord(std::string_view s);
// Splits at each occurrence of sep, keeping empty fields.
std::vector<std::string> splitFields(std::string_view s, char sep);

bool startsWith(std::string_view s, std::string_view prefix);

// Editors on some systems put the UTF-8 byte-order mark in front of a text file; the
// readers take the file's first line without it. True when one was dropped.
inline constexpr std::string_view QX_UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";
bool dropByteOrderMark(std::string_view& firstLine);
std::string toUpper(std::string_view s);
std::string toLower(std::string_view s);

// A name that becomes part of a path: no separator, no "..", no control character, not empty.
bool isSafeFileName(std::string_view name);
// A name (a well's, which holds blanks and slashes) as a file name: characters other than
// letters, digits and "_-.()[]{}+&" become '_', and so do the dots that would make ".."
// with the one before or with an extension; never empty.
std::string safeFileName(std::string_view name);

}  // namespace ondal
