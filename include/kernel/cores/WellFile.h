#pragma once

#include <string>

class InDataFile;
class UserClassList;
class FaciesColorMap;

// Format codes of a well file (code 2 is not used).
constexpr int QX_WELL_FORMAT_OWN = 0;
constexpr int QX_WELL_FORMAT_LAS = 1;
constexpr int QX_WELL_FORMAT_UNKNOWN = 3;

// The extension of the wells the program writes.
inline constexpr const char* QX_WELL_FILE_EXTENSION = ".onw";

// QX_WELL_FORMAT_OWN, QX_WELL_FORMAT_LAS, or QX_WELL_FORMAT_UNKNOWN for a file that cannot
// be opened, has no data section or is neither.
int detectWellFileFormat(const std::string& path);

// The name under which the file's well is known: the default name for the own format,
// the WELL value for a LAS log. False (the name "??") for anything else.
bool readWellName(const std::string& path, const std::string& defaultName, std::string& name);

// Merges the user classes the open well file calls for into the destination. On failure
// the destination keeps its classes and type and its error text holds the message.
bool readUserClassesFromWellFile(InDataFile& file, UserClassList& destination,
                                 const FaciesColorMap& colors);
