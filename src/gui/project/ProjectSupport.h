#pragma once

// What the project's sources share: its tracer, its boxes and the file-system tests.

#include <sys/stat.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/string.h>

#include <string>

#include "gui/project/KernelRoad.h"
#include "gui/project/NarrowText.h"
#include "gui/project/SimulatorOwner.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"

namespace ondal::project {

// Project folders are the user's alone.
constexpr mode_t QX_PROJECT_MODE = 0700;

// The main window's tracer, asked anew each time; without a main window (a test, a tool)
// the one of the simulator the project stands on.
inline iTracer* tracerOf(const iSimulator& simulator) {
  if (ondal::simulatorOwner() != nullptr) return ondal::ownerTracer();
  return simulator.getTracer();
}

inline void trace(const iSimulator& simulator, int level, const wxString& text) {
  iTracer* t = tracerOf(simulator);
  if (t != nullptr && t->isActive(level))
    t->print(std::string(tracePrefix(level)) + ondal::toNarrow(text) + "\n", level);
}

inline void errorBox(const wxString& text) {
  wxMessageBox(text, "Error!", wxOK | wxICON_ERROR);
}
inline void warningBox(const wxString& text) {
  wxMessageBox(text, "Warning!", wxOK | wxICON_WARNING);
}

inline std::string narrow(const wxString& text) {
  return ondal::toNarrow(text);
}

inline bool isFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

inline bool pathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

inline bool isRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An imported input is in force only while a regular file exists at its path.
inline bool holdsFile(const wxFileName& file) {
  return file.IsOk() && isRegularFile(narrow(file.GetFullPath()));
}

inline bool makeFolder(const std::string& path) {
  if (mkdir(path.c_str(), QX_PROJECT_MODE) != 0) return false;
  // The umask may take bits away, never add any: the folder is 0700 as asked.
  return chmod(path.c_str(), QX_PROJECT_MODE) == 0;
}

}  // namespace ondal::project

namespace ondal::project {

// The whole content of source into target through a temporary file beside the target,
// renamed over it once written: a failed copy leaves the target as it was and no
// temporary file. An empty or unreadable source fails.
bool copyReplacing(const std::string& source, const std::string& target);

// Both paths name one existing file.
bool isSameFile(const std::string& a, const std::string& b);

}  // namespace ondal::project
