/*
 * Turns the exception being handled into a record of its kind, text and code by rethrowing it and
 * catching it by type. Call it only while an exception is being handled: a bare throw without one
 * ends the program.
 */
#include "kernel/foundations/CaughtException.h"

#include <exception>

namespace ondal {

CaughtException describeCaughtException() {
  CaughtException caught;
  try {
    throw;
  } catch (const std::string& text) {
    caught.kind = ExceptionKind::Text;
    caught.text = text;
  } catch (const char* text) {
    caught.kind = ExceptionKind::Literal;
    // A null pointer can be thrown too, and building a string from it would be undefined
    // behaviour.
    caught.text = text != nullptr ? text : "";
  } catch (const FatalMessage& fatal) {
    caught.kind = ExceptionKind::Fatal;
    caught.code = fatal.code;
  } catch (const std::exception& e) {
    caught.kind = ExceptionKind::Standard;
    caught.text = e.what();
  } catch (...) {
    caught.kind = ExceptionKind::Unknown;
  }
  return caught;
}

}  // namespace ondal
