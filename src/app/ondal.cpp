// The entry point of the program `ondal`: nothing may escape it as an abort.
#include <iostream>
#include <string>

#include "StartUp.h"
#include "kernel/foundations/CaughtException.h"
#ifdef ONDAL_DESKTOP
#include "CommandLine.h"
#include "gui/frame/Main.h"
#endif

int main(int argc, char** argv) {
  try {
#ifdef ONDAL_DESKTOP
    // Help, a refused line and a batch take the batch program's road: no toolkit call, no
    // display needed. Every other line opens the windows.
    if (ondal::opensWindows(ondal::parseCommandLine(argc, argv)))
      return ondal::runDesktop(argc, argv);
#endif
    return ondal::runBatchProgram(argc, argv);
  } catch (...) {
    const ondal::CaughtException caught = ondal::describeCaughtException();
    std::cerr << "ondal: unexpected failure: ";
    if (caught.kind == ondal::ExceptionKind::Fatal)
      std::cerr << "fatal message (" << caught.code << ")";
    else if (caught.kind == ondal::ExceptionKind::Unknown)
      std::cerr << "unknown exception";
    else
      std::cerr << caught.text;
    std::cerr << std::endl;
  }
  return ondal::QX_EXIT_FAILURE;
}
