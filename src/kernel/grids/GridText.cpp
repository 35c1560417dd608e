#include "kernel/grids/GridText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"

namespace ondal {

// ---------------------------------------------------------------- LineReader

LineReader::LineReader(const std::string& path, std::size_t chunk)
    : _file(std::fopen(path.c_str(), "rb")), _buffer(chunk > 0 ? chunk : 1) {
  std::error_code error;
  if (_file && std::filesystem::is_regular_file(path, error)) {
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size <= static_cast<std::uintmax_t>(INT64_MAX))
      _size = static_cast<std::int64_t>(size);
  }
}

std::int64_t LineReader::remainingBytes() const {
  if (_size < 0) return -1;
  const std::int64_t at = _bufferPos + static_cast<std::int64_t>(_begin);
  return at < _size ? _size - at : 0;
}

bool LineReader::tooShortFor(std::int64_t values) const {
  const std::int64_t left = remainingBytes();
  return left >= 0 && values > 0 && values - 1 > left - values;
}

LineReader::~LineReader() {
  if (_file) std::fclose(_file);
}

bool LineReader::refill() {
  if (_eof || !_file) return false;
  // Keep the unread tail; grow only when one line fills the whole buffer.
  if (_begin > 0) {
    std::memmove(_buffer.data(), _buffer.data() + _begin, _end - _begin);
    _bufferPos += static_cast<std::int64_t>(_begin);
    _end -= _begin;
    _begin = 0;
  }
  const bool fileStart = _bufferPos == 0 && _end == 0;
  if (_end == _buffer.size()) _buffer.resize(_buffer.size() * 2);
  const std::size_t got = std::fread(_buffer.data() + _end, 1, _buffer.size() - _end, _file);
  _end += got;
  if (got == 0) {
    _eof = true;
    if (std::ferror(_file)) _readError = true;
    return false;
  }
  if (fileStart) skipByteOrderMark();
  return true;
}

void LineReader::skipByteOrderMark() {
  // Editors on some systems put a UTF-8 mark in front of a text file: it is no part of the
  // first line. Even a tiny buffer holds the three bytes needed to tell.
  static constexpr char kMark[] = "\xEF\xBB\xBF";
  if (_buffer.size() < 3) _buffer.resize(3);
  while (_end < 3) {
    const std::size_t more = std::fread(_buffer.data() + _end, 1, 3 - _end, _file);
    if (more == 0) break;
    _end += more;
  }
  _bomSkip = _end >= 3 && std::memcmp(_buffer.data(), kMark, 3) == 0 ? 3 : 0;
  _begin = _bomSkip;
}

bool LineReader::nextRawLine(std::string_view& line) {
  if (!_file || _readError) return false;
  std::size_t scanFrom = _begin;
  for (;;) {
    const char* base = _buffer.data();
    const void* nl = std::memchr(base + scanFrom, '\n', _end - scanFrom);
    if (nl) {
      const std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(nl) - base);
      line = std::string_view(base + _begin, pos - _begin);
      _begin = pos + 1;
      ++_lineNumber;
      return true;
    }
    const std::size_t scanned = _end - _begin;
    if (!refill()) break;
    scanFrom = _begin + scanned;
  }
  if (_readError || _begin == _end) return false;
  // Last line without a line end.
  line = std::string_view(_buffer.data() + _begin, _end - _begin);
  _begin = _end;
  ++_lineNumber;
  return true;
}

bool LineReader::nextDataLine(std::string_view& line, char comment) {
  std::string_view raw;
  while (nextRawLine(raw)) {
    const std::string_view t = trimBlanks(raw);
    if (t.empty() || t.front() == comment) continue;
    line = t;
    return true;
  }
  return false;
}

namespace {

// A blank before the text of a line, or within it: never the line end.
bool isLineBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Eight bytes at a time for the keyword scans, which pass over whole files of numbers.
constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The high bit of each byte of w that equals c (exact: no borrow runs between bytes).
std::uint64_t bytesEqual(std::uint64_t w, unsigned char c) {
  const std::uint64_t x = w ^ (kEveryByte * c);
  return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
}

// The bits set in a 16-bit mask, without a library call where the processor has no count.
std::int64_t bitCount16(unsigned m) {
  m = m - ((m >> 1) & 0x5555u);
  m = (m & 0x3333u) + ((m >> 2) & 0x3333u);
  m = (m + (m >> 4)) & 0x0F0Fu;
  return static_cast<std::int64_t>((m + (m >> 8)) & 0x1Fu);
}

std::int64_t countOf(std::uint64_t highBits) {
  return static_cast<std::int64_t>(((highBits >> 7) * kEveryByte) >> 56);
}

}  // namespace

bool LineReader::seekKeywordLine(const std::string_view* keywords, std::size_t count, char comment,
                                 std::size_t& which) {
  if (!_file || _readError) return false;
  // A line that begins with the comment mark is a comment, whatever follows.
  constexpr std::size_t kMaxKeywords = 4;
  QX_CHECK(count <= kMaxKeywords);
  unsigned char letters[kMaxKeywords] = {};
  std::size_t kept = 0;
  std::size_t longest = 1;
  for (std::size_t k = 0; k < count; ++k) {
    if (keywords[k].empty() || keywords[k].front() == comment) continue;
    letters[kept++] = static_cast<unsigned char>(keywords[k].front());
    longest = std::max(longest, keywords[k].size());
  }
  if (kept == 0) return false;
#if defined(__SSE2__)
  __m128i wide[kMaxKeywords];
  for (std::size_t k = 0; k < kept; ++k) wide[k] = _mm_set1_epi8(static_cast<char>(letters[k]));
  const __m128i lineEnd = _mm_set1_epi8('\n');
#endif

  // Whether the text of the current line before buffer[floor] is blanks only; the cursor
  // starts at a line start.
  bool blankBefore = true;
  std::size_t floor = _begin;
  for (;;) {
    const char* const base = _buffer.data();
    const char* const end = base + _end;
    const char* p = base + _begin;
    // A candidate needs the bytes of the longest keyword after it, unless the file ends.
    const std::size_t margin = longest - 1;
    const char* const limit =
        _eof ? end : (static_cast<std::size_t>(end - p) > margin ? end - margin : p);
    auto atLineStart = [&](const char* q) {
      while (q > base + floor && isLineBlank(q[-1])) --q;
      return q == base + floor ? blankBefore : q[-1] == '\n';
    };
    auto matches = [&](const char* q) {
      if (!atLineStart(q)) return false;
      for (std::size_t k = 0; k < count; ++k) {
        const std::string_view word = keywords[k];
        if (word.empty() || word.front() == comment ||
            static_cast<std::size_t>(end - q) < word.size())
          continue;
        if (std::memcmp(q, word.data(), word.size()) == 0) {
          which = k;
          return true;
        }
      }
      return false;
    };
    auto isLetter = [&](char c) {
      for (std::size_t k = 0; k < kept; ++k)
        if (static_cast<unsigned char>(c) == letters[k]) return true;
      return false;
    };
    while (p < limit) {
#if defined(__SSE2__)
      // Sixteen bytes at a time where the processor compares them at once.
      if (limit - p >= 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_setzero_si128();
        for (std::size_t k = 0; k < kept; ++k)
          hits = _mm_or_si128(hits, _mm_cmpeq_epi8(w, wide[k]));
        if (_mm_movemask_epi8(hits) == 0) {
          _lineNumber +=
              bitCount16(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(w, lineEnd))));
          p += 16;
          continue;
        }
      }
#endif
      if (limit - p >= 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, sizeof w);
        std::uint64_t hits = 0;
        for (std::size_t k = 0; k < kept; ++k) hits |= bytesEqual(w, letters[k]);
        if (hits == 0) {
          _lineNumber += countOf(bytesEqual(w, '\n'));
          p += 8;
          continue;
        }
      }
      // Byte by byte through a word that holds a first letter, and through the tail.
      const char* const stop = limit - p >= 8 ? p + 8 : limit;
      for (; p < stop; ++p) {
        if (*p == '\n') {
          ++_lineNumber;
        } else if (isLetter(*p) && matches(p)) {
          _begin = static_cast<std::size_t>(p - base);
          return true;
        }
      }
    }
    if (_eof) {
      _begin = _end;
      return false;
    }
    blankBefore = atLineStart(limit);
    _begin = static_cast<std::size_t>(limit - base);
    if (!refill() && _readError) return false;
    floor = _begin;  // the refill moves the unread tail to the front (past a first-read mark)
  }
}

bool LineReader::findKeyword(std::string_view keyword, std::string_view& line, char comment) {
  rewind();
  std::size_t which = 0;
  // The line from the keyword on: the trimming is left for the line found.
  if (seekKeywordLine(&keyword, 1, comment, which) && nextRawLine(line)) {
    line = trimBlanks(line);
    return true;
  }
  rewind();
  return false;
}

int LineReader::findFirstKeyword(const std::string_view* keywords, std::size_t count,
                                 char comment) {
  rewind();
  int best = -1;
  std::size_t which = 0;
  std::string_view line;
  // After each find only the keywords that rank higher are still looked for.
  while (count > 0 && seekKeywordLine(keywords, count, comment, which)) {
    best = static_cast<int>(which);
    count = which;
    if (!nextRawLine(line)) break;
  }
  rewind();
  return best;
}

int LineReader::nextReals(double* values, std::size_t capacity, std::string_view undefinedText,
                          std::size_t& count) {
  count = 0;
  if (!_file || _readError) return 0;
  for (;;) {
    const char* const base = _buffer.data();
    const RealRun run = scanReals(base + _begin, base + _end, !_eof, undefinedText, values + count,
                                  capacity - count);
    count += run.count;
    _begin = static_cast<std::size_t>(run.next - base);
    _lineNumber += run.lineEnds;
    if (run.stop == RealScan::Read) return 1;
    if (run.stop == RealScan::None) return -1;
    // The text ran out, maybe inside a number: read on with what follows.
    if (_eof || (!refill() && _readError)) return 0;
  }
}

namespace {

// Values a single thread converts at a time: the caller clamps them while they are in the cache.
constexpr std::size_t kSerialRun = 4096;

// As the converter's: a blank, a tab or a line end of any kind.
bool isRunBlank(char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

}  // namespace

bool LineReader::atWordEnd() {
  if (_begin == _end && !_eof && !_readError) refill();
  return _begin == _end || isRunBlank(_buffer[_begin]);
}

bool LineReader::stoppedInsideWord() const {
  return _begin > 0 && _begin < _end && !isRunBlank(_buffer[_begin - 1]);
}

namespace {

// What one thread made of its lines.
struct Piece {
  const char* first = nullptr;
  const char* last = nullptr;
  double* out = nullptr;
  std::size_t capacity = 0;
  RealRun run;
  RealExtremes extremes;  // positions from the piece's first value
  std::exception_ptr failure;
};

// The value held to the bounds.
inline double clamped(double value, const RealBounds& bounds) {
  if (value < bounds.lowest) return bounds.lowest;
  if (value > bounds.highest) return bounds.highest;
  return value;
}

// Clamps count values as they are stored and moves the extremes outward, positions from
// offset on: a strict comparison keeps the first of equal extremes.
void boundValues(double* values, std::size_t count, const RealBounds& bounds,
                 RealExtremes& extremes, std::size_t offset) {
#if defined(__SSE2__)
  // Clamped two at a time, with the run's least and greatest; then the first place of each,
  // when it beats what came before, found again: the scan below, in fewer steps. The values
  // come from the conversion, which gives no NaN.
  const __m128d lowest = _mm_set1_pd(bounds.lowest);
  const __m128d highest = _mm_set1_pd(bounds.highest);
  const __m128d below = _mm_set1_pd(-HUGE_VAL);
  __m128d least = _mm_set1_pd(HUGE_VAL);
  __m128d greatest = below;
  std::size_t n = 0;
  for (; n + 2 <= count; n += 2) {
    const __m128d v = _mm_min_pd(_mm_max_pd(_mm_loadu_pd(values + n), lowest), highest);
    _mm_storeu_pd(values + n, v);
    least = _mm_min_pd(least, v);
    const __m128d defined = _mm_cmpneq_pd(v, highest);
    greatest =
        _mm_max_pd(greatest, _mm_or_pd(_mm_and_pd(defined, v), _mm_andnot_pd(defined, below)));
  }
  double low = std::min(_mm_cvtsd_f64(least), _mm_cvtsd_f64(_mm_unpackhi_pd(least, least)));
  double high =
      std::max(_mm_cvtsd_f64(greatest), _mm_cvtsd_f64(_mm_unpackhi_pd(greatest, greatest)));
  for (; n < count; ++n) {
    const double value = values[n] = clamped(values[n], bounds);
    low = std::min(low, value);
    if (value != bounds.highest) high = std::max(high, value);
  }
  if (low < extremes.least && low != bounds.highest) {
    std::size_t k = 0;
    while (values[k] != low) ++k;
    extremes.least = values[k];
    extremes.leastAt = offset + k;
  }
  if (high > extremes.greatest) {
    std::size_t k = 0;
    while (values[k] != high) ++k;
    extremes.greatest = values[k];
    extremes.greatestAt = offset + k;
  }
#else
  for (std::size_t n = 0; n < count; ++n) {
    const double value = values[n] = clamped(values[n], bounds);
    if (value == bounds.highest) continue;
    if (value < extremes.least) {
      extremes.least = value;
      extremes.leastAt = offset + n;
    }
    if (value > extremes.greatest) {
      extremes.greatest = value;
      extremes.greatestAt = offset + n;
    }
  }
#endif
}

// Extremes of later values, from offset on, after the earlier ones.
void mergeExtremes(RealExtremes& into, const RealExtremes& later, std::size_t offset) {
  if (later.least < into.least) {
    into.least = later.least;
    into.leastAt = offset + later.leastAt;
  }
  if (later.greatest > into.greatest) {
    into.greatest = later.greatest;
    into.greatestAt = offset + later.greatestAt;
  }
}

void convertPiece(Piece& piece, std::string_view undefinedText, const RealBounds* bounds) {
  try {
    piece.run = scanReals(piece.first, piece.last, false, undefinedText, piece.out, piece.capacity);
    if (bounds) boundValues(piece.out, piece.run.count, *bounds, piece.extremes, 0);
  } catch (...) {
    piece.failure = std::current_exception();
  }
}

}  // namespace

// The cores the process may run on, not the machine's: a reader confined to one core (a batch
// pinned with taskset, a container's share) would only share it among its threads.
unsigned readerThreads() {
  unsigned cores = std::thread::hardware_concurrency();
#ifdef __linux__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    cores = static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
  return std::max(1u, std::min(cores, 4u));
}

int LineReader::nextRealsInParallel(double* values, std::size_t capacity,
                                    std::string_view undefinedText, std::size_t& count,
                                    unsigned threads, std::size_t pieceBytes) {
  RealExtremes unused;
  return sharedReals(values, capacity, undefinedText, nullptr, count, unused, threads, pieceBytes);
}

int LineReader::nextBoundedReals(double* values, std::size_t capacity,
                                 std::string_view undefinedText, const RealBounds& bounds,
                                 std::size_t& count, RealExtremes& extremes, unsigned threads,
                                 std::size_t pieceBytes) {
  return sharedReals(values, capacity, undefinedText, &bounds, count, extremes, threads,
                     pieceBytes);
}

int LineReader::sharedReals(double* values, std::size_t capacity, std::string_view undefinedText,
                            const RealBounds* bounds, std::size_t& count, RealExtremes& extremes,
                            unsigned threads, std::size_t pieceBytes) {
  count = 0;
  extremes = RealExtremes();
  // One thread's run, bounded while in the cache.
  auto serial = [&] {
    const int answer = nextReals(values, std::min(capacity, kSerialRun), undefinedText, count);
    if (bounds) boundValues(values, count, *bounds, extremes, 0);
    return answer;
  };
  // The pieces are cut after line ends: an undefined text with a blank in it could straddle one.
  const bool blankInUndefined = std::any_of(undefinedText.begin(), undefinedText.end(), isRunBlank);
  if (threads <= 1 || pieceBytes == 0 || blankInUndefined || !_file || _readError) return serial();

  // One block, a piece for each thread, loaded whole.
  const std::size_t block = pieceBytes * threads;
  if (_buffer.size() < block) _buffer.resize(block);
  while (_end - _begin < block && refill()) {
  }
  if (_readError || _end - _begin < pieceBytes / 4) return serial();
  const char* const base = _buffer.data();
  const char* const begin = base + _begin;
  const char* cut = base + _end;
  if (!_eof) {
    // Whole lines only: what follows the last line end is left for the next block.
    while (cut != begin && cut[-1] != '\n') --cut;
    if (cut == begin) return serial();
  }

  std::vector<Piece> pieces(threads);
  const std::size_t length = static_cast<std::size_t>(cut - begin);
  const char* from = begin;
  for (std::size_t k = 0; k < threads; ++k) {
    const char* to = k + 1 == threads ? cut : begin + length / threads * (k + 1);
    if (to < from) to = from;
    if (to != cut) {
      const void* nl = std::memchr(to, '\n', static_cast<std::size_t>(cut - to));
      to = nl ? static_cast<const char*>(nl) + 1 : cut;
    }
    Piece& piece = pieces[k];
    piece.first = from;
    piece.last = to;
    // Each value takes at least one character.
    const std::size_t most = std::min(capacity, static_cast<std::size_t>(to - from));
    if (k == 0) {
      piece.out = values;
      piece.capacity = capacity;
    } else if (most > 0) {
      if (_pieceValues.size() < threads) {
        _pieceValues.resize(threads);
        _pieceCapacity.resize(threads, 0);
      }
      if (_pieceCapacity[k] < most) {
        _pieceValues[k].reset(new double[most]);
        _pieceCapacity[k] = most;
      }
      piece.out = _pieceValues[k].get();
      piece.capacity = most;
    }
    from = to;
  }
  {
    // A thread the system refuses leaves its pieces to this one.
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    std::size_t started = 1;
    try {
      for (; started < threads; ++started)
        workers.emplace_back(convertPiece, std::ref(pieces[started]), undefinedText, bounds);
    } catch (const std::system_error&) {
    }
    convertPiece(pieces[0], undefinedText, bounds);
    for (std::size_t k = started; k < threads; ++k) convertPiece(pieces[k], undefinedText, bounds);
    for (std::thread& worker : workers) worker.join();
  }
  for (const Piece& piece : pieces)
    if (piece.failure) std::rethrow_exception(piece.failure);

  // The pieces in their order, as one scan would have given them: it stops at the capacity,
  // right after the last value taken, or at a text that is no number.
  for (std::size_t k = 0; k < threads; ++k) {
    Piece& piece = pieces[k];
    const std::size_t room = capacity - count;
    if (piece.run.count > room) {
      // The capacity ends inside this piece: one scan of it to the last value taken gives the
      // place and the lines passed.
      piece.run = scanReals(piece.first, piece.last, false, undefinedText, values + count, room);
      piece.extremes = RealExtremes();
      if (bounds) boundValues(values + count, room, *bounds, piece.extremes, 0);
    } else if (k > 0 && piece.run.count > 0) {
      std::memcpy(values + count, piece.out, piece.run.count * sizeof(double));
    }
    mergeExtremes(extremes, piece.extremes, count);
    count += piece.run.count;
    const char* next = piece.run.next;
    std::int64_t lineEnds = piece.run.lineEnds;
    if (count == capacity && piece.run.stop != RealScan::Read && piece.run.count > 0) {
      // Filled by the piece's last value: the scan would have stopped right after it.
      while (next != piece.first && isRunBlank(next[-1])) {
        --next;
        lineEnds -= next[0] == '\n';
      }
    }
    if (count == capacity && (piece.run.count > 0 || piece.run.stop == RealScan::Read)) {
      _begin = static_cast<std::size_t>(next - base);
      _lineNumber += lineEnds;
      return 1;
    }
    _lineNumber += lineEnds;
    if (piece.run.stop == RealScan::None) {
      _begin = static_cast<std::size_t>(next - base);
      return -1;
    }
  }
  _begin = static_cast<std::size_t>(cut - base);
  return _eof && _begin == _end ? 0 : 1;
}

int LineReader::nextReal(double& value, std::string_view undefinedText) {
  std::size_t count = 0;
  const int answer = nextReals(&value, 1, undefinedText, count);
  return count == 1 ? 1 : answer;
}

bool LineReader::passLineEnd() {
  if (!_file || _readError) return false;
  // One value a line: the line end mostly follows it at once.
  if (_begin < _end && _buffer[_begin] == '\n') {
    ++_begin;
    return true;
  }
  for (;;) {
    const char* const base = _buffer.data();
    const void* nl = std::memchr(base + _begin, '\n', _end - _begin);
    if (nl) {
      _begin = static_cast<std::size_t>(static_cast<const char*>(nl) - base) + 1;
      return true;
    }
    _begin = _end;
    if (!refill()) return false;
  }
}

void LineReader::skipLine() {
  if (passLineEnd()) ++_lineNumber;
}

int LineReader::nextLineReal(double& value, std::string_view undefinedText) {
  if (!_file || _readError) return 0;
  bool begun = false;  // some character of the line was seen
  // The line is counted once its answer is known, then passed.
  auto finish = [this](int answer) {
    ++_lineNumber;
    passLineEnd();
    return answer;
  };
  for (;;) {
    const char* const base = _buffer.data();
    const char* const end = base + _end;
    const char* p = base + _begin;
    while (p != end && isLineBlank(*p)) ++p;
    begun = begun || p != base + _begin;
    _begin = static_cast<std::size_t>(p - base);
    if (p == end) {
      if (refill()) continue;
      if (_readError || !begun) return 0;
      return finish(-1);  // a last line of blanks
    }
    if (*p == '\n') return finish(-1);  // no word on the line
    begun = true;
    if (!undefinedText.empty() && *p == undefinedText.front()) {
      const std::size_t n = undefinedText.size();
      const std::size_t left = static_cast<std::size_t>(end - p);
      if (left <= n && !_eof) {
        if (!refill() && _readError) return 0;
        continue;
      }
      if (left >= n && std::memcmp(p, undefinedText.data(), n) == 0 &&
          (left == n || isBlankChar(p[n]))) {
        value = QX_UNDEF_REAL;
        _begin += n;
        return finish(1);
      }
    }
    // The number the word begins with; a stream skips the other whitespace a word may hold.
    const char* q = p;
    while (q != end && (*q == '\v' || *q == '\f')) ++q;
    if (q == end && !_eof) {
      if (!refill() && _readError) return 0;
      continue;
    }
    const char* next = nullptr;
    switch (scanReal(q, end, !_eof, value, next)) {
      case RealScan::Read:
        // The word whole: "2e-08abc" is no value, though a stream would take its start.
        if (next != end && !isLineBlank(*next) && *next != '\n') return finish(-1);
        _begin = static_cast<std::size_t>(next - base);
        return finish(1);
      case RealScan::None:
        return finish(-1);
      case RealScan::Cut:
        if (!refill() && _readError) return 0;
        break;
    }
  }
}

void LineReader::rewind() {
  _lineNumber = 0;
  if (!_file) return;
  if (_bufferPos == 0 && !_readError) {
    _begin = _end > 0 ? _bomSkip : 0;
    return;
  }
  std::clearerr(_file);
  std::fseek(_file, 0, SEEK_SET);
  _bufferPos = 0;
  _begin = _end = 0;
  _eof = false;
  _readError = false;
}

namespace {

// Exact powers of ten: every one up to 1e22 is a double.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

const char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* writeSlow(char* out, double value) {
  return std::to_chars(out, out + kDefaultChars, value, std::chars_format::general, 6).ptr;
}

}  // namespace

// The six significant digits come from one scaling by an exact power of ten and a
// rounding; a value whose scaled form lies near a rounding tie, or beyond the exact
// powers, goes to the library's correctly rounded formatting instead. The layout is
// that of printf's %g: fixed for exponents from -4 to 5, else d.ddddde+XX, trailing
// zeros dropped.
char* writeDefault(char* out, double value) {
  // A whole number below a million has at most six digits: %g writes it as it is. Block
  // exports are mostly such numbers (facies and ages). Minus zero keeps its sign below.
  if (std::fabs(value) < 1e6 && value == std::trunc(value) && !std::signbit(value)) {
    auto whole = static_cast<std::uint32_t>(value);
    const int digits = whole < 10       ? 1
                       : whole < 100    ? 2
                       : whole < 1000   ? 3
                       : whole < 10000  ? 4
                       : whole < 100000 ? 5
                                        : 6;
    char* p = out + digits;
    do {
      *--p = static_cast<char>('0' + whole % 10);
      whole /= 10;
    } while (whole != 0);
    return out + digits;
  }
  if (!std::isfinite(value) || value == 0.0) {
    return writeSlow(out, value);
  }
  const double a = std::fabs(value);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const int e2 = static_cast<int>(bits >> 52) - 1023;
  // floor(e2 * log10(2)): the decimal exponent or one below it.
  int e = (e2 * 78913) >> 18;
  long long digits = 0;
  for (int attempt = 0;; ++attempt) {
    const int shift = 5 - e;
    if (attempt == 2 || shift < -22 || shift > 22) {
      return writeSlow(out, value);
    }
    const double y = shift >= 0 ? a * kPow10[shift] : a / kPow10[-shift];
    if (y >= 1e6) {
      ++e;
      continue;
    }
    const long long whole = static_cast<long long>(y);
    const double fraction = y - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) < 1e-6) {
      return writeSlow(out, value);
    }
    digits = fraction < 0.5 ? whole : whole + 1;
    break;
  }
  if (digits == 1000000) {  // rounded up into the next decade
    digits = 100000;
    ++e;
  }
  if (digits < 100000) {
    return writeSlow(out, value);
  }
  char d[6];
  std::memcpy(d, kTwoDigits + 2 * (digits / 10000), 2);
  std::memcpy(d + 2, kTwoDigits + 2 * ((digits / 100) % 100), 2);
  std::memcpy(d + 4, kTwoDigits + 2 * (digits % 100), 2);
  int last = 5;  // last significant digit kept
  while (last > 0 && d[last] == '0') --last;

  char* p = out;
  if (value < 0) *p++ = '-';
  if (e >= -4 && e < 6) {
    if (e >= 0) {
      for (int n = 0; n <= e; ++n) *p++ = d[n];
      if (last > e) {
        *p++ = '.';
        for (int n = e + 1; n <= last; ++n) *p++ = d[n];
      }
    } else {
      *p++ = '0';
      *p++ = '.';
      for (int n = 0; n < -e - 1; ++n) *p++ = '0';
      for (int n = 0; n <= last; ++n) *p++ = d[n];
    }
  } else {
    *p++ = d[0];
    if (last > 0) {
      *p++ = '.';
      for (int n = 1; n <= last; ++n) *p++ = d[n];
    }
    *p++ = 'e';
    int x = e;
    if (x < 0) {
      *p++ = '-';
      x = -x;
    } else {
      *p++ = '+';
    }
    if (x >= 100) *p++ = static_cast<char>('0' + x / 100);
    *p++ = static_cast<char>('0' + (x / 10) % 10);
    *p++ = static_cast<char>('0' + x % 10);
  }
  return p;
}

void appendDefault(std::string& out, double value) {
  char buffer[kDefaultChars];
  out.append(buffer, writeDefault(buffer, value));
}

bool acceptsFileNodes(int nx, int ny, int nz, bool threeD, std::int64_t grids) {
  auto inLimits = [](int n) { return n >= QX_MIN_FILE_NODES && n <= QX_MAX_FILE_NODES; };
  if (!inLimits(nx) || !inLimits(ny) || (threeD && !inLimits(nz))) return false;
  std::int64_t total = 0;
  std::int64_t doubles = 0;
  return checkedProduct(nx, ny, QX_MAX_TOTAL_FILE_NODES, total) &&
         checkedProduct(total, nz, QX_MAX_TOTAL_FILE_NODES, total) &&
         checkedProduct(total, grids, QX_MAX_TOTAL_FILE_NODES * 8, doubles);
}

}  // namespace ondal
