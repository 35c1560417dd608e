#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Reads a text of values one after the other: numbers separated by blanks, tabs and line
// ends, or whole lines. Line ends may be LF, CR or CRLF. A value that is missing or cannot
// be read is reported as such; nothing read from the text is trusted further.
class SettingsTextReader {
 public:
  explicit SettingsTextReader(std::string text);

  // Only separators are left.
  bool atEnd();
  // The next blank-separated word; a line end right after it (blanks and tabs before it
  // allowed) is taken with it, so a whole line read next is the following one.
  std::string readWord();
  // The rest of the current line without its end.
  std::string readLine();
  // The next word as an integer or a finite real; false, with out unchanged, when it is
  // missing or does not begin with a number that fits.
  bool readInt(int& out);
  bool readReal(double& out);
  // The next word as a flag: true exactly when it reads as the integer 1.
  bool readFlag();

  // A word read as an integer or a finite real.
  static bool parseInt(const std::string& word, int& out);
  static bool parseReal(const std::string& word, double& out);
  // The words of a line.
  static std::vector<std::string> split(const std::string& line);

 private:
  void skipLineEnd();

  std::string _text;
  std::size_t _at = 0;
};
