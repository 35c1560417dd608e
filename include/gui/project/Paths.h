#pragma once

#include <wx/string.h>

namespace ondal {

// The folder of the running executable, without a trailing separator.
wxString executableFolder();

// A picture or document of the doc folder beside the executable's folder: the
// executable's folder followed by relative, which climbs there ("/../doc/<name>").
wxString besideExecutable(const wxString& relative);

}  // namespace ondal
