#pragma once

#include <fstream>
#include <ostream>
#include <string>

class ColorRGB;

// The common line format of the kernel's text files: keyword lines, '#' comment
// lines and sections opened by '~'.
class BaseDataFile {
 public:
  explicit BaseDataFile(const std::string& path) : _fileName(path) {}

  bool isComment(const std::string& line) const;
  // Splits a keyword line; see the separator member for the two matching modes.
  bool parseKeyword(const std::string& line, const std::string& keyword, std::string& value) const;
  bool isSection(const std::string& line, const std::string& name) const;

  const std::string& getFileName() const { return _fileName; }

  char _comment = '#';
  char _section = '~';
  // Character between keyword and value; 0 means none: the keyword is the first
  // characters of the line, as many as it has.
  char _separator = '=';

 protected:
  std::string _fileName;
};

// Character sets that decide which characters the typed getters skip or keep.
extern const std::string QX_INT_CHARS;
extern const std::string QX_UNSIGNED_CHARS;
extern const std::string QX_REAL_CHARS;
extern const std::string QX_WORD_CHARS;

class InDataFile : public BaseDataFile, public std::ifstream {
 public:
  explicit InDataFile(const std::string& path);
  ~InDataFile() override;

  // Next line that is neither empty nor a comment, trimmed; false at the end. A UTF-8
  // byte-order mark in front of the file's first line is not part of it.
  bool readLine(std::string& line);
  bool nextLine();
  const std::string& getCurrentLine() const { return _currentLine; }

  bool findKeyword(const std::string& keyword, std::string& value);
  bool hasKeyword(const std::string& keyword);
  bool findSection(const std::string& name);

  bool getInt(const std::string& keyword, int& value, bool skip = false);
  bool getUnsigned(const std::string& keyword, unsigned& value, bool skip = false);
  bool getReal(const std::string& keyword, double& value, bool skip = false);
  bool getString(const std::string& keyword, std::string& value, bool skip = false);

  // Columns of the current line, counted from 1; separator 0 splits at blanks.
  bool getColumnInt(int n, int& value, char separator = 0) const;
  bool getColumnUnsigned(int n, unsigned& value, char separator = 0) const;
  bool getColumnReal(int n, double& value, char separator = 0) const;
  bool getColumnString(int n, std::string& value, char separator = 0) const;

 private:
  void rewind();
  bool columnText(int n, char separator, std::string& text) const;
  std::string _currentLine;
  std::string _raw;      // line buffer kept between reads
  bool _atStart = true;  // the next line read is the file's first
};

class OutDataFile : public BaseDataFile, public std::ofstream {
 public:
  // Writes the file directly.
  explicit OutDataFile(const std::string& path);
  // With replacing true, writes "<path>.tmp" and renames it over the path on commit();
  // without a successful commit the old file stays and the temporary one is removed.
  OutDataFile(const std::string& path, bool replacing);
  ~OutDataFile() override;
  OutDataFile(const OutDataFile&) = delete;
  OutDataFile& operator=(const OutDataFile&) = delete;

  void writeString(const std::string& key, const std::string& text);
  void writeInt(const std::string& key, int value);
  void writeUnsigned(const std::string& key, unsigned value);
  void writeReal(const std::string& key, double value, int precision = -1);
  void writeComment(const std::string& text);
  void writeRule();
  void writeCell(const std::string& text, int width);
  void writeLine(const std::string& text);
  void writeColor(const ColorRGB& colour);
  void writeSection(const std::string& name);
  std::ostream& writeFixed(double value, int width, int precision);

  // Flushes and tests the stream; in replacing mode also closes and renames.
  // False when anything was not written.
  bool commit();

 private:
  bool _replacing = false;
  bool _committed = false;
  std::string _tmpName;
};
