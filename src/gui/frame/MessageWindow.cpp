/*
 * Messages passed to onTracerMessage gather in a read-only text window, and then go on to
 * ondal::onTracerMessage whether or not a window took them. Hiding the window keeps its text,
 * which lasts until Clear is pressed or the window is destroyed.
 */
#include "gui/frame/MessageWindow.h"

#include <wx/button.h>
#include <wx/fontenum.h>
#include <wx/menuitem.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "Console.h"
#include "gui/frame/MainFrame.h"
#include "gui/project/NarrowText.h"

namespace {

constexpr int kClearId = 1;
constexpr int kHideId = 2;

wxFont messageFont() {
  // Where "Courier New" is not installed the modern family gives the system's monospace.
  const wxString face =
      wxFontEnumerator::IsValidFacename("Courier New") ? wxString("Courier New") : wxString();
  return wxFont(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face);
}

}  // namespace

wxBEGIN_EVENT_TABLE(MessageWindow, wxFrame)
  EVT_CLOSE(MessageWindow::onClose)
wxEND_EVENT_TABLE()

MessageWindow::MessageWindow(wxWindow* parent, const wxString& title, wxMenuItem* item,
                             bool WXUNUSED(flag))
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxSize(500, 100), wxDEFAULT_FRAME_STYLE,
              "frame"),
      _item(item) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  _text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(500, 100),
                         wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_DONTWRAP,
                         wxDefaultValidator, "text");
  // The default style reaches only text added after it, so it is set before the first message.
  _text->SetDefaultStyle(wxTextAttr(*wxBLACK, wxNullColour, messageFont()));
  top->Add(_text, 1, wxEXPAND | wxALL, 5);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kClearId, "Clear"), 1, wxALIGN_CENTER | wxALL, 5);
  buttons->Add(new wxButton(this, kHideId, "Hide"), 1, wxALIGN_CENTER | wxALL, 5);
  top->Add(buttons, 0, wxALIGN_CENTER | wxALL, 5);
  SetSizerAndFit(top);

  Bind(wxEVT_BUTTON, &MessageWindow::onClear, this, kClearId);
  Bind(wxEVT_BUTTON, &MessageWindow::onHide, this, kHideId);
}

MessageWindow::~MessageWindow() {
  // The text control goes before the frame part, as the window owns it.
  delete _text;
  // A deleted child takes itself off its parent's list, so the frame's own teardown does not
  // delete it again. The null is what appendText, getText and onClear test for.
  _text = nullptr;
}

void MessageWindow::appendText(const wxString& text) {
  if (_text != nullptr) _text->AppendText(text);
}

wxString MessageWindow::getText() const {
  return _text != nullptr ? _text->GetValue() : wxString();
}

// An ordinary close is refused and changes nothing; only one that cannot be vetoed, such as
// Close(true), destroys the window.
void MessageWindow::onClose(wxCloseEvent& event) {
  if (event.CanVeto()) {
    event.Veto();
    return;
  }
  Destroy();
}

void MessageWindow::onClear(wxCommandEvent&) {
  if (_text != nullptr) _text->Clear();
}

void MessageWindow::onHide(wxCommandEvent&) {
  Hide();
  // Hiding from the button does not pass through the menu, so the tick is cleared here.
  if (_item != nullptr) _item->Check(false);
}

void onTracerMessage(const char* text, int level) {
  if (text == nullptr) text = "";
  // Frame or window may be absent. The window is served first because the last call can throw.
  if (MainFrame* frame = ondal::mainFrame()) {
    if (MessageWindow* window = frame->getMessageWindow())
      window->appendText(ondal::fromNarrow(text));
  }
  // Standard output as without a window; a fatal message then throws -1 from there.
  ondal::onTracerMessage(text, level);
}
