// The entry point of the program `ondal`: nothing may escape it as an abort.
#include <exception>
#include <iostream>
#include <string>

#include "Main.h"
#ifdef ONDAL_DESKTOP
#include "CommandLine.h"
#include "gui/frame/Main.h"
#endif

int main(int argc, char** argv) {
  try {
#ifdef ONDAL_DESKTOP
    // Help, a refused line and a batch take the batch program's road: no toolkit call, no
    // display needed. Every other line opens the windows.
    if (ondal::opensWindows(ondal::parseCommandLine(argc, argv))) return ondal::runDesktop(argc, argv);
#endif
    return ondal::runBatchProgram(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "ondal: unexpected failure: " << e.what() << std::endl;
  } catch (const std::string& text) {
    std::cerr << "ondal: unexpected failure: " << text << std::endl;
  } catch (const char* text) {
    std::cerr << "ondal: unexpected failure: " << (text != nullptr ? text : "") << std::endl;
  } catch (int code) {
    std::cerr << "ondal: unexpected failure: fatal message (" << code << ")" << std::endl;
  } catch (...) {
    std::cerr << "ondal: unexpected failure: unknown exception" << std::endl;
  }
  return ondal::QX_EXIT_FAILURE;
}
