// Where the main window comes on the screen: the place and size it had when it was last
// closed, kept in the per-user settings, or at a first start a size that shows its pages
// whole as far as the screen allows. Either way the window lies within the screen's work
// area: a settings file from a larger screen never puts it out of reach.

#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/time.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "gui/frame/MainFrame.h"
#include "kernel/foundations/UserSettings.h"

namespace {

const char* const kProduct = "ondal";
const char* const kPlacementName = "MAIN_WINDOW";
// A window smaller than this was not left so by the user: it is not worth restoring.
constexpr int kSmallestRemembered = 100;

wxRect workArea(const wxWindow& window) {
  int index = wxDisplay::GetFromWindow(&window);
  if (index == wxNOT_FOUND) index = 0;
  return wxDisplay(static_cast<unsigned int>(index)).GetClientArea();
}

// The rectangle moved and, when larger, shrunk into the area.
wxRect within(wxRect rect, const wxRect& area) {
  rect.width = std::min(rect.width, area.width);
  rect.height = std::min(rect.height, area.height);
  rect.x = std::clamp(rect.x, area.x, area.GetRight() + 1 - rect.width);
  rect.y = std::clamp(rect.y, area.y, area.GetBottom() + 1 - rect.height);
  return rect;
}

bool readPlacement(wxRect& rect) {
  const std::string text = readRegistryString(kProduct, kPlacementName);
  int x = 0, y = 0, width = 0, height = 0;
  char rest = 0;
  if (std::sscanf(text.c_str(), "%d %d %d %d %c", &x, &y, &width, &height, &rest) != 4)
    return false;
  if (width < kSmallestRemembered || height < kSmallestRemembered) return false;
  rect = wxRect(x, y, width, height);
  return true;
}

}  // namespace

int MainFrame::tabStripWidth() const {
  // A tab is its title between the theme's paddings; the strip has a margin at each end. A
  // strip narrower than this scrolls and hides tabs behind its arrows.
  constexpr int kTabPadding = 2 * 20;
  constexpr int kStripMargin = 2 * 12;
  int width = kStripMargin;
  for (std::size_t i = 0; i < _notebook->GetPageCount(); ++i)
    width += _notebook->GetTextExtent(_notebook->GetPageText(i)).x + kTabPadding;
  return width;
}

wxSize MainFrame::pagesFittingSize() {
  // The largest page's content, with room for a vertical scroll bar, so that a page too tall
  // for the screen still shows its whole width.
  wxSize content(0, 0);
  for (std::size_t i = 0; i < _notebook->GetPageCount(); ++i) {
    wxWindow* page = _notebook->GetPage(i);
    if (page->GetSizer() == nullptr) continue;
    content.IncTo(page->GetSizer()->GetMinSize());
  }
  content.x += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
  const wxSize keptMinimum = _notebook->GetMinSize();
  wxSize notebook = _notebook->CalcSizeFromPage(content);
  // Every tab in sight: a user would not find the pages scrolled out of the strip.
  notebook.IncTo(wxSize(tabStripWidth(), 0));
  _notebook->SetMinSize(notebook);
  const wxSize wanted = _frameSizer->ComputeFittingWindowSize(this);
  _notebook->SetMinSize(keptMinimum);
  return wanted;
}

void MainFrame::placeOnScreen() {
  const wxRect area = workArea(*this);
  wxRect rect;
  const bool remembered = readPlacement(rect) && rect.Intersects(area);
  if (remembered) {
    rect = within(rect, area);
  } else {
    const wxSize wanted = pagesFittingSize();
    rect = within(wxRect(area.GetPosition(), wanted), area);
    rect = rect.CentreIn(area);
  }
  SetSize(rect);
  if (remembered && !IsShown() && !_placementPending) {
    // A window manager places a new window by a rule of its own, and the toolkit learns the
    // window's real size only as it comes on screen: the place the window had is asked
    // again after the first moves and sizes, a few times at most.
    _placement = rect;
    _placementPending = true;
    _placementTries = 8;
    // On a loaded machine the toolkit reports the asked place before the manager has placed
    // the window by its own rule: the place is watched for a while, not only once.
    _placementUntil = wxGetUTCTimeMillis() + 3000;
    Bind(wxEVT_MOVE, &MainFrame::onPlacedOnScreen, this);
    Bind(wxEVT_SIZE, &MainFrame::onPlacedOnScreen, this);
  }
}

void MainFrame::onPlacedOnScreen(wxEvent& event) {
  event.Skip();
  if (!_placementPending) return;
  // Once the event is handled: the window's place and size are known only then.
  CallAfter([this] {
    if (!_placementPending) return;
    const wxRect now = GetRect();
    // Before the toolkit knows the window's real size, a move would give it a wrong one.
    if (now.width < GetMinSize().x || now.height < GetMinSize().y) return;
    if (now.GetPosition() != _placement.GetPosition() && --_placementTries > 0) {
      Move(_placement.GetPosition());
      return;
    }
    if (now.GetPosition() == _placement.GetPosition() && _placementTries > 0 &&
        wxGetUTCTimeMillis() < _placementUntil)
      return;
    _placementPending = false;
    Unbind(wxEVT_MOVE, &MainFrame::onPlacedOnScreen, this);
    Unbind(wxEVT_SIZE, &MainFrame::onPlacedOnScreen, this);
  });
}

void MainFrame::rememberPlacement() const {
  // A maximised or iconised window has no place of its own to come back to.
  if (IsMaximized() || IsIconized() || IsFullScreen() || !IsShown()) return;
  const wxRect rect = GetRect();
  writeRegistryString(kProduct, kPlacementName,
                      std::to_string(rect.x) + " " + std::to_string(rect.y) + " " +
                          std::to_string(rect.width) + " " + std::to_string(rect.height));
}
