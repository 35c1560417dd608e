#pragma once

#include <wx/string.h>

#include <fstream>
#include <string>

class ColorRGB;

// The reader of a journal, value by value in the order written; labels are not looked at.
// Lines whose first non-blank character is '#' are comments and are skipped, as are blank
// lines; a value field '*' keeps the current value of the field being read. Every reader
// answers true on failure: at the end of the file, or when the value line does not hold a
// value of its kind (that line then stays for the next reader). A line of any length is
// read whole, and CRLF line ends read as LF.
class InputJournalFile {
 public:
  explicit InputJournalFile(const wxString& path = wxString());

  void setPath(const wxString& path) { _path = path; }
  const wxString& getPath() const { return _path; }
  bool isOpen() const { return _open; }

  // True on failure.
  bool open();
  void close();

  bool readInt(int& value);
  // A negative or too large number is no unsigned value.
  bool readUnsigned(unsigned& value);
  bool readReal(double& value);
  // Three reals on one line.
  bool readColor(ColorRGB& colour);
  // One blank-delimited word.
  bool readWord(wxString& word);
  // The rest of the line, cut before its first '#', without trailing blanks.
  bool readLine(wxString& text);
  // A word among "true", "1", "t", "True", "TRUE", "T" and their false forms; any other word
  // (empty for a '*' or at the end of the file) fails and is handed back in word.
  bool readBool(bool& value, wxString* word = nullptr);
  // The last value line read held a '*' (the field kept its value).
  bool lastKept() const { return _kept; }

 private:
  enum class Field { Value, Keep, End };
  // Moves to the next value line: comments and blank lines are consumed; start is the
  // offset of the value in the line, which is not consumed yet.
  Field nextField(std::size_t& start);
  bool fetch();
  void consume() { _hasLine = false; }
  std::string wordAt(std::size_t start) const;
  template <typename Take>
  bool readValue(Take take);

  wxString _path;
  bool _open = false;
  std::ifstream _stream;
  std::string _line;
  bool _hasLine = false;
  bool _kept = false;
};
