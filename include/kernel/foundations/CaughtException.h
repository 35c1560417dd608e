#pragma once

#include <string>

namespace ondal {

// What a fatal message throws once it has been shown: the command it stopped ends there.
struct FatalMessage {
  int code = -1;
};

// The kinds of exception the entry points tell apart.
enum class ExceptionKind {
  Text,      // a std::string: the kernel's consistency checks
  Literal,   // a C string
  Standard,  // a std::exception
  Fatal,     // a FatalMessage
  Unknown,
};

struct CaughtException {
  ExceptionKind kind = ExceptionKind::Unknown;
  // The text of a Text, Literal or Standard exception; empty otherwise.
  std::string text;
  // The code of a Fatal one.
  int code = 0;
};

// The exception being handled, described; to be called inside a catch block only.
CaughtException describeCaughtException();

}  // namespace ondal
