#pragma once

#include <string>
#include <vector>

// The keywords of a batch file's sections as data: one table per section, which its reader,
// the check of keywords given twice and the list of the README all take.

namespace ondal {

// How a keyword's value is read before its row applies it.
enum class BatchValue {
  Text,     // taken as written
  Path,     // a path, taken in the batch file's folder unless absolute
  Fields,   // a list of fields separated by ';', read by the row itself
  Number,   // the whole value as one decimal number
  Integer,  // a whole number that an int holds
  Count,    // a whole number above 0 that an int holds
  Switch,   // 0 (off) or 1 (on)
};

// What the reader hands to a row: the value as written and as read.
struct BatchKeywordValue {
  std::string text;
  // Path: the value taken in the batch file's folder.
  std::string path;
  // Number, Integer and Switch: the number read.
  double number = 0.0;
  // Integer and Count: the number as an int.
  int integer = 0;
  // Switch: the number is 1.
  bool on = false;
  // The trimmed line, for the messages that quote it.
  std::string line;
  // The batch file's folder, with its trailing separator, or empty.
  std::string batchDirectory;
};

template <class Record>
struct BatchKeyword {
  const char* keyword;
  BatchValue value;
  // Given again, it appends to its list; any other keyword may stand once in a section.
  bool repeatable;
  // Applies the value to the record: empty, or the text of the refusal.
  std::string (*apply)(Record& record, const BatchKeywordValue& value);
};

template <class Record>
const BatchKeyword<Record>* findBatchKeyword(const std::vector<BatchKeyword<Record>>& table,
                                             const std::string& keyword) {
  for (const BatchKeyword<Record>& row : table)
    if (keyword == row.keyword) return &row;
  return nullptr;
}

// Reads the value for its kind into value: false when a number does not read whole, or an
// integer does not fit an int.
bool readBatchValue(BatchValue kind, const std::string& text, BatchKeywordValue& value);
// A number read that its kind refuses: a fraction for an integer, 0 or less for a count,
// anything but 0 and 1 for a switch. The refusal's text, or empty.
std::string refusedForKind(BatchValue kind, const std::string& keyword, const std::string& text,
                           double number);

}  // namespace ondal
