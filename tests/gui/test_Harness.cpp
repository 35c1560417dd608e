// The window-test harness catches what it must: unexpected, missing and mismatched
// dialogs, toolkit assertions and error messages; and answers dialogs as scripted.
#include <gtest/gtest-spi.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <fstream>

#include "GuiHarness.h"
#include "support/TestSupport.h"

namespace {

using ondal::test::answerWith;
using ondal::test::answerWithFile;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::GuiTest;

using HarnessTest = GuiTest;

TEST_F(HarnessTest, AScriptedBoxGetsItsAnswerWithoutBeingShown) {
  dialogs().expect(
      {DialogKind::Message, "Confirm", "Do you really want to reset ?", answerWith(wxID_NO)});
  EXPECT_EQ(wxMessageBox("The current simulation will not be saved in the current project.\n"
                         "Do you really want to reset ?",
                         "Confirm", wxYES_NO | wxICON_WARNING),
            wxNO);
  EXPECT_EQ(dialogs().results(), std::vector<int>{wxID_NO});
}

TEST_F(HarnessTest, AFileDialogGetsItsPath) {
  // A folder of its own: the chooser of a folder that other programs fill and empty reads
  // it again and again on a loaded machine.
  testing_support::ScratchFolder scratch;
  const std::string path = scratch.file("colours.txt");
  dialogs().expect({DialogKind::File, "Save Facies Colormap", "", answerWithFile(path)});
  wxFileDialog dialog(nullptr, "Save Facies Colormap", "", "", "*", wxFD_SAVE);
  ASSERT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(dialog.GetPath().ToStdString(), path);
}

// A chooser reads its folder in the background and may then select a file of its own over
// the path set on it: each open dialog of one folder reports the file it was told, also
// when that file is not the folder's first.
TEST_F(HarnessTest, AnOpenFileDialogReportsThePathItWasGivenNotOneOfItsOwn) {
  testing_support::ScratchFolder scratch;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) std::ofstream(scratch.file(name)) << name;
  for (const char* name : {"b.txt", "c.txt", "b.txt", "a.txt"}) {
    dialogs().expect({DialogKind::File, "Loading Surface", "", answerWithFile(scratch.file(name))});
    wxFileDialog dialog(nullptr, "Loading Surface", "", "", "*", wxFD_OPEN | wxFD_CHANGE_DIR);
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.GetPath().ToStdString(), scratch.file(name));
  }
}

TEST_F(HarnessTest, UnexpectedMissingAndMismatchedDialogsFail) {
  EXPECT_NONFATAL_FAILURE(
      EXPECT_EQ(wxMessageBox("Histogram can't be computed!", "Error!", wxOK | wxICON_ERROR),
                wxCANCEL),
      "unexpected message box \"Error!\"");

  dialogs().expect({DialogKind::Message, "Warning!", "", answerWith(wxID_OK)});
  EXPECT_NONFATAL_FAILURE(dialogs().verify(), "expected message box \"Warning!\" was never shown");

  dialogs().reset();
  dialogs().expect({DialogKind::Message, "Error!", "Cannot export emap", answerWith(wxID_OK)});
  EXPECT_NONFATAL_FAILURE(wxMessageBox("Cannot export topography", "Error!"),
                          "lacks \"Cannot export emap\"");
}

TEST_F(HarnessTest, ToolkitAssertionsAndErrorsAreFailures) {
  EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("window must be shown"), "window must be shown");
  EXPECT_NONFATAL_FAILURE(wxLogError("Cannot open file"), "toolkit message: Cannot open file");
  wxLogInfo("an informational message is no failure");
}

}  // namespace
