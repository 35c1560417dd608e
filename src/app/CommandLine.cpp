/*
 * Turns the argument vector into a CommandLine and builds the usage text, both from one option
 * table, so that a new entry is recognised and listed together. Each argument is split into a name
 * and perhaps a value, looked up, checked against the entry's kind and then recorded by apply().
 * The first error ends the parse, but options recorded before it stay set, so a caller has to look
 * at error before the other fields.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cstring>

namespace ondal {

namespace {

const CommandOption* findShort(char name) {
  for (const CommandOption& option : commandOptions())
    if (option.shortName == name) return &option;
  return nullptr;
}

const CommandOption* findLong(const std::string& name) {
  for (const CommandOption& option : commandOptions())
    if (name == option.longName) return &option;
  return nullptr;
}

// The short name identifies the option even when it was typed in its long form. A table entry
// without a case here would be accepted and have no effect.
void apply(const CommandOption& option, const std::string& value, CommandLine& line) {
  switch (option.shortName) {
    case 'h':
      line.help = true;
      break;
    case 'v':
      line.verbose = true;
      break;
    case 's':
      line.noSplash = true;
      break;
    case 'b':
      line.batch = true;
      line.batchFile = value;
      break;
    default:
      break;
  }
}

}  // namespace

const std::vector<CommandOption>& commandOptions() {
  // Built once and kept for the whole run, so the pointers that findShort and findLong return into
  // it stay valid.
  static const std::vector<CommandOption> table = {
      {'h', "help", OptionKind::Help, "", "Displays Help on the command line parameters"},
      {'v', "verbose", OptionKind::Switch, "", "Launch in Verbose mode"},
      {'s', "nosplash", OptionKind::Switch, "", "No splash screen at startup"},
      {'b', "batch", OptionKind::Value, "FILE", "Launch in Batch mode"},
  };
  return table;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc && line.error.empty(); ++i) {
    const std::string arg = argv[i] != nullptr ? argv[i] : "";
    const CommandOption* option = nullptr;
    std::string shown;
    std::string value;
    bool hasValue = false;
    // A bare "--" or "-" fits neither option form and is refused as an unexpected parameter.
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      const std::string::size_type equal = arg.find('=');
      // Cut at the first '=': "--batch=a=b" gives the name "batch" and the value "a=b".
      const std::string name =
          arg.substr(2, equal == std::string::npos ? std::string::npos : equal - 2);
      option = findLong(name);
      shown = "--" + name;
      if (equal != std::string::npos) {
        value = arg.substr(equal + 1);
        hasValue = true;
      }
    } else if (arg.size() >= 2 && arg[0] == '-' && arg != "--") {
      // Switches are not combined: "-vs" is no option of the table.
      option = arg.size() == 2 ? findShort(arg[1]) : nullptr;
      shown = arg;
    } else {
      line.error = "Unexpected parameter '" + arg + "'";
      break;
    }
    if (option == nullptr) {
      line.error = "Unknown option '" + shown + "'";
      break;
    }
    if (option->kind != OptionKind::Value) {
      if (hasValue)
        line.error = "Option '" + shown + "' takes no value";
      else
        apply(*option, "", line);
      continue;
    }
    if (!hasValue) {
      // The next argument is the value, whatever it looks like, as an empty one may be.
      if (i + 1 >= argc || argv[i + 1] == nullptr) {
        line.error = "Option '" + shown + "' requires a value";
        break;
      }
      // The increment consumes the value: "-b -v" names the file "-v" and leaves verbose unset.
      value = argv[++i];
    }
    apply(*option, value, line);
  }
  return line;
}

std::string usageText(const std::string& program) {
  std::string text = "Usage: " + program;
  for (const CommandOption& option : commandOptions()) {
    text += " [-";
    text += option.shortName;
    if (option.kind == OptionKind::Value) text += std::string(" ") + option.valueName;
    text += "]";
  }
  text += "\n";
  std::vector<std::string> heads;
  std::size_t width = 0;
  for (const CommandOption& option : commandOptions()) {
    std::string head = std::string("  -") + option.shortName + ", --" + option.longName;
    if (option.kind == OptionKind::Value) head += std::string("=") + option.valueName;
    width = std::max(width, head.size());
    heads.push_back(head);
  }
  // Pads to the widest head plus four: "  -b, --batch=FILE" has 18 characters, so the 12 of "  -h,
  // --help" get 10 blanks.
  for (std::size_t k = 0; k < heads.size(); ++k)
    text +=
        heads[k] + std::string(width + 4 - heads[k].size(), ' ') + commandOptions()[k].usage + "\n";
  return text;
}

}  // namespace ondal
