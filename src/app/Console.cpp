#include "Console.h"

#include <cstdio>
#include <cstring>

#include "interface/iTracer.h"
#include "kernel/foundations/CaughtException.h"

namespace ondal {

namespace {

bool attachNothing() {
  return false;
}
void releaseNothing() {}

ConsolePlatform gPlatform{attachNothing, releaseNothing};
bool gAttached = false;
void (*gBeforeMessage)() = nullptr;
std::string gLastCause;

// The lines that close a failure: they repeat that something failed, not why.
bool isClosingLine(const std::string& text) {
  static const char* const closing[] = {
      "Problem with simulator action: ", "Error loading batch file!", "Error launching batch!",
      "Batch ended with results missing!"};
  for (const char* c : closing)
    if (text.compare(0, std::strlen(c), c) == 0) return true;
  return false;
}

// A closing line was the last message: a detail line after it tells what failed.
bool gAfterClosing = false;

// The text without its prefix, its line breaks as blanks.
std::string causeText(const char* text, const char* prefix) {
  std::string cause(text);
  // After a message number "[n] " when the tracer numbers its messages.
  const std::string::size_type at = cause.find(prefix);
  if (at != std::string::npos) cause.erase(0, at + std::strlen(prefix));
  for (char& c : cause)
    if (c == '\n' || c == '\r') c = ' ';
  const std::string::size_type last = cause.find_last_not_of(' ');
  cause.erase(last == std::string::npos ? 0 : last + 1);
  return cause;
}

void keepCause(const char* text) {
  const std::string cause = causeText(text, tracePrefix(QX_LEVEL_ERROR));
  if (cause.empty()) return;
  if (isClosingLine(cause)) {
    gAfterClosing = true;
    return;
  }
  gLastCause = cause;
}

// The detail of a closing line (the simulator's last error) is the cause when no error
// named one: a failure whose reason went out only as a detail still gives it.
void keepDetail(const char* text) {
  std::string detail = causeText(text, ": ");
  detail.erase(0, detail.find_first_not_of(' '));
  if (gLastCause.empty() && !detail.empty()) gLastCause = detail;
}

}  // namespace

ConsolePlatform defaultConsolePlatform() {
  return ConsolePlatform{attachNothing, releaseNothing};
}

void setConsolePlatform(const ConsolePlatform& platform) {
  gPlatform = platform;
  gAttached = false;
}

void attachParentConsole() {
  if (gAttached) return;
  gAttached = gPlatform.attach != nullptr && gPlatform.attach();
}

void freeParentConsole() {
  if (!gAttached) return;
  if (gPlatform.release != nullptr) gPlatform.release();
  gAttached = false;
}

bool isParentConsoleAttached() {
  return gAttached;
}

void setBeforeMessageHook(void (*hook)()) {
  gBeforeMessage = hook;
}

void onTracerMessage(const char* text, int level) {
  if (text == nullptr) text = "";
  if (gBeforeMessage != nullptr) gBeforeMessage();
  std::fputs(text, stdout);
  std::fflush(stdout);
  const bool afterClosing = gAfterClosing;
  gAfterClosing = false;
  if (level == QX_LEVEL_ERROR) keepCause(text);
  if (level == QX_LEVEL_LISTING && afterClosing) keepDetail(text);
  if (level == QX_LEVEL_FATAL) throw FatalMessage{};
}

const std::string& lastErrorCause() {
  return gLastCause;
}

void clearLastErrorCause() {
  gLastCause.clear();
  gAfterClosing = false;
}

}  // namespace ondal
