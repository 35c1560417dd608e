// Redraw, screenshots and the video frames of a canvas: the back buffer read right after
// the view was drawn into it, before the swap, and written as a TIFF image that replaces
// its file only once complete.
#include <GL/gl.h>
#include <sys/stat.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "CanvasSupport.h"
#include "gui/project/NarrowText.h"
#include "gui/views/InterfaceCanvas.h"

int InterfaceCanvas::grabCounter = 0;

namespace {

// A new file gets the permissions the user's mask gives, as any file the program writes.
void usualPermissions(const std::string& path) {
  const mode_t mask = umask(0);
  umask(mask);
  chmod(path.c_str(), 0666 & ~mask);
}

}  // namespace

void InterfaceCanvas::redraw() {
  drawAndSave(wxString());
}

void InterfaceCanvas::drawAndSave(const wxString& shot) {
  if (!render()) return;
  glFlush();
  if (_videoMode) {
    ++_frameCount;
    saveScreenshot(wxString::Format("shot_%s_%03i.tif", _number, _frameCount));
  }
  if (!shot.empty()) saveScreenshot(shot, true);
  SwapBuffers();
}

void InterfaceCanvas::grab() {
  ++grabCounter;
  const wxString name = wxString::Format("image%03i.tif", grabCounter);
  wxFileDialog dialog(this, "Grab graphic window", "", name, "*.tif",
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dialog.ShowModal() != wxID_OK) return;
  drawAndSave(dialog.GetPath());
}

wxImage InterfaceCanvas::readFrame() const {
  const int w = _width;
  const int h = _height;
  if (w <= 0 || h <= 0) return wxImage();
  // Rows as GL packs them: 3 w bytes raised to a multiple of 4, the bottom row first.
  const std::size_t row = 3 * static_cast<std::size_t>(w);
  const std::size_t stride = (row + 3) / 4 * 4;
  std::vector<unsigned char> pixels(stride * static_cast<std::size_t>(h));
  glFinish();
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glPopClientAttrib();
  wxImage image(w, h, false);
  unsigned char* out = image.GetData();
  for (int r = 0; r < h; ++r) {
    const unsigned char* from = pixels.data() + stride * static_cast<std::size_t>(h - 1 - r);
    std::copy(from, from + row, out + row * static_cast<std::size_t>(r));
  }
  return image;
}

bool InterfaceCanvas::saveScreenshot(const wxString& path, bool warn) {
  const auto failed = [this, &path, warn] {
    ondal::canvas::reportError("Cannot save the image file " + ondal::toNarrow(path));
    if (warn) {
      wxMessageBox("Cannot save the image file " + path, "Warning!", wxOK | wxICON_WARNING, this);
    }
    return false;
  };
  if (!makeCurrent()) return failed();
  const wxImage image = readFrame();
  if (!image.IsOk()) return failed();
  // The image goes to a file of its own in the target's folder, then over the target.
  wxLogNull quiet;
  wxFileName target(path);
  target.MakeAbsolute();
  const wxString temporary = wxFileName::CreateTempFileName(target.GetPathWithSep() + ".shot");
  if (temporary.empty()) return failed();
  const std::string narrowTemporary = ondal::toNarrow(temporary);
  if (!image.SaveFile(temporary, wxBITMAP_TYPE_TIF)) {
    std::remove(narrowTemporary.c_str());
    return failed();
  }
  usualPermissions(narrowTemporary);
  if (std::rename(narrowTemporary.c_str(), ondal::toNarrow(target.GetFullPath()).c_str()) != 0) {
    std::remove(narrowTemporary.c_str());
    return failed();
  }
  return true;
}
