#include "gui/project/JournalWriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "gui/project/NarrowText.h"
#include "kernel/foundations/ColorRGB.h"
#include "kernel/foundations/FileReplace.h"
#include "kernel/foundations/Numeric.h"

namespace {
constexpr std::size_t kValueWidth = 15;

// Copies the journal's content into the block's file; a journal that does not exist yet
// has none. False when an existing journal cannot be read whole.
bool copyEarlierContent(const std::string& path, std::ostream& out) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return !error;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return out.good();
}
}  // namespace

bool isJournalText(const std::string& text) {
  return journalTextFault(text).empty();
}

std::string journalTextFault(const std::string& text) {
  // A reader skips the blanks before a value, takes a leading '*' for "keep the current
  // value", cuts the value at '#' and ends it at the line end.
  if (text.empty()) return "no character";
  const std::size_t cut = text.find_first_of("#\r\n");
  if (cut != std::string::npos) return text[cut] == '#' ? "'#'" : "a line break";
  if (text.front() == ' ') return "a leading blank";
  if (text.front() == '\t') return "a leading tab";
  if (text.front() == '*') return "a leading '*'";
  return std::string();
}

JournalWriter::JournalWriter(const wxString& path) : _path(path) {}

JournalWriter::~JournalWriter() = default;  // an open block is dropped, the journal kept

bool JournalWriter::initiate() {
  // The journal itself is replaced only when the block is complete; here it is only
  // checked that its folder takes a temporary file.
  if (_open) return true;
  const std::string target = ondal::toNarrow(_path);
  const std::string tmp = ondal::temporaryPathFor(target);
  {
    std::ofstream probe(tmp, std::ios::out | std::ios::trunc);
    if (!probe.is_open()) return true;
  }
  ondal::discardTemporary(tmp);
  _fresh = true;
  return false;
}

bool JournalWriter::open() {
  if (_open) return true;
  _error.clear();
  const std::string target = ondal::toNarrow(_path);
  auto stream = std::make_unique<ondal::ReplacingOutFile>(target, std::ios::binary);
  if (!stream->is_open()) {
    _error = "Cannot create a temporary file beside the journal " + target;
    return true;
  }
  if (!_fresh && !copyEarlierContent(target, *stream)) {
    _error = "Cannot read the journal " + target;
    return true;  // the stream's destructor removes the temporary file
  }
  _stream = std::move(stream);
  _open = true;
  _depth = 0;
  _labels.clear();
  return false;
}

bool JournalWriter::close() {
  if (!_open) return false;
  _open = false;
  _fresh = false;
  std::unique_ptr<ondal::ReplacingOutFile> stream = std::move(_stream);
  if (!_error.empty()) return true;  // the temporary file is dropped with the stream
  if (!stream->commit()) {
    _error = "Cannot write the journal " + ondal::toNarrow(_path);
    return true;
  }
  return false;
}

void JournalWriter::fail(const std::string& reason) {
  if (_error.empty()) _error = reason;
}

void JournalWriter::beginSection(const wxString& label) {
  _labels.push_back(ondal::toNarrow(label));
  ++_depth;
}

void JournalWriter::endSection() {
  if (_depth > 0) --_depth;
  if (!_labels.empty()) _labels.pop_back();
}

void JournalWriter::writeValue(const wxString& label, const std::string& value) {
  if (!_open) return;
  _labels.push_back(ondal::toNarrow(label));
  std::string field;
  if (value.size() >= kValueWidth) {
    field = value;
  } else if (_leftAligned) {
    field = value + std::string(kValueWidth - value.size(), ' ');
  } else {
    field = std::string(kValueWidth - value.size(), ' ') + value;
  }
  *_stream << field;
  writeLabels();
  _labels.pop_back();
}

void JournalWriter::writeLabels() {
  std::string line = " #";
  for (std::size_t i = 0; i < _labels.size(); ++i) {
    line += i == 0 ? " " : " / ";
    line += _labels[i];
  }
  line += '\n';
  *_stream << line;
  _stream->flush();
  if (!_stream->good()) fail("Cannot write the journal " + ondal::toNarrow(_path));
}

void JournalWriter::writeInt(const wxString& label, int value) {
  if (!_open) return;
  _leftAligned = true;
  writeValue(label, std::to_string(value));
}

void JournalWriter::writeReal(const wxString& label, double value) {
  writeValue(label, ondal::formatRoundTrip(value));
}

void JournalWriter::writeString(const wxString& label, const wxString& text) {
  if (!_open) return;
  const std::string narrow = ondal::toNarrow(text);
  if (!isJournalText(narrow)) {
    std::string path;
    for (const std::string& section : _labels) path += section + " / ";
    fail("The journal entry \"" + path + ondal::toNarrow(label) + "\" cannot hold the text \"" +
         narrow + "\"");
  }
  writeValue(label, narrow);
}

void JournalWriter::writeBool(const wxString& label, bool value) {
  writeString(label, value ? "true" : "false");
}

void JournalWriter::writeColor(const wxString& label, const ColorRGB& colour) {
  writeValue(label, colour.toString());
}
