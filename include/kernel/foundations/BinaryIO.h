#pragma once

#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <type_traits>

// Little-endian, field-by-field binary records (block file, well snapshots),
// the same bytes whatever the host.
namespace ondal {

template <class T>
void writeLE(std::ostream& os, T value) {
  static_assert(std::is_arithmetic_v<T>, "plain numbers only");
  unsigned char bytes[sizeof(T)];
  std::uint64_t bits = 0;
  if constexpr (std::is_floating_point_v<T>) {
    static_assert(sizeof(T) == 8, "reals are IEEE-754 binary64");
    std::memcpy(&bits, &value, 8);
  } else {
    bits = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
  }
  for (std::size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
  os.write(reinterpret_cast<const char*>(bytes), sizeof(T));
}

// False when the stream ran out; the value is then unchanged.
template <class T>
bool readLE(std::istream& is, T& value) {
  static_assert(std::is_arithmetic_v<T>, "plain numbers only");
  unsigned char bytes[sizeof(T)];
  if (!is.read(reinterpret_cast<char*>(bytes), sizeof(T))) return false;
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  if constexpr (std::is_floating_point_v<T>) {
    static_assert(sizeof(T) == 8, "reals are IEEE-754 binary64");
    std::memcpy(&value, &bits, 8);
  } else {
    value = static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
  }
  return true;
}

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

}  // namespace ondal
