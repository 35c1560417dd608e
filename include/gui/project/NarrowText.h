#pragma once

#include <wx/string.h>

#include <string>

namespace ondal {

// The kernel's narrow texts (paths, names, messages) are UTF-8 whatever the C library's
// locale, so that a path with non-ASCII letters reaches the kernel and comes back intact.
std::string toNarrow(const wxString& text);
// Bytes that are no UTF-8 (an old file's Latin-1 name) are taken one letter a byte.
wxString fromNarrow(const char* text);
wxString fromNarrow(const std::string& text);

}  // namespace ondal
