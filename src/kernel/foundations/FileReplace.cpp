/*
 * Output is written to a temporary beside the target and renamed over it on commit, so a failed or
 * abandoned write leaves the target as it was.
 */
#include "kernel/foundations/FileReplace.h"

#include <cstdio>

namespace ondal {

std::string temporaryPathFor(const std::string& target) {
  return target + ".tmp";
}

bool commitReplace(const std::string& tmp, const std::string& target) {
  if (std::rename(tmp.c_str(), target.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

void discardTemporary(const std::string& tmp) {
  std::remove(tmp.c_str());
}

ReplacingOutFile::ReplacingOutFile(const std::string& path, std::ios_base::openmode mode)
    : _target(path), _tmp(temporaryPathFor(path)) {
  open(_tmp, mode | std::ios_base::out | std::ios_base::trunc);
}

ReplacingOutFile::~ReplacingOutFile() {
  if (!_done) {
    if (is_open()) close();
    discardTemporary(_tmp);
  }
}

bool ReplacingOutFile::commit() {
  if (_done) return false;
  // Set before the outcome is known: every path below renames or removes the temporary, so the
  // destructor and a second commit must not touch it.
  _done = true;
  if (!is_open()) {
    discardTemporary(_tmp);
    return false;
  }
  flush();
  const bool good = !fail();
  close();
  if (!good || fail()) {
    discardTemporary(_tmp);
    return false;
  }
  return commitReplace(_tmp, _target);
}

}  // namespace ondal
