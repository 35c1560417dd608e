#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/grids/GridFormat.h"
#include "kernel/grids/GridReal.h"
#include "kernel/grids/GridText.h"
#include "support/GridTestSupport.h"
#include "support/TestSupport.h"

using gridtest::valueAt;
using testing_support::ScratchFolder;
using testing_support::writeFile;

namespace {

// Buffers small enough to cut every number of the tables, and the readers' own.
constexpr std::size_t kChunks[] = {1, 2, 3, 5, 8, 16, std::size_t(1) << 20};

// What a text stream extracts: reals one after the other until its first failure.
std::vector<double> streamReals(const std::string& text) {
  std::istringstream s(text);
  std::vector<double> out;
  double v = 0.0;
  while (s >> v) out.push_back(v);
  return out;
}

// Bit for bit: -0 differs from 0.
bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string describe(const std::vector<double>& values) {
  std::ostringstream s;
  s.precision(17);
  for (double v : values) s << v << ' ';
  return s.str();
}

// The texts where a stream's extraction and a word-by-word reading part ways, and the
// conversion's own edges.
const char* const kStreamTexts[] = {
    "1.5.3",
    "1-2",
    "2x\n3",
    "0x1p3",
    "1e5 1E-2x",
    "1e",
    "1e+ 2",
    "1e5e3",
    "1..2",
    "1.e3 .5 -.5 +.5",
    "+5 +-5",
    "-+5",
    "- 5",
    ". 5",
    "1e400 2",
    "-1e400",
    "1e-400 4.9e-324 2.4703282292062328e-324",
    "2.2250738585072011e-308 1.7976931348623157e308",
    "inf",
    "nan 1",
    "-0 00012.50 0.1 0.30000000000000004",
    "123456789012345678901234567890.5e-10",
    "12 34\t56\r\n7\v8\f9  \n\n",
    "3\x01 4",
    "1 2\xff",
};

}  // namespace

// Every text read through the line reader, whatever buffer cuts its numbers, gives what a
// text stream gives: by one value and by runs.
TEST(GridText, RealsReadAsATextStreamExtractsThem) {
  const ScratchFolder scratch;
  const std::string file = scratch.file("stream.txt");
  std::vector<std::string> texts(std::begin(kStreamTexts), std::end(kStreamTexts));
  // A NUL ends the numbers as any other character that is none.
  texts.push_back(std::string("1 2\0 3", 6));
  texts.push_back(std::string("\0 1", 3));
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    writeFile(file, text);
    const std::vector<double> expected = streamReals(text);
    for (std::size_t chunk : kChunks) {
      SCOPED_TRACE(chunk);
      std::vector<double> one;
      {
        ondal::LineReader in(file, chunk);
        double v = 0.0;
        while (in.nextReal(v, "NA") == 1) one.push_back(v);
      }
      std::vector<double> runs;
      {
        ondal::LineReader in(file, chunk);
        ondal::RealStream stream(in, "NA");
        double v = 0.0;
        while (stream.next(v) == 1) runs.push_back(v);
      }
      ASSERT_EQ(one.size(), expected.size()) << describe(one) << "| " << describe(expected);
      ASSERT_EQ(runs.size(), expected.size()) << describe(runs);
      for (std::size_t n = 0; n < expected.size(); ++n) {
        EXPECT_TRUE(sameBits(one[n], expected[n])) << n << ": " << describe(one);
        EXPECT_TRUE(sameBits(runs[n], expected[n])) << n << ": " << describe(runs);
      }
    }
  }
}

// Plain decimals of every length around the 19 digits and the 2^53 that a 64-bit mantissa
// converts exactly by itself, signs, points and leading zeros included: each reads as a
// stream reads it, bit for bit.
TEST(GridText, DecimalsOfEveryLengthReadExactly) {
  std::mt19937_64 random(20261222);
  std::string text;
  for (int n = 0; n < 20000; ++n) {
    const int length = 1 + n % 24;
    std::string digits;
    for (int d = 0; d < length; ++d) digits += static_cast<char>('0' + random() % 10);
    // Now and then the largest mantissas of 16 digits: 2^53 = 9007199254740992 and beside it.
    if (n % 97 == 0) digits = std::to_string((std::uint64_t(1) << 53) - 1 + random() % 3);
    const std::size_t point = static_cast<std::size_t>(random() % (digits.size() + 2));
    if (point <= digits.size()) digits.insert(point, ".");
    if (digits == ".") digits = "0";
    text += n % 3 == 0 ? "-" : n % 7 == 0 ? "+" : "";
    text += digits;
    text += n % 5 == 0 ? " " : "\n";
  }
  const std::vector<double> expected = streamReals(text);
  ASSERT_EQ(expected.size(), 20000u);
  std::vector<double> values(expected.size() + 1);
  const ondal::RealRun run = ondal::scanReals(text.data(), text.data() + text.size(), false, "NA",
                                              values.data(), values.size());
  ASSERT_EQ(run.count, expected.size());
  EXPECT_EQ(run.stop, ondal::RealScan::Cut);
  for (std::size_t n = 0; n < expected.size(); ++n)
    ASSERT_TRUE(sameBits(values[n], expected[n]))
        << n << ": " << describe({values[n], expected[n]});
}

// The undefined text is a word of its own at a number's place; the end of a read tells a
// text that is no number from the end of the file.
TEST(GridText, UndefinedWordsAndTheEndOfTheStream) {
  const ScratchFolder scratch;
  const std::string file = scratch.file("undefined.txt");
  struct Case {
    const char* text;
    std::vector<double> values;
    int last;  // the answer that ends the read
  };
  const double u = QX_UNDEF_REAL;
  const Case cases[] = {
      {"1 NA 2\nNA", {1, u, 2, u}, 0},
      {"NA\tNA\r\n", {u, u}, 0},
      {"1 NAN", {1}, -1},
      {"NA1 2", {}, -1},
      {"1 N", {1}, -1},
      {"-999 -999.0 -9990", {u, -999, -9990}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    writeFile(file, c.text);
    const char* undefined = std::strchr(c.text, '9') ? "-999" : "NA";
    for (std::size_t chunk : kChunks) {
      SCOPED_TRACE(chunk);
      ondal::LineReader in(file, chunk);
      std::vector<double> got;
      double v = 0.0;
      int answer = 0;
      while ((answer = in.nextReal(v, undefined)) == 1) got.push_back(v);
      EXPECT_EQ(got, c.values);
      EXPECT_EQ(answer, c.last);
    }
  }
}

// One node per line: the first word of each raw line, as a stream reads the number it begins
// with; the line is then passed, and the line number names the line of a wrong value.
TEST(GridText, OneValuePerLineTakesTheFirstWordWhole) {
  const ScratchFolder scratch;
  const std::string file = scratch.file("lines.txt");
  const std::string text =
      "1.5 9\n"
      "  2\n"
      "0\r\n"
      "NA 5\n"
      "\t-7 NA\n"
      "1e5";
  writeFile(file, text);
  const std::vector<double> expected = {1.5, 2, 0, QX_UNDEF_REAL, -7, 1e5};
  for (std::size_t chunk : kChunks) {
    SCOPED_TRACE(chunk);
    ondal::LineReader in(file, chunk);
    double v = 0.0;
    for (std::size_t n = 0; n < expected.size(); ++n) {
      ASSERT_EQ(in.nextLineReal(v, "NA"), 1) << n;
      EXPECT_EQ(v, expected[n]) << n;
      EXPECT_EQ(in.lineNumber(), static_cast<std::int64_t>(n) + 1);
    }
    EXPECT_EQ(in.nextLineReal(v, "NA"), 0);
  }
  struct Bad {
    const char* text;
    std::int64_t line;  // of the wrong value
  };
  const Bad bad[] = {{"1\n\n2\n", 2},
                     {"1\n  \n", 2},
                     {"1\n2\n   ", 3},
                     {"1\nNAN\n", 2},
                     {"1\nx\n", 2},
                     {"1\n1e\n", 2},
                     // A value is its whole first word, not the number it begins with.
                     {"1\n1.5.3 9\n", 2},
                     {"1\n  2x\n", 2},
                     {"1\n0x1p3\r\n", 2},
                     {"1\n2e-08abc\n", 2},
                     {"1\n1e5e3", 2}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    writeFile(file, b.text);
    for (std::size_t chunk : kChunks) {
      ondal::LineReader in(file, chunk);
      double v = 0.0;
      int answer = 0;
      while ((answer = in.nextLineReal(v, "NA")) == 1) {
      }
      EXPECT_EQ(answer, -1) << chunk;
      EXPECT_EQ(in.lineNumber(), b.line) << chunk;
    }
  }
}

// The keyword scan of the detection: highest rank first, on data lines only, whatever the
// buffer cuts; it stops at a line of the first keyword.
TEST(GridText, OneScanFindsTheHighestKeyword) {
  const ScratchFolder scratch;
  const std::string file = scratch.file("keywords.txt");
  const std::string_view keywords[] = {"FSASCI", "TGX_DIM", "SPECGRID"};
  struct Case {
    std::string text;
    int found;
  };
  const std::string numbers(300, '7');
  const Case cases[] = {
      {"TGX_DIM 2\n1\n2\nFSASCI 0 1\n", 0},
      {"SPECGRID\n" + numbers + "\n  \tTGX_DIM 3\n", 1},
      {"1 2\n# FSASCI\nx TGX_DIM\nSPECGRI\n\r SPECGRID\r\n", 2},
      {"1 FSASCI\nFSASC\n" + numbers + " TGX_DIM", -1},
      {numbers + "\nTGX_DIMS\nFSASCI", 0},  // a longer word begins with the keyword
      {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    writeFile(file, c.text);
    for (std::size_t chunk : kChunks) {
      ondal::LineReader in(file, chunk);
      EXPECT_EQ(in.findFirstKeyword(keywords, 3), c.found) << chunk;
      // Back at the start afterwards, and the single-keyword scan agrees.
      std::string_view line;
      ASSERT_EQ(in.findKeyword("TGX_DIM", line),
                c.text.find("TGX_DIM") != std::string::npos && c.found != -1 && c.found != 2)
          << chunk;
    }
  }
  // The line number of a keyword found, for the messages that name lines.
  writeFile(file, "a\n\n" + numbers + "\n  TGX_VALUES \n1\n");
  for (std::size_t chunk : kChunks) {
    ondal::LineReader in(file, chunk);
    std::string_view line;
    ASSERT_TRUE(in.findKeyword("TGX_VALUES", line));
    EXPECT_EQ(line, "TGX_VALUES");
    EXPECT_EQ(in.lineNumber(), 4) << chunk;
  }
}

namespace {

// What a reading of reals leaves: the values, the last answer, the lines passed and what a
// read from there gives.
struct RealsRead {
  std::vector<double> values;
  int answer = 1;
  std::int64_t lines = 0;
  int nextAnswer = 0;
  double next = 0.0;
};

RealsRead readReals(const std::string& file, std::size_t chunk, std::size_t capacity,
                    unsigned threads, std::size_t pieceBytes) {
  ondal::LineReader in(file, chunk);
  RealsRead r;
  r.values.assign(capacity, -1.0);
  std::size_t at = 0;
  while (r.answer == 1 && at < capacity) {
    std::size_t got = 0;
    r.answer = threads == 0 ? in.nextReals(r.values.data() + at,
                                           std::min<std::size_t>(4096, capacity - at), "NA", got)
                            : in.nextRealsInParallel(r.values.data() + at, capacity - at, "NA", got,
                                                     threads, pieceBytes);
    at += got;
  }
  r.values.resize(at);
  r.lines = in.lineNumber();
  r.nextAnswer = in.nextReal(r.next, "NA");
  return r;
}

}  // namespace

// Blocks shared out among threads give what one scan gives, wherever the pieces, the buffer
// and the capacity end: values, answer, lines passed and the place the next read starts.
TEST(GridText, RealsConvertedByThreadsAsByOneScan) {
  const ScratchFolder scratch;
  const std::string file = scratch.file("shared.txt");
  std::minstd_rand rng(77);
  std::string body;
  for (int line = 0; line < 1500; ++line) {
    const auto kind = rng() % 10;
    if (kind == 0) {
      body += "\r\n";  // a blank line
      continue;
    }
    const auto words = 1 + rng() % 3;
    for (decltype(rng()) w = 0; w < words; ++w) {
      if (w > 0) body += rng() % 2 ? " " : "\t ";
      if (kind == 1 && w == 0)
        body += "NA";
      else
        body += std::to_string(static_cast<int>(rng() % 200000) - 100000) + "." +
                std::to_string(rng() % 1000);
    }
    body += kind == 2 ? "\r\n" : "\n";
  }
  const std::string half = body.substr(0, body.find('\n', body.size() / 2) + 1);
  const std::string texts[] = {
      body,
      body + "  7",                // no line end after the last value
      body + "\n\n \n",            // blank lines after it
      half + "12 34x 5\n" + body,  // a word that ends a number: the scan stops in it
      half + "-1-2 NAN\n" + body,  // numbers without a blank between, a longer word
      "\n\n" + half,
  };
  const std::size_t chunks[] = {16, std::size_t(1) << 20};
  const std::size_t pieces[] = {7, 64, 900};
  for (const std::string& text : texts) {
    writeFile(file, text);
    const std::size_t all = readReals(file, 1 << 20, text.size(), 0, 0).values.size();
    for (std::size_t capacity :
         {std::size_t{1}, std::size_t{777}, all / 2, all - 3, all, all + 1, text.size()}) {
      const RealsRead expected = readReals(file, 1 << 20, capacity, 0, 0);
      for (std::size_t chunk : chunks)
        for (std::size_t piece : pieces)
          for (unsigned threads : {3u, 4u}) {
            SCOPED_TRACE(testing::Message()
                         << "text " << (&text - texts) << ", capacity " << capacity << ", chunk "
                         << chunk << ", piece " << piece << ", threads " << threads);
            const RealsRead got = readReals(file, chunk, capacity, threads, piece);
            ASSERT_EQ(got.values.size(), expected.values.size());
            for (std::size_t n = 0; n < got.values.size(); ++n)
              ASSERT_TRUE(sameBits(got.values[n], expected.values[n])) << n;
            EXPECT_EQ(got.answer, expected.answer);
            EXPECT_EQ(got.lines, expected.lines);
            EXPECT_EQ(got.nextAnswer, expected.nextAnswer);
            if (expected.nextAnswer == 1) {
              EXPECT_TRUE(sameBits(got.next, expected.next));
            }
          }
    }
  }
}
