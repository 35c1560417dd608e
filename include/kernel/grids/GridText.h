#pragma once

#include <cstdint>
#include <cstdio>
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
  void rewind();
  // Raw lines read since the start: the number of the line last returned.
  std::int64_t lineNumber() const { return _lineNumber; }
  bool hadReadError() const { return _readError; }

 private:
  bool refill();

  std::FILE* _file = nullptr;
  std::vector<char> _buffer;
  std::size_t _begin = 0;       // next unread byte in the buffer
  std::size_t _end = 0;         // bytes loaded
  std::int64_t _bufferPos = 0;  // file offset of _buffer[0]
  bool _eof = false;
  bool _readError = false;
  std::int64_t _lineNumber = 0;
};

// Appends a real in the default format of a text stream: six significant digits.
void appendDefault(std::string& out, double value);

// Whether the machine can hold that many values: a reservation released at once,
// so that a huge count read from a file is refused before a grid is touched.
bool canHoldDoubles(std::int64_t count);

// Node counts read from a file (nz only when threeD), checked before anything is
// allocated: each within the limits, the total within an int, and the values of the
// given number of grids within memory.
bool acceptsFileNodes(int nx, int ny, int nz, bool threeD, std::int64_t grids);

}  // namespace ondal
