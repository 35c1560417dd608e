/*
 * Converts between wxString and UTF-8 std::string; null or empty input gives an empty wxString.
 */
#include "gui/project/NarrowText.h"

#include <cstring>

namespace ondal {

std::string toNarrow(const wxString& text) {
  const wxScopedCharBuffer bytes = text.utf8_str();
  return std::string(bytes.data(), bytes.length());
}

wxString fromNarrow(const char* text) {
  if (text == nullptr || *text == '\0') return wxString();
  const std::size_t length = std::strlen(text);
  wxString converted = wxString::FromUTF8(text, length);
  // The input is not empty here, so an empty result means invalid UTF-8; each byte then becomes
  // one character.
  if (converted.empty()) converted = wxString::From8BitData(text, length);
  return converted;
}

wxString fromNarrow(const std::string& text) {
  return fromNarrow(text.c_str());
}

}  // namespace ondal
