/*
 * Checks how the parent console is attached and freed, and how the receiver of tracer messages
 * prints them, throws on a fatal one and remembers the cause of an error. Two fake platform
 * functions stand in for the real ones, counting their calls and giving a chosen answer. The
 * ConsoleTest fixture installs them before each of its tests and puts the default platform back
 * afterwards. The attachment and the last cause persist from call to call, so the order of calls
 * within a test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "Console.h"
#include "interface/iTracer.h"
#include "kernel/foundations/CaughtException.h"

namespace {

// The fakes take no arguments, so the tests set their answer and read their counts through these
// globals.
int gAttachCalls = 0;
int gReleaseCalls = 0;
bool gAttachAnswer = false;

bool fakeAttach() {
  ++gAttachCalls;
  return gAttachAnswer;
}
void fakeRelease() {
  ++gReleaseCalls;
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gAttachCalls = 0;
    gReleaseCalls = 0;
    ondal::setConsolePlatform({fakeAttach, fakeRelease});
    // The cause outlives a test, so one left by an earlier test would show up in the next.
    ondal::clearLastErrorCause();
  }
  void TearDown() override { ondal::setConsolePlatform(ondal::defaultConsolePlatform()); }
};

}  // namespace

TEST_F(ConsoleTest, SecondAttachAfterSuccessDoesNothingAfterFailureTriesAgain) {
  gAttachAnswer = false;
  ondal::attachParentConsole();
  ondal::attachParentConsole();
  // The failed first attempt leaves nothing attached, so the second asks the platform again.
  EXPECT_EQ(gAttachCalls, 2);
  EXPECT_FALSE(ondal::isParentConsoleAttached());
  ondal::freeParentConsole();
  EXPECT_EQ(gReleaseCalls, 0);  // nothing was attached, nothing is freed

  gAttachAnswer = true;
  ondal::attachParentConsole();
  ondal::attachParentConsole();
  // The count goes on from 2: the first attach succeeds and makes it 3, the second finds the
  // console attached and asks nothing.
  EXPECT_EQ(gAttachCalls, 3);
  EXPECT_TRUE(ondal::isParentConsoleAttached());
  ondal::freeParentConsole();
  ondal::freeParentConsole();
  EXPECT_EQ(gReleaseCalls, 1);
}

TEST(Console, LinuxLayerAttachesNothing) {
  // This test does not use the fixture, so it selects the real platform layer itself.
  ondal::setConsolePlatform(ondal::defaultConsolePlatform());
  ondal::attachParentConsole();
  EXPECT_FALSE(ondal::isParentConsoleAttached());
  ondal::freeParentConsole();
}

TEST_F(ConsoleTest, ReceiverWritesUnchangedAndThrowsOnFatal) {
  testing::internal::CaptureStdout();
  ondal::onTracerMessage("    Info      : kept as it is", QX_LEVEL_INFO);
  ondal::onTracerMessage("\n", QX_LEVEL_LISTING);
  // Stays 0 if nothing is thrown, which the check against -1 then reports.
  int thrown = 0;
  try {
    ondal::onTracerMessage("### FATAL ### : stop\n", QX_LEVEL_FATAL);
  } catch (const ondal::FatalMessage& fatal) {
    thrown = fatal.code;
  }
  // The fatal text is in the output, so it is printed before the exception leaves the receiver.
  // The receiver adds no line end: the one after the first message came as a message of its own.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "    Info      : kept as it is\n### FATAL ### : stop\n");
  EXPECT_EQ(thrown, -1);
}

TEST_F(ConsoleTest, KeepsTheLastErrorThatNamesACause) {
  testing::internal::CaptureStdout();
  const std::string prefix = tracePrefix(QX_LEVEL_ERROR);
  ondal::onTracerMessage((prefix + "Wrong TGX_DZ value (must be > 0.)\n").c_str(), QX_LEVEL_ERROR);
  // The cause is kept without the level prefix and without the final line end.
  EXPECT_EQ(ondal::lastErrorCause(), "Wrong TGX_DZ value (must be > 0.)");
  // A later cause replaces it; its line breaks become blanks.
  ondal::onTracerMessage(
      (prefix + "Cannot read topography from input file: t.tgx:\nshort\n").c_str(), QX_LEVEL_ERROR);
  // Neither the closing lines nor the messages of other levels count.
  for (const char* closing : {"Problem with simulator action: launch\n",
                              "Error loading batch file!\n", "Error launching batch!\n"})
    ondal::onTracerMessage((prefix + closing).c_str(), QX_LEVEL_ERROR);
  // This detail does follow a closing line, but a cause is already known and stays.
  ondal::onTracerMessage("              : Simulator::run : detail\n", QX_LEVEL_LISTING);
  ondal::onTracerMessage("#  WARNING  # : a warning\n", QX_LEVEL_WARNING);
  EXPECT_EQ(ondal::lastErrorCause(), "Cannot read topography from input file: t.tgx: short");
  // A numbered message keeps its text after the prefix.
  ondal::onTracerMessage(("[3] " + prefix + "Missing [GLOBAL] section\n").c_str(), QX_LEVEL_ERROR);
  EXPECT_EQ(ondal::lastErrorCause(), "Missing [GLOBAL] section");
  // Without any cause, the detail of a closing line gives it; a detail after another line
  // does not.
  ondal::clearLastErrorCause();
  ondal::onTracerMessage((prefix + "Problem with simulator action: launch\n").c_str(),
                         QX_LEVEL_ERROR);
  ondal::onTracerMessage("              : Memory problem during simulator creation\n",
                         QX_LEVEL_LISTING);
  EXPECT_EQ(ondal::lastErrorCause(), "Memory problem during simulator creation");
  ondal::clearLastErrorCause();
  ondal::onTracerMessage((prefix + "Problem with simulator action: launch\n").c_str(),
                         QX_LEVEL_ERROR);
  // A message between the closing line and the detail breaks the link, so the detail below is not
  // taken as a cause.
  ondal::onTracerMessage("    Info      : End\n", QX_LEVEL_INFO);
  ondal::onTracerMessage("              : not a detail\n", QX_LEVEL_LISTING);
  EXPECT_EQ(ondal::lastErrorCause(), "");
  // Ends the capture and drops its text. GoogleTest allows one capture of standard output at a
  // time, so one left open would stop the next test that starts its own.
  testing::internal::GetCapturedStdout();
}
