#pragma once

#include <string>

// Named text values kept per user under the program's own key (the main window
// keeps its recent projects there as "LAST_PROJECT_<n>"): name=value lines of one
// private file, "<config>/<product>/settings.txt",
// <config> being $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
// None of the three reports a reason.

// The stored text, or the empty string when there is none or it cannot be read.
std::string readRegistryString(const std::string& product, const std::string& valueName);
// True when the value was written. A name must be non-empty, without '=' or a line break, and the
// text without a line break.
bool writeRegistryString(const std::string& product, const std::string& valueName,
                         const std::string& text);
// Removes the value; a missing value or store is not an error.
void deleteRegistryValue(const std::string& product, const std::string& valueName);

// The file that holds the product's values; empty when the product name is not a
// safe file name or no configuration folder is known.
namespace ondal {
std::string userSettingsFile(const std::string& product);
}  // namespace ondal
