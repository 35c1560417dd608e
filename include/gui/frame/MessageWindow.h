#pragma once

#include <wx/frame.h>

class wxMenuItem;
class wxTextCtrl;

// The "Messages Window": every tracer message the program writes, in a read-only text,
// with "Clear" and "Hide". The close box hides nothing: the window lives as long as the
// main window.
class MessageWindow : public wxFrame {
 public:
  // item: the menu's check item to uncheck when the window hides itself (may be null).
  MessageWindow(wxWindow* parent, const wxString& title, wxMenuItem* item, bool flag);
  ~MessageWindow() override;

  void appendText(const wxString& text);
  // The whole text shown.
  wxString getText() const;

  virtual void onClose(wxCloseEvent& event);
  void onClear(wxCommandEvent& event);
  void onHide(wxCommandEvent& event);

 private:
  wxTextCtrl* _text = nullptr;
  wxMenuItem* _item = nullptr;

  wxDECLARE_EVENT_TABLE();
};

// The tracer's message receiver of the desktop program: the text goes to the main
// window's message window when there is one, then to standard output; a fatal message
// (level 1) then throws the integer -1.
void onTracerMessage(const char* text, int level);
