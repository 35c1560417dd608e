#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <type_traits>

// Little-endian, field-by-field binary records (block file, well snapshots),
// the same bytes whatever the host.
namespace ondal {

// The bytes of one number, least significant first, at out (sizeof(T) bytes).
template <class T>
void encodeLE(T value, unsigned char* out) {
  static_assert(std::is_arithmetic_v<T>, "plain numbers only");
  std::uint64_t bits = 0;
  if constexpr (std::is_floating_point_v<T>) {
    static_assert(sizeof(T) == 8, "reals are IEEE-754 binary64");
    std::memcpy(&bits, &value, 8);
  } else {
    bits = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
  }
  for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

template <class T>
T decodeLE(const unsigned char* in) {
  static_assert(std::is_arithmetic_v<T>, "plain numbers only");
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  T value{};
  if constexpr (std::is_floating_point_v<T>) {
    static_assert(sizeof(T) == 8, "reals are IEEE-754 binary64");
    std::memcpy(&value, &bits, 8);
  } else {
    value = static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
  }
  return value;
}

template <class T>
void writeLE(std::ostream& os, T value) {
  unsigned char bytes[sizeof(T)];
  encodeLE(value, bytes);
  os.write(reinterpret_cast<const char*>(bytes), sizeof(T));
}

// False when the stream ran out; the value is then unchanged.
template <class T>
bool readLE(std::istream& is, T& value) {
  unsigned char bytes[sizeof(T)];
  if (!is.read(reinterpret_cast<char*>(bytes), sizeof(T))) return false;
  value = decodeLE<T>(bytes);
  return true;
}

// Fields gathered in a fixed buffer and written in a few pieces: a record of many small
// fields (a column of hundreds of units) then costs a few stream calls, not one a field.
// Whatever is gathered is written at the latest when the writer goes.
class RecordWriter {
 public:
  explicit RecordWriter(std::ostream& os) : _os(os) {}
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;
  ~RecordWriter() { flush(); }

  template <class T>
  void put(T value) {
    if (_used + sizeof(T) > sizeof(_buffer)) flush();
    encodeLE(value, _buffer + _used);
    _used += sizeof(T);
  }
  void flush() {
    if (_used == 0) return;
    _os.write(reinterpret_cast<const char*>(_buffer), static_cast<std::streamsize>(_used));
    _used = 0;
  }

 private:
  std::ostream& _os;
  unsigned char _buffer[4096];
  std::size_t _used = 0;
};

// Bytes left between the read position and the end of a seekable stream; -1 when
// the stream cannot tell. Readers check counts read from a file against it.
inline std::streamoff remainingBytes(std::istream& is) {
  if (!is.good()) return -1;
  const std::streampos here = is.tellg();
  if (here == std::streampos(-1)) return -1;
  is.seekg(0, std::ios_base::end);
  const std::streampos end = is.tellg();
  is.seekg(here);
  if (end == std::streampos(-1) || !is.good()) {
    is.clear();
    is.seekg(here);
    return -1;
  }
  return static_cast<std::streamoff>(end - here);
}

// Counts n bytes off what remainingBytes told: false when the stream cannot hold them.
// A budget of -1 (a stream that cannot tell) stays unknown and allows anything, the
// reads themselves then stopping at the end.
inline bool takeBytes(std::streamoff& left, std::int64_t n) {
  if (left < 0) return true;
  if (n < 0 || n > left) return false;
  left -= n;
  return true;
}

}  // namespace ondal
