#pragma once

#include <string>

namespace ondal {

// The platform's side of the parent console: attach answers whether the process could be
// attached to the console of the process that started it.
struct ConsolePlatform {
  bool (*attach)();
  void (*release)();
};

// On Linux a process already writes to the streams it was started with: the platform
// attaches nothing, and there is nothing to free.
ConsolePlatform defaultConsolePlatform();

// Replaces the platform layer (for tests); the attachment flag is reset.
void setConsolePlatform(const ConsolePlatform& platform);

// Attaches the standard streams to the parent's console. Once attached a second call does
// nothing; after a failed attachment the next call tries again.
void attachParentConsole();
// Frees the console only when attachParentConsole attached it.
void freeParentConsole();
bool isParentConsoleAttached();

// The tracer's message receiver without a window: the text goes to standard output
// unchanged and flushed; a fatal message (level 1) then throws a FatalMessage.
void onTracerMessage(const char* text, int level);

// Called before a message line is written, so that a line shown in place (the progress on
// a terminal) can be cleared first; null for none.
void setBeforeMessageHook(void (*hook)());

// The text of the last error message that named a cause, without its prefix and with its
// line breaks as blanks; the closing lines of a failed action or batch do not count, but
// the detail line right after one is the cause when no error named any.
const std::string& lastErrorCause();
void clearLastErrorCause();

}  // namespace ondal
