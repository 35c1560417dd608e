// The colour swatch line: bytes shown for the object's colour, the colour dialog on the main
// window's shared colour data, and apply.
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/stattext.h>

#include <memory>

#include "ColourTestSupport.h"
#include "GuiHarness.h"
#include "WidgetTestSupport.h"
#include "gui/frame/MainFrame.h"
#include "gui/pages/ObjectColorInput.h"
#include "interface/iSimulator.h"

namespace {

using colour_test::chooseColour;
using colour_test::kChooserTitle;
using ondal::test::childrenOf;
using ondal::test::DialogAnswer;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::GuiTest;

// Checks a line that shows a colour and lets the user change it. A click opens a dialog on the
// colour data held by the main window; an accepted colour goes straight into the caller's ColorRGB
// and onto the swatch, and apply() puts the colour of construction back. A dialog's answer has to
// be queued with dialogs().expect() before the click, since the click runs the whole dialog before
// it returns.
TEST(ColourBytes, ComponentsAreTruncatedAndHeldToAByte) {
  // 0.5 * 255 = 127.5 is cut to 127, and 0.999 * 255 = 254.745 to 254. Values outside 0 to 1 are
  // clamped, NaN gives 0, and 127 / 255 comes back as 127.
  const std::pair<double, int> bytes[] = {{0.0, 0},    {0.5, 127},        {1.0, 255},
                                          {1.5, 255},  {-0.2, 0},         {0.999, 254},
                                          {1e30, 255}, {std::nan(""), 0}, {127.0 / 255.0, 127}};
  for (const auto& [component, byte] : bytes)
    EXPECT_EQ(ObjectColorInput::toByte(component), byte) << component;
  const ColorRGB back = ObjectColorInput::fromColour(wxColour(127, 0, 255));
  EXPECT_EQ(back, ColorRGB(127 / 255.0, 0.0, 1.0));
}

class ObjectColorInputTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    _simulator = createSimulator();
    _frame = new MainFrame(_simulator.get(), "Ondal");
    _frame->Show();
    // The colour line reaches the shared colour data through the application's top window, so no
    // dialog would open without this.
    wxTheApp->SetTopWindow(_frame);
    _dialog = new wxDialog(_frame, wxID_ANY, "Facies Colors");
  }
  // The frame was built on a raw pointer to the simulator, so the simulator is released last. The
  // dialog is a child of the frame and goes with it.
  void TearDown() override {
    _frame->Destroy();
    GuiTest::TearDown();
    _simulator.reset();
  }
  // The event carries the button's own id, 0, and the button as its source, so it is dispatched
  // like a real click.
  static void change(ObjectColorInput& input) {
    wxCommandEvent click(wxEVT_BUTTON, 0);
    click.SetEventObject(input.getButton());
    input.getButton()->ProcessWindowEvent(click);
  }

  std::unique_ptr<iSimulator> _simulator;
  MainFrame* _frame = nullptr;
  wxDialog* _dialog = nullptr;
};

TEST_F(ObjectColorInputTest, TheSwatchShowsTheColourInBytesAndTheLineItsLabel) {
  ColorRGB sand(0.5, 1.5, -0.2);
  auto* input = new ObjectColorInput(_dialog, "Sand", sand);
  EXPECT_EQ(input->GetName(), "panel");
  EXPECT_EQ(input->getButton()->GetLabel(), "Change");
  EXPECT_EQ(input->getButton()->GetId(), 0);
  EXPECT_EQ(input->getButton()->GetName(), "button");
  const std::vector<wxStaticText*> labels = childrenOf<wxStaticText>(*input);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels.front()->GetLabel(), "Sand");
  EXPECT_EQ(labels.front()->GetName(), "staticText");
  EXPECT_EQ(input->getButton()->GetBackgroundColour(), wxColour(127, 255, 0));
}

TEST_F(ObjectColorInputTest, ChosenColoursGoIntoTheObjectAndApplyPutsBackTheFirst) {
  ColorRGB sand(0.5, 0.25, 1.0);
  auto* input = new ObjectColorInput(_dialog, "Sand", sand);
  // The lambda checks the data the dialog opens with: 0.25 * 255 = 63.75 is cut to 63. The answer
  // also sets custom colour 3.
  dialogs().expect({DialogKind::Other, kChooserTitle, "",
                    chooseColour(wxColour(127, 10, 200), 3, wxColour(1, 2, 3), wxID_OK,
                                 [](const wxColourData& data) {
                                   EXPECT_EQ(data.GetColour(), wxColour(127, 63, 255));
                                 })});
  change(*input);
  EXPECT_EQ(sand, ColorRGB(127 / 255.0, 10 / 255.0, 200 / 255.0));
  EXPECT_EQ(input->getButton()->GetBackgroundColour(), wxColour(127, 10, 200));

  // The next dialog, on another line, offers the custom colour of the first.
  ColorRGB shale(0.0, 0.0, 0.0);
  auto* other = new ObjectColorInput(_dialog, "Shale", shale);
  dialogs().expect(
      {DialogKind::Other, kChooserTitle, "",
       chooseColour(wxColour(9, 9, 9), 4, wxColour(4, 5, 6), wxID_OK, [](const wxColourData& data) {
         EXPECT_EQ(data.GetColour(), wxColour(0, 0, 0));
         EXPECT_EQ(data.GetCustomColour(3), wxColour(1, 2, 3));
       })});
  change(*other);
  // Both custom colours are present, so the second dialog added to the shared data and did not
  // replace it.
  EXPECT_EQ(_frame->getColourData().GetCustomColour(3), wxColour(1, 2, 3));
  EXPECT_EQ(_frame->getColourData().GetCustomColour(4), wxColour(4, 5, 6));

  // A second change of the first line, then apply: the colour of construction again.
  dialogs().expect({DialogKind::Other, kChooserTitle, "",
                    chooseColour(wxColour(0, 255, 0), 5, wxColour(7, 8, 9), wxID_OK,
                                 [](const wxColourData& data) {
                                   EXPECT_EQ(data.GetColour(), wxColour(127, 10, 200));
                                   EXPECT_EQ(data.GetCustomColour(4), wxColour(4, 5, 6));
                                 })});
  change(*input);
  EXPECT_EQ(sand, ColorRGB(0.0, 1.0, 0.0));
  // Two colours were chosen since construction; apply() goes back past both and leaves the other
  // line's object alone.
  input->apply();
  EXPECT_EQ(sand, ColorRGB(0.5, 0.25, 1.0));
  EXPECT_EQ(input->getButton()->GetBackgroundColour(), wxColour(127, 63, 255));
  EXPECT_EQ(shale, ColorRGB(9 / 255.0, 9 / 255.0, 9 / 255.0));
}

TEST_F(ObjectColorInputTest, CancelChangesNeitherTheObjectNorTheSwatch) {
  ColorRGB sand(0.5, 0.5, 0.5);
  auto* input = new ObjectColorInput(_dialog, "Sand", sand);
  // The answer carries a colour and a custom colour, so that Cancel has something to discard.
  dialogs().expect({DialogKind::Other, kChooserTitle, "",
                    chooseColour(wxColour(1, 1, 1), 0, wxColour(2, 2, 2), wxID_CANCEL, nullptr)});
  change(*input);
  EXPECT_EQ(sand, ColorRGB(0.5, 0.5, 0.5));
  EXPECT_EQ(input->getButton()->GetBackgroundColour(), wxColour(127, 127, 127));
  // The shared data keeps the colour it was opened on, and no custom colour of the dialog.
  EXPECT_EQ(_frame->getColourData().GetColour(), wxColour(127, 127, 127));
  EXPECT_NE(_frame->getColourData().GetCustomColour(0), wxColour(2, 2, 2));
}

TEST_F(ObjectColorInputTest, WithoutTheMainWindowAsTopWindowNothingOpens) {
  auto* other = new wxFrame(nullptr, wxID_ANY, "other");
  // The line's parent still belongs to the main window; the top window alone decides here that
  // nothing opens.
  wxTheApp->SetTopWindow(other);
  ColorRGB sand(0.5, 0.5, 0.5);
  auto* input = new ObjectColorInput(_dialog, "Sand", sand);
  change(*input);  // an unexpected dialog would fail the test
  EXPECT_EQ(sand, ColorRGB(0.5, 0.5, 0.5));
  // Put back so that teardown runs with the same top window as in the other tests.
  wxTheApp->SetTopWindow(_frame);
}

}  // namespace
