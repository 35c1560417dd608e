#pragma once

#include <string>
#include <vector>

namespace ondal {

// What an entry of the option table is.
enum class OptionKind { Help, Switch, Value };

// One entry of the program's option table: "-" + the short name, "--" + the long name.
struct CommandOption {
  char shortName;
  const char* longName;
  OptionKind kind;
  // The name of the value in the usage text ("" for a switch).
  const char* valueName;
  const char* usage;
};

// The one option table of the program, shared by the batch-only and the desktop builds.
const std::vector<CommandOption>& commandOptions();

// A parsed command line. Every option is optional; a repeated value option keeps the last.
struct CommandLine {
  bool help = false;
  bool verbose = false;
  bool noSplash = false;
  bool batch = false;
  // Empty also when the batch option was given an empty value.
  std::string batchFile;
  // Empty when the line was accepted.
  std::string error;
};

// Parses argv[1..argc-1]: short switches as "-v", long ones as "--verbose", a value as
// "-b FILE", "--batch FILE" or "--batch=FILE". An unknown option, a value option without
// its value, a value given to a switch and any argument that is no option are refused.
CommandLine parseCommandLine(int argc, const char* const* argv);

// A line that the desktop program takes: accepted, no help and no batch file (a batch
// option with an empty value starts the windows, as no batch option does).
inline bool opensWindows(const CommandLine& line) {
  return line.error.empty() && !line.help && line.batchFile.empty();
}

// The usage text of the table, for the given program name; one line per option.
std::string usageText(const std::string& program);

}  // namespace ondal
