#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/ParameterTable.h"

// Guards the compiled keyword names: a row added without its name, a name left behind by a
// removed row, or a row written with a literal instead of its name fails here.
TEST(ParametersTable, EachKeyNameIsARowAndEachRowAName) {
  const std::set<std::string> names(std::begin(ondal::key::kAll), std::end(ondal::key::kAll));
  EXPECT_EQ(names.size(), std::size(ondal::key::kAll)) << "a name is given twice";
  std::set<std::string> rows;
  for (const ondal::ParameterDefinition& d : ondal::parameterTable()) rows.insert(d.keyword);
  EXPECT_EQ(names, rows);
  // The table holds the names themselves, row by row in the order of the list.
  ASSERT_EQ(ondal::parameterTable().size(), std::size(ondal::key::kAll));
  std::size_t i = 0;
  for (const ondal::ParameterDefinition& d : ondal::parameterTable()) {
    EXPECT_EQ(static_cast<const void*>(d.keyword), static_cast<const void*>(ondal::key::kAll[i]))
        << d.keyword;
    ++i;
  }
}
