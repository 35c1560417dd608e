#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Node counts per axis that the grid readers accept from a file.
constexpr int QX_MIN_FILE_NODES = 2;
constexpr int QX_MAX_FILE_NODES = 5000;
// Indices are 32-bit: a file may not ask for more nodes than an int counts.
constexpr std::int64_t QX_MAX_TOTAL_FILE_NODES = INT32_MAX;

// Text scanning shared by the grid file readers and writers: they run over millions
// of lines, so nothing here builds a stream or allocates per line or per value.
namespace ondal {

// Bounds that values read are clamped into: below lowest is lowest, above highest is highest.
// Highest is the undefined value: the extremes of a reading leave it out.
struct RealBounds {
  double lowest;
  double highest;
};

// The least and greatest clamped values of a reading below the highest bound, each with the
// position (from the reading's first value) where it first occurs; none when every value was
// the highest.
struct RealExtremes {
  double least = HUGE_VAL;
  std::size_t leastAt = 0;
  double greatest = -HUGE_VAL;
  std::size_t greatestAt = 0;
};

// Reads a text file line by line through one buffer. A rewind while the first
// buffer is still loaded costs nothing, so the keyword scans of a header are cheap.
class LineReader {
 public:
  explicit LineReader(const std::string& path, std::size_t chunk = std::size_t(1) << 20);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  bool isOpen() const { return _file != nullptr; }
  // The next line without its '\n' (a '\r' before it stays); valid until the next
  // read. False at the end of the file or on a read error.
  bool nextRawLine(std::string_view& line);
  // The next line that is neither blank nor a comment, trimmed of blanks.
  bool nextDataLine(std::string_view& line, char comment = '#');
  // Scans from the first line for a data line that begins with the keyword and
  // stops after it; false (and back at the start) when there is none.
  bool findKeyword(std::string_view keyword, std::string_view& line, char comment = '#');
  // One scan from the first line for data lines that begin with any of the keywords, the
  // first of the list ranking highest: the index of the highest found, -1 for none. The
  // scan stops at a line of the first keyword, where nothing can rank higher.
  int findFirstKeyword(const std::string_view* keywords, std::size_t count, char comment = '#');
  void rewind();
  // Raw lines read since the start: the number of the line last returned, or of the
  // line the last value read lies on.
  std::int64_t lineNumber() const { return _lineNumber; }
  bool hadReadError() const { return _readError; }
  // Bytes of the file after the last line returned; -1 when the file's size is not known
  // (a pipe or a device).
  std::int64_t remainingBytes() const;
  // Whether what is left cannot hold that many values of a text format, each taking at
  // least a digit and a separator (the last one's separator may be left out). False when
  // the size is not known.
  bool tooShortFor(std::int64_t values) const;
  // Whether the last value read ended its word: what follows it is a blank, a line end or the
  // end of the file. False for a number that runs on into other characters ("2e-08abc"),
  // which a stream would read as its number and leave the rest.
  bool atWordEnd();
  // Whether a reading of values stopped at a word that follows the last value read without a
  // blank between ("3x": 3, then "x"), rather than at a word of its own or the end.
  bool stoppedInsideWord() const;

  // The values after a header, read as a text stream extracts reals, from where the lines
  // left off: each call goes on right after the last number. The answers: 1 a value, 0 the
  // end of the file, -1 a text that is not a number (a stream's failure; nothing is taken).

  // The next real of the stream, blanks and line ends skipped; a word equal to the
  // undefined text (when one is given) is the undefined value.
  int nextReal(double& value, std::string_view undefinedText);
  // Up to capacity reals of the stream at once (count of them given); the answer tells what
  // follows them: 1 more may, 0 the end of the file, -1 a text that is not a number.
  int nextReals(double* values, std::size_t capacity, std::string_view undefinedText,
                std::size_t& count);
  // As nextReals, with large blocks of the file converted by up to `threads` threads at once,
  // each over whole lines of its own: the same values, the same answer and the same place in
  // the file whatever their number. It answers after one block, so count may be less than
  // capacity with 1 (more may follow). A block gives each thread pieceBytes; less than a
  // quarter of that is converted by one.
  int nextRealsInParallel(double* values, std::size_t capacity, std::string_view undefinedText,
                          std::size_t& count, unsigned threads,
                          std::size_t pieceBytes = std::size_t{4} << 20);
  // The same, the values clamped into the bounds as they are converted, with their extremes.
  int nextBoundedReals(double* values, std::size_t capacity, std::string_view undefinedText,
                       const RealBounds& bounds, std::size_t& count, RealExtremes& extremes,
                       unsigned threads, std::size_t pieceBytes = std::size_t{4} << 20);
  // The rest of the current line, its line end included.
  void skipLine();
  // One node per raw line: the first blank-separated word of the next line, the undefined
  // text or the number it begins with; the line is then passed, and an empty line is not
  // a number. 0 only when no line is left.
  int nextLineReal(double& value, std::string_view undefinedText);

 private:
  int sharedReals(double* values, std::size_t capacity, std::string_view undefinedText,
                  const RealBounds* bounds, std::size_t& count, RealExtremes& extremes,
                  unsigned threads, std::size_t pieceBytes);
  bool refill();
  // At the file's first read: passes a UTF-8 byte-order mark.
  void skipByteOrderMark();
  // From the cursor, which stands at a line start, to the first character of the next data
  // line that begins with one of the keywords (its index in which), counting the lines passed.
  bool seekKeywordLine(const std::string_view* keywords, std::size_t count, char comment,
                       std::size_t& which);
  // Through the next line end, uncounted; false when the file ends first.
  bool passLineEnd();

  std::FILE* _file = nullptr;
  std::vector<char> _buffer;
  std::size_t _begin = 0;       // next unread byte in the buffer
  std::size_t _end = 0;         // bytes loaded
  std::int64_t _bufferPos = 0;  // file offset of _buffer[0]
  std::size_t _bomSkip = 0;     // bytes of a byte-order mark at the file's start
  std::int64_t _size = -1;      // of a regular file
  bool _eof = false;
  bool _readError = false;
  std::int64_t _lineNumber = 0;
  // The values of the pieces but the first until they are placed, kept from block to block.
  std::vector<std::unique_ptr<double[]>> _pieceValues;
  std::vector<std::size_t> _pieceCapacity;
};

// The reals of a line reader's stream taken one by one from runs converted ahead: a list of
// millions of values costs one conversion call per run, not per value. The reader is read
// past the values taken, so nothing else is read from it afterwards.
class RealStream {
 public:
  RealStream(LineReader& in, std::string_view undefinedText)
      : _in(in), _undefinedText(undefinedText) {}

  // As LineReader::nextReal.
  int next(double& value) {
    if (_at == _count && !convert()) return _status;
    value = _values[_at++];
    return 1;
  }

 private:
  bool convert() {
    if (_status != 1) return false;
    _at = 0;
    _status = _in.nextReals(_values, kRun, _undefinedText, _count);
    return _count > 0;
  }

  static constexpr std::size_t kRun = 512;
  LineReader& _in;
  std::string_view _undefinedText;
  double _values[kRun];
  std::size_t _at = 0;
  std::size_t _count = 0;
  int _status = 1;
};

// Threads worth giving a conversion of several megabytes: a few, never more than the machine has.
unsigned readerThreads();

// Appends a real in the default format of a text stream: six significant digits.
void appendDefault(std::string& out, double value);
// The same written at out, which has room for kDefaultChars; answers the end of the text.
constexpr std::size_t kDefaultChars = 32;
char* writeDefault(char* out, double value);

// Node counts read from a file (nz only when threeD), checked before anything is
// allocated: each within the limits, the total within an int, and the values of the
// given number of grids within a cap. Counted, never reserved: a reservation of that size
// is itself the allocation a small file must not cause.
bool acceptsFileNodes(int nx, int ny, int nz, bool threeD, std::int64_t grids);

}  // namespace ondal
