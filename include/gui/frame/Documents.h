#pragma once

#include <wx/string.h>

#include <functional>

namespace ondal {

// How the Help menu reaches the documents that accompany the program: the folder of the
// executable, beside which they are looked up, and the opening of a file or a web address
// by the desktop. Tests put their own in place and record what would be opened.
struct DocumentAccess {
  std::function<wxString()> executableFolder;
  // Opens the target, a file or an address, with the application of its type ("pdf",
  // "txt", "html") without waiting for it; false when nothing could be started.
  std::function<bool(const wxString& target, const wxString& type)> open;
};

// The access in force; by default the running executable's folder and openWithDesktop.
DocumentAccess& documentAccess();

// A "pdf" goes to the desktop's default application; another type to the open command
// that the toolkit's file-type registry holds for its extension, and when it holds none,
// on Linux, to the default application ("txt") or the default browser ("html").
bool openWithDesktop(const wxString& target, const wxString& type);

}  // namespace ondal
