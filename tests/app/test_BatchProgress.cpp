/*
 * Checks the text of a batch's progress line and the way it is written, both on a terminal and on
 * a plain stream. Positions are built by hand and the elapsed seconds are passed as arguments, so
 * no test waits on a clock. The two ProgressLine tests send a series of reports into a temporary
 * file through Capture, then compare every byte written with the expected output.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "BatchProgress.h"

namespace {

// The bytes a progress line wrote into a temporary stream.
class Capture {
 public:
  Capture() : _file(std::tmpfile()) {}
  ~Capture() {
    // std::tmpfile answers null when it fails, and std::fclose must not be given null.
    if (_file != nullptr) std::fclose(_file);
  }
  // A copy would close the same stream a second time.
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::FILE* file() { return _file; }
  std::string text() {
    // C requires a flush or a reposition between writing a stream and reading it. The writes leave
    // the position at the end, so the rewind is what makes the read start from the first byte.
    std::fflush(_file);
    std::rewind(_file);
    std::string all;
    char buffer[256];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, _file)) > 0) all.append(buffer, n);
    return all;
  }

 private:
  std::FILE* _file;
};

ondal::BatchPosition at(int sequence, long long start, long long target, long long iteration) {
  ondal::BatchPosition p;
  p.sequence = sequence;
  p.start = start;
  p.target = target;
  p.iteration = iteration;
  return p;
}

}  // namespace

TEST(BatchProgress, Texts) {
  // Counts are relative to the start: 280 - 100 = 180 of 350 - 100 = 250, which is 72%. The 3.7
  // seconds are cut to 3, not rounded.
  EXPECT_EQ(ondal::progressText(at(1, 100, 350, 280), 3.7),
            "Sequence #1: iteration 180 of 250 (72%), 0:00:03 elapsed");
  EXPECT_EQ(ondal::progressText(at(0, 0, 60, 60), 3725.0),
            "Sequence #0: iteration 60 of 60 (100%), 1:02:05 elapsed");
  // Until the upper limit: the iteration alone.
  EXPECT_EQ(ondal::progressText(at(2, 500, INT_MAX, 512), 61.0),
            "Sequence #2: iteration 12, 0:01:01 elapsed");
  // A sequence of no iteration shows no share.
  EXPECT_EQ(ondal::progressText(at(0, 40, 40, 40), 0.0),
            "Sequence #0: iteration 0 of 0, 0:00:00 elapsed");
}

TEST(BatchProgress, TerminalRewritesInPlaceFourTimesASecondAtMost) {
  Capture capture;
  ondal::ProgressLine line(capture.file(), true);
  line.report(at(0, 0, 1000, 1), 0.0);        // shown at once
  line.report(at(0, 0, 1000, 2), 0.1);        // too soon
  // The wait counts from the last report shown, at 0.0. The one dropped at 0.1 does not restart
  // it.
  line.report(at(0, 0, 1000, 3), 0.3);        // shown
  line.report(at(0, 0, 1000, 3), 0.9);        // same iteration: another loop's report
  line.report(at(0, 0, 1000, 100), 1.0);      // shown
  line.report(at(1, 1000, 1005, 1001), 1.3);  // shorter: blanks cover the end of the last
  line.clear();
  line.clear();  // nothing left to clear
  const std::string last = "Sequence #1: iteration 1 of 5 (20%), 0:00:01 elapsed";
  const std::string longest = "Sequence #0: iteration 100 of 1000 (10%), 0:00:01 elapsed";
  // The fourth text is five characters shorter than the third, so five blanks follow it. The
  // clearing then needs only as many blanks as the fourth text has characters.
  EXPECT_EQ(capture.text(),
            "\rSequence #0: iteration 1 of 1000 (0%), 0:00:00 elapsed"
            "\rSequence #0: iteration 3 of 1000 (0%), 0:00:00 elapsed"
            "\r" +
                longest + "\r" + last + std::string(longest.size() - last.size(), ' ') + "\r" +
                std::string(last.size(), ' ') + "\r");
}

TEST(BatchProgress, PlainStreamGetsALineEveryTenSecondsAndNoCarriageReturn) {
  Capture capture;
  ondal::ProgressLine line(capture.file(), false);
  // Reports come 0.1 s apart. Unlike on a terminal the first is not shown at once: the first line
  // is iteration 100, at 10 s.
  for (int it = 1; it <= 250; ++it) line.report(at(0, 0, 250, it), it * 0.1);
  line.report(at(1, 250, 300, 251), 25.1);  // a new sequence, but too soon
  // 15.2 s after the line of 20 s, so it is written: 252 - 250 = 2 of 50.
  line.report(at(1, 250, 300, 252), 35.2);
  line.clear();
  EXPECT_EQ(capture.text(),
            "Sequence #0: iteration 100 of 250 (40%), 0:00:10 elapsed\n"
            "Sequence #0: iteration 200 of 250 (80%), 0:00:20 elapsed\n"
            "Sequence #1: iteration 2 of 50 (4%), 0:00:35 elapsed\n");
}
