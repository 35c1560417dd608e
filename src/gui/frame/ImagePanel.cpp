#include "gui/frame/ImagePanel.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/settings.h>

wxBEGIN_EVENT_TABLE(ImagePanel, wxPanel)
  EVT_PAINT(ImagePanel::onPaint)
wxEND_EVENT_TABLE()

ImagePanel::ImagePanel(wxWindow* parent, const wxString& path, wxBitmapType type)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              "panel") {
  {
    // A missing or unreadable picture is no error: the toolkit must not report it.
    wxLogNull quiet;
    if (wxFileExists(path)) _bitmap.LoadFile(path, type);
  }
  if (!_bitmap.IsOk()) {
    _bitmap.Create(100, 100, wxBITMAP_SCREEN_DEPTH);
    // A new bitmap's pixels are undefined: the empty picture is the panel's background.
    wxMemoryDC dc(_bitmap);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
  }
  SetSize(_bitmap.GetWidth(), _bitmap.GetHeight());
}

void ImagePanel::onPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.DrawBitmap(_bitmap, 0, 0, false);
}
