#pragma once

#include <cstddef>
#include <string_view>
#include <variant>

#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "interface/iParameters.h"

// The plain keyword fields of a desktop parameter group, listed once: each row names the
// member, its keyword and, where the journal writes it, the journal's label. The defaults,
// the kernel's parameters and the journal all walk the same rows, so a field added to a
// group cannot be forgotten by one of them. Fields with logic of their own (distributions,
// files, words, values derived from others) are not rows.
namespace ondal {

template <class Group>
struct KeywordField {
  std::variant<bool Group::*, int Group::*, double Group::*> member;
  std::string_view keyword;
  const char* label = nullptr;  // null: the journal writes the field by hand, or not at all
};

namespace detail {
inline void takeDefault(const iParameters& p, std::string_view key, bool& v) {
  v = p.getDefaultBool(key);
}
inline void takeDefault(const iParameters& p, std::string_view key, int& v) {
  v = p.getDefaultInt(key);
}
inline void takeDefault(const iParameters& p, std::string_view key, double& v) {
  v = p.getDefaultReal(key);
}
inline void take(const iParameters& p, std::string_view key, bool& v) {
  v = p.getBool(key);
}
inline void take(const iParameters& p, std::string_view key, int& v) {
  v = p.getInt(key);
}
inline void take(const iParameters& p, std::string_view key, double& v) {
  v = p.getReal(key);
}
inline void give(iParameters& p, std::string_view key, bool v) {
  p.setBool(key, v);
}
inline void give(iParameters& p, std::string_view key, int v) {
  p.setInt(key, v);
}
inline void give(iParameters& p, std::string_view key, double v) {
  p.setReal(key, v);
}
inline void write(JournalWriter& j, const char* label, bool v) {
  j.writeBool(label, v);
}
inline void write(JournalWriter& j, const char* label, int v) {
  j.writeInt(label, v);
}
inline void write(JournalWriter& j, const char* label, double v) {
  j.writeReal(label, v);
}
inline bool read(InputJournalFile& j, bool& v) {
  return j.readBool(v);
}
inline bool read(InputJournalFile& j, int& v) {
  return j.readInt(v);
}
inline bool read(InputJournalFile& j, double& v) {
  return j.readReal(v);
}
}  // namespace detail

template <class Group, std::size_t N>
void takeDefaults(Group& group, const KeywordField<Group> (&table)[N], const iParameters& p) {
  for (const KeywordField<Group>& row : table)
    std::visit([&](auto member) { detail::takeDefault(p, row.keyword, group.*member); },
               row.member);
}

template <class Group, std::size_t N>
void giveFields(const Group& group, const KeywordField<Group> (&table)[N], iParameters& p) {
  for (const KeywordField<Group>& row : table)
    std::visit([&](auto member) { detail::give(p, row.keyword, group.*member); }, row.member);
}

template <class Group, std::size_t N>
void takeFields(Group& group, const KeywordField<Group> (&table)[N], const iParameters& p) {
  for (const KeywordField<Group>& row : table)
    std::visit([&](auto member) { detail::take(p, row.keyword, group.*member); }, row.member);
}

// Rows [first, last) in the journal's order, each under its label.
template <class Group, std::size_t N>
void writeFields(const Group& group, const KeywordField<Group> (&table)[N], JournalWriter& j,
                 std::size_t first = 0, std::size_t last = N) {
  for (std::size_t i = first; i < last && i < N; ++i)
    std::visit([&](auto member) { detail::write(j, table[i].label, group.*member); },
               table[i].member);
}

// Rows [first, last) read in order; true at the first that fails (later rows are left).
template <class Group, std::size_t N>
bool readFields(Group& group, const KeywordField<Group> (&table)[N], InputJournalFile& j,
                std::size_t first = 0, std::size_t last = N) {
  for (std::size_t i = first; i < last && i < N; ++i)
    if (std::visit([&](auto member) { return detail::read(j, group.*member); }, table[i].member))
      return true;
  return false;
}

}  // namespace ondal
