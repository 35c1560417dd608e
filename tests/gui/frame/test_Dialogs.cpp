// The Help menu's dialogs and the picture panel, with no doc folder beside the test.
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiHarness.h"
#include "gui/frame/ImagePanel.h"
#include "gui/frame/MainFrame.h"
#include "gui/project/Paths.h"
#include "interface/iSimulator.h"

namespace {

using ondal::test::answerWithKey;
using ondal::test::childrenOf;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::GuiTest;

// Gives a test its own simulator and main window. A menu command is fired with choose() while the
// answers to the dialogs it opens are already queued in dialogs().
class DialogsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The pictures would be read from here: the test's folder has no doc beside it.
    ASSERT_FALSE(wxFileName::DirExists(ondal::besideExecutable("/../doc")));
    _simulator = createSimulator();
    _frame = new MainFrame(_simulator.get(), "Ondal");
    _frame->Show();
    wxTheApp->SetTopWindow(_frame);
  }
  void TearDown() override {
    // wxWidgets deletes a destroyed top-level window later, not inside Destroy, and the frame was
    // built on a bare pointer to the simulator. So the simulator is released last.
    _frame->Destroy();
    GuiTest::TearDown();
    _simulator.reset();
  }
  void choose(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    // The handler runs inside this call, which returns only once the modal dialog has ended. The
    // expected answer must therefore be queued before choose() is called.
    _frame->ProcessWindowEvent(command);
  }

  std::unique_ptr<iSimulator> _simulator;
  MainFrame* _frame = nullptr;
};

void expectEmptyPictures(wxDialog& dialog, std::size_t count) {
  const std::vector<ImagePanel*> pictures = childrenOf<ImagePanel>(dialog);
  // A failed ASSERT leaves only this helper; the calling lambda goes on with its own checks.
  ASSERT_EQ(pictures.size(), count);
  for (ImagePanel* picture : pictures) EXPECT_EQ(picture->GetSize(), wxSize(100, 100));
}

TEST_F(DialogsTest, AboutShowsEmptyPicturesTheVersionAndClosesOnReturn) {
  dialogs().expect(
      {DialogKind::Other, "About this software", "",
       answerWithKey(WXK_RETURN, wxID_CANCEL, [](wxDialog& dialog) {
         EXPECT_FALSE(dialog.HasFlag(wxCLOSE_BOX)) << "no close box";
         expectEmptyPictures(dialog, 3);
         // The labels are joined so that the test need not know which control holds the version.
         // The searched texts contain no bar, so a match cannot run across two labels.
         std::string texts;
         for (wxStaticText* text : childrenOf<wxStaticText>(dialog))
           texts += text->GetLabel().ToStdString() + "|";
         EXPECT_NE(texts.find("Ondal 8.601\nReleased on 2026-04-10\n"), std::string::npos) << texts;
         EXPECT_NE(texts.find("VELDOR HALMO - KVT - OSTRAVE\n"), std::string::npos) << texts;
       })});
  choose(ID_ABOUT);
  ASSERT_EQ(dialogs().results(), std::vector<int>{wxID_OK});
}

TEST_F(DialogsTest, TheCitationIsReadOnlyAndBeginsWithTheRegisteredName) {
  dialogs().expect({DialogKind::Other, "How to Cite ONDAL?", "",
                    answerWithKey(WXK_RETURN, wxID_CANCEL, [](wxDialog& dialog) {
                      EXPECT_FALSE(dialog.HasFlag(wxCLOSE_BOX));
                      expectEmptyPictures(dialog, 1);
                      const std::vector<wxTextCtrl*> texts = childrenOf<wxTextCtrl>(dialog);
                      ASSERT_EQ(texts.size(), 1u);
                      EXPECT_FALSE(texts[0]->IsEditable());
                      EXPECT_EQ(texts[0]->GetNumberOfLines(), 4);
                      // The two escaped bytes are the registered sign in UTF-8, hence the
                      // comparison on utf8_str() and not on the locale's encoding.
                      EXPECT_EQ(std::string(texts[0]->GetLineText(0).utf8_str()), "ONDAL\xC2\xAE");
                      EXPECT_EQ(texts[0]->GetLineText(3).rfind("Free download from http", 0), 0u);
                    })});
  choose(ID_HOW_TO_CITE);
  ASSERT_EQ(dialogs().results(), std::vector<int>{wxID_OK});
}

TEST_F(DialogsTest, APictureThatCannotBeReadLeavesAnEmptyPanelAndNoMessage) {
  const std::string data = ONDAL_TEST_DATA_DIR "/gui/";
  const struct {
    std::string path;
    wxSize size;
  } cases[] = {
      {data + "picture_30x20.png", wxSize(30, 20)},
      {data + "missing.png", wxSize(100, 100)},
      {data + "not_a_picture.png", wxSize(100, 100)},
      {data, wxSize(100, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The parent window owns the panel, so it is created with a bare new and removed with Destroy.
    auto* panel = new ImagePanel(_frame, c.path, wxBITMAP_TYPE_PNG);
    EXPECT_EQ(panel->GetSize(), c.size);
    // The bitmap is checked as well as the panel: an unreadable file, or a folder given as the
    // path, still yields a 100 x 100 bitmap.
    EXPECT_EQ(panel->getBitmap().GetSize(), c.size);
    panel->Destroy();
  }
  // The toolkit's log would have failed the test had it reported anything.
  ondal::test::pump(50);
}

}  // namespace
