#include "kernel/foundations/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace ondal {

std::string_view trimBlanks(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && isBlankChar(s[b])) ++b;
  std::size_t e = s.size();
  while (e > b && isBlankChar(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string trim(std::string_view s) {
  return std::string(trimBlanks(s));
}

std::string trimLeft(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && isBlankChar(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string trimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && isBlankChar(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

std::string_view firstWord(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && isBlankChar(s[b])) ++b;
  std::size_t e = b;
  while (e < s.size() && !isBlankChar(s[e])) ++e;
  return s.substr(b, e - b);
}

std::vector<std::string> splitWords(std::string_view s) {
  std::vector<std::string> words;
  std::size_t p = 0;
  while (p < s.size()) {
    while (p < s.size() && isBlankChar(s[p])) ++p;
    std::size_t e = p;
    while (e < s.size() && !isBlankChar(s[e])) ++e;
    if (e > p) words.emplace_back(s.substr(p, e - p));
    p = e;
  }
  return words;
}

std::vector<std::string> splitFields(std::string_view s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t p = s.find(sep, start);
    if (p == std::string_view::npos) {
      out.emplace_back(s.substr(start));
      return out;
    }
    out.emplace_back(s.substr(start, p - start));
    start = p + 1;
  }
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool dropByteOrderMark(std::string_view& firstLine) {
  if (!startsWith(firstLine, QX_UTF8_BYTE_ORDER_MARK)) return false;
  firstLine.remove_prefix(QX_UTF8_BYTE_ORDER_MARK.size());
  return true;
}

std::string toUpper(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return r;
}

std::string toLower(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return r;
}

namespace {
bool isFileNameChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c != '\0' && std::strchr("_-.()[]{}+&", c) != nullptr);
}
}  // namespace

std::string safeFileName(std::string_view name) {
  std::string s;
  for (const char c : name) {
    const bool dotAfterDot = c == '.' && !s.empty() && s.back() == '.';
    s += isFileNameChar(c) && !dotAfterDot ? c : '_';
  }
  if (!s.empty() && s.back() == '.') s.back() = '_';
  if (s.empty()) s = "_";
  return s;
}

bool isSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

}  // namespace ondal
