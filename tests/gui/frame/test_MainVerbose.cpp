// The desktop start-up with -v: the verbosity is 6 before the menus are built.
#include <wx/menu.h>

#include "GuiHarness.h"
#include "gui/frame/Main.h"
#include "gui/frame/MainFrame.h"
#include "interface/iTracer.h"

namespace {

const ondal::test::GuiAppRegistration kApp({&createApp, {"-s", "-v"}, true});

TEST(MainVerbose, VerboseModeListsEverythingAndOffersTheExtrapolatedTopography) {
  MainFrame* frame = ondal::mainFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getTracer()->getLevel(), QX_LEVEL_LISTING);
  wxMenu* exports = frame->GetMenuBar()->GetMenu(1);
  ASSERT_EQ(exports->GetMenuItemCount(), 10u);
  EXPECT_TRUE(exports->FindItemByPosition(8)->IsSeparator());
  EXPECT_EQ(exports->FindItemByPosition(9)->GetId(), ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY);
}

}  // namespace
