#pragma once

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class ColorRGB;

namespace ondal {
class ReplacingOutFile;
}

// The writer of a journal: labelled value lines, the value in a field of 15 characters
// followed by " #" and the path of the open sections' labels and the value's own.
//
// A journal is never written in place: each block (the initial block, or one sequence block
// appended to the journal) goes to a temporary file beside the journal, which receives the
// journal's earlier content first, and is renamed over the journal by close() once flushed
// and checked. A block that fails leaves the journal as it was.
class JournalWriter {
 public:
  explicit JournalWriter(const wxString& path = wxString());
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  void setPath(const wxString& path) { _path = path; }
  const wxString& getPath() const { return _path; }
  bool isOpen() const { return _open; }

  // The next block starts a new journal: the earlier content is not kept. True on failure
  // (a block is open, or no temporary file can be made beside the journal).
  bool initiate();
  // Starts a block; true on failure, also when a block is open already (it stays open).
  bool open();
  // Ends the block: the journal is replaced by the temporary file. True when the block
  // could not be written whole (the journal is then unchanged, see getError).
  bool close();
  // Why the last block failed; empty when it did not.
  const std::string& getError() const { return _error; }

  void beginSection(const wxString& label);
  void endSection();

  void writeInt(const wxString& label, int value);
  // The fewest significant digits, six or more, that read back to the same double.
  void writeReal(const wxString& label, double value);
  // A text that would not read back (empty, beginning with a blank or '*', holding '#' or
  // a line end) is refused: the block fails and the error names the entry.
  void writeString(const wxString& label, const wxString& text);
  void writeBool(const wxString& label, bool value);
  void writeColor(const wxString& label, const ColorRGB& colour);

 private:
  void writeValue(const wxString& label, const std::string& value);
  void writeLabels();
  void fail(const std::string& reason);

  wxString _path;
  bool _open = false;
  int _depth = 0;
  std::unique_ptr<ondal::ReplacingOutFile> _stream;
  std::vector<std::string> _labels;
  // Values start right-aligned; the first integer switches the writer to left alignment
  // for the rest of its life.
  bool _leftAligned = false;
  bool _fresh = false;
  std::string _error;
};

// True when a text value reads back as written from a journal line.
bool isJournalText(const std::string& text);
// What keeps a text from a journal line, as a message names it ("'#'", "a line break", "a
// leading blank", "a leading '*'", "no character"); empty when the text is a journal text.
std::string journalTextFault(const std::string& text);
