#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

// A panel of the size of one picture file, which it paints. A picture that cannot be read
// leaves an empty 100 by 100 panel and no message.
class ImagePanel : public wxPanel {
 public:
  ImagePanel(wxWindow* parent, const wxString& path, wxBitmapType type);

  const wxBitmap& getBitmap() const { return _bitmap; }

 private:
  void onPaint(wxPaintEvent& event);

  wxBitmap _bitmap;

  wxDECLARE_EVENT_TABLE();
};
