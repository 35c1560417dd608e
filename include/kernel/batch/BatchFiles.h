#pragma once

#include <istream>
#include <string>
#include <utility>

class iTracer;

// Path and file helpers of the batch mode. Trimming is the kernel's own (StringUtils.h).

namespace ondal {

// What BatchLineReader::next stopped at.
// Refused: a line that no section may hold (text holds the refusal, to be closed by where()).
enum class BatchLine { Keyword, Section, Refused, End };

// The lines of a batch file, counted, so that a refusal can name the line it refuses.
class BatchLineReader {
 public:
  BatchLineReader(std::istream& batch, std::string path) : _batch(batch), _path(std::move(path)) {}

  // The next raw line (line end removed by getline only); false at the end of the stream,
  // and at a line that is no text (a NUL byte, line ends of carriage returns only), whose
  // refusal() then tells why.
  bool readLine(std::string& raw);
  // Reads a section's lines up to its next keyword line (split at its first '=', or at its
  // last one with splitAtLast) or up to a section header (text holds it). Blank and comment
  // lines are skipped; a line with an empty key or value, a line without '=' that is no
  // header ("[...]") and a line that is no text stop the reading as Refused (text holds
  // the refusal); every other line is traced at debug level.
  BatchLine next(iTracer* tracer, bool splitAtLast, std::string& text, std::string& keyword,
                 std::string& value);

  bool good() const { return _batch.good(); }
  // The number of the last line read, from 1; 0 before the first.
  int lineNumber() const { return _lineNumber; }
  const std::string& path() const { return _path; }
  // Why the reading stopped before the end of the stream; empty when it did not.
  const std::string& refusal() const { return _refusal; }
  // Where the last line read stands, to close a refusal: " (line <n> of <path>)".
  std::string where() const;

 private:
  std::istream& _batch;
  std::string _path;
  int _lineNumber = 0;
  std::string _refusal;
};

// The refusal of a line with an empty key or value ("TGX_DZ ="), to be closed by where().
std::string badLine(const std::string& text);
// The refusal of a line without '=' that is no section header ("DOMAIN_NX 121").
std::string lineWithoutEqual(const std::string& text);

// The path up to and including its last '/' or '\'; empty when it holds neither.
std::string getDirectory(const std::string& path);
// The part after the last '/' or '\'. Without the extension the name is cut before its
// last '.', unless that '.' is its first character or it holds none.
std::string getFileName(const std::string& path, bool withExtension);
// A path written in a batch file, taken in the batch directory unless it is absolute, so
// that a batch reads and writes the same files from whatever folder it is started.
std::string resolveBatchPath(const std::string& batchDirectory, const std::string& path);

// A file (not a folder) that opens for reading.
bool isReadable(const std::string& path);
// The file opens for writing in append mode; its content is kept, and a file created for
// the test is removed again.
bool isWritable(const std::string& path);
// isWritable, and the temporary file that the exports write beside it (<path>.tmp) can be
// made in its folder: made and removed again, or kept as it was when it existed.
bool isReplaceable(const std::string& path);
// True when the path exists or the folder could be created (no parent is created);
// otherwise "Cannot create directory <path>" on standard output and false.
bool createDirectory(const std::string& path);

}  // namespace ondal
