#include "kernel/batch/BatchFiles.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "interface/iTracer.h"
#include "kernel/batch/BatchKeywords.h"
#include "kernel/foundations/FileReplace.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"

namespace ondal {

namespace {

std::string::size_type lastSeparator(const std::string& path) {
  return path.find_last_of("/\\");
}

bool isAbsolutePath(const std::string& path) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\') return true;
  // A drive letter: the files of a batch written on the desktop system.
  return path.size() >= 2 && path[1] == ':' &&
         std::isalpha(static_cast<unsigned char>(path[0])) != 0;
}

}  // namespace

bool BatchLineReader::readLine(std::string& raw) {
  if (!_refusal.empty() || !std::getline(_batch, raw)) return false;
  ++_lineNumber;
  // A NUL byte would cut every message that quotes the line.
  if (raw.find('\0') != std::string::npos) {
    _refusal = "Line holds a NUL byte: the batch file is no text";
    return false;
  }
  // A carriage return inside a line: the file ends its lines without line feeds, and would
  // read as one line.
  const std::string::size_type cr = raw.find('\r');
  if (cr != std::string::npos && raw.find_first_not_of('\r', cr) != std::string::npos) {
    _refusal = "Lines end with carriage returns only: the batch file needs line feeds";
    return false;
  }
  return true;
}

BatchLine BatchLineReader::next(iTracer* tracer, bool splitAtLast, std::string& text,
                                std::string& keyword, std::string& value) {
  std::string raw;
  while (readLine(raw)) {
    text = trim(raw);
    if (text.empty() || text[0] == '#') continue;
    traceMessage(tracer, QX_LEVEL_DEBUG, "  Reading line: " << text);
    const std::string::size_type equal = splitAtLast ? text.find_last_of('=') : text.find('=');
    if (equal == std::string::npos) {
      if (text.front() == '[') return BatchLine::Section;
      // "DOMAIN_NX 121" is a keyword that lost its '=', not the end of the section.
      text = lineWithoutEqual(text);
      return BatchLine::Refused;
    }
    keyword = trim(std::string_view(text).substr(0, equal));
    value = trim(std::string_view(text).substr(equal + 1));
    // "TGX_DZ =" would otherwise run with the default the user meant to replace.
    if (!keyword.empty() && !value.empty()) return BatchLine::Keyword;
    text = badLine(text);
    return BatchLine::Refused;
  }
  text = _refusal;
  return _refusal.empty() ? BatchLine::End : BatchLine::Refused;
}

std::string badLine(const std::string& text) {
  return "Bad formated line (a keyword, '=' and a value are needed): " + text;
}

std::string lineWithoutEqual(const std::string& text) {
  return "Line without '=' (a keyword, '=' and a value are needed): " + text;
}

std::string BatchLineReader::where() const {
  return " (line " + std::to_string(_lineNumber) + " of " + _path + ")";
}

bool readBatchValue(BatchValue kind, const std::string& text, BatchKeywordValue& value) {
  value.text = text;
  if (kind == BatchValue::Text || kind == BatchValue::Fields) return true;
  if (kind == BatchValue::Path) {
    value.path = resolveBatchPath(value.batchDirectory, text);
    return true;
  }
  // Whole: "120abc" is a mistake, not 120.
  double number = 0.0;
  if (!parseDecimalReal(text, number)) return false;
  value.number = number;
  value.on = number != 0.0;
  // An int cannot hold every number a file may give: such a value is refused, never cast.
  return (kind != BatchValue::Integer && kind != BatchValue::Count) ||
         toIntChecked(number, value.integer);
}

std::string refusedForKind(BatchValue kind, const std::string& keyword, const std::string& text,
                           double number) {
  // 121.5 columns or seed 2.5 would run as another number than the one written.
  if ((kind == BatchValue::Integer || kind == BatchValue::Count) && std::trunc(number) != number)
    return keyword + " value " + text + " is not a whole number";
  if (kind == BatchValue::Count && !(number > 0.0))
    return keyword + " value " + text + " must be > 0";
  if (kind == BatchValue::Switch && number != 0.0 && number != 1.0)
    return keyword + " value " + text + " must be 0 or 1";
  return std::string();
}

std::string getDirectory(const std::string& path) {
  const std::string::size_type sep = lastSeparator(path);
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string getFileName(const std::string& path, bool withExtension) {
  const std::string::size_type sep = lastSeparator(path);
  std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
  if (withExtension) return name;
  const std::string::size_type dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

std::string resolveBatchPath(const std::string& batchDirectory, const std::string& path) {
  if (path.empty() || isAbsolutePath(path)) return path;
  return batchDirectory + path;
}

bool isReadable(const std::string& path) {
  std::error_code ec;
  // A folder opens as a stream on some systems but never reads as a file.
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios_base::in | std::ios_base::binary);
  return in.is_open();
}

bool isWritable(const std::string& path) {
  std::error_code ec;
  const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
  bool opened = false;
  {
    std::ofstream out(path, std::ios_base::out | std::ios_base::app | std::ios_base::binary);
    opened = out.is_open();
  }
  if (opened && !existed) std::filesystem::remove(path, ec);
  return opened;
}

bool isReplaceable(const std::string& path) {
  // The exports write beside their file and rename over it: a folder that refuses a new
  // file fails them only at the end of the run, even with the file itself writable.
  return isWritable(path) && isWritable(temporaryPathFor(path));
}

bool createDirectory(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return true;
  if (std::filesystem::create_directory(path, ec) && !ec) return true;
  std::cout << "Cannot create directory " << path << std::endl;
  return false;
}

}  // namespace ondal
