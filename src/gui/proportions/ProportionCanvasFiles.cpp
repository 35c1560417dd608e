// What a proportion window hands on: the statistics grid, the text files of its
// proportions and of a slice per core, the printout and the picture on the clipboard.
#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>

#include <memory>

#include "gui/project/NarrowText.h"
#include "gui/proportions/ProportionCanvas.h"
#include "gui/proportions/ProportionGridDialog.h"
#include "gui/proportions/ProportionOwner.h"
#include "gui/proportions/ProportionSliceDialog.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/proportions/Proportion.h"

namespace {

const char* const kSandComment =
    "Sand proportion is composed from Channel Lag, Point Bar / LAPs, Sand Plug and Crevasse "
    "Splay 1";

// An empty string means that the user cancelled, and the callers then return without a message.
// wxFD_CHANGE_DIR moves the process's working directory to the chosen folder, which affects
// relative paths used afterwards.
wxString chooseFile(wxWindow* parent, const wxString& message) {
  wxFileDialog dialog(parent, message, wxEmptyString, wxEmptyString, "*",
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR, wxDefaultPosition,
                      wxDefaultSize, "filedlg");
  return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

}  // namespace

// A histogram leaves the unavailable part out even when the observer's flag is set. The grid and
// both text files ask here, so that their columns agree.
bool ProportionCanvas::showsUnavailable() const {
  return _observer._unavailable && !_observer._histogram;
}

void ProportionCanvas::cannotWrite(const wxString& path) {
  wxMessageBox("Cannot write file " + path, "Warning!", wxOK | wxICON_EXCLAMATION | wxCENTRE, this);
}

// The total is optional: when computeProportion returns null, the other dialog constructor builds
// the grids without a total row or column. The dialog's OK button is labelled Save, so wxID_OK
// leads on to onSave.
void ProportionCanvas::onStatistics(wxCommandEvent&) {
  if (_props.empty()) return;
  ProportionOwner* frame = owner();
  QX_CHECK_MSG(frame != nullptr, "frame != NULL");
  std::unique_ptr<Proportion> total;
  std::unique_ptr<ProportionGridDialog> dialog;
  // _props holds pointers to modifiable proportions, while the dialog takes const ones, so the
  // list is copied with the pointers converted. The proportions themselves stay where they are.
  const std::vector<const Proportion*> shown(_props.begin(), _props.end());
  {
    // The progress scope covers the computation and the filling of the grids. Its block closes
    // before ShowModal, otherwise it would last for as long as the user keeps the dialog open.
    ondal::ProgressScope progress(*frame, GetTitle(), wxEmptyString);
    total.reset(computeProportion({}, QX_UNDEF_REAL, QX_UNDEF_REAL));
    if (total != nullptr)
      dialog = std::make_unique<ProportionGridDialog>(shown, *total, _observer._removed,
                                                      showsUnavailable(), this);
    else
      dialog = std::make_unique<ProportionGridDialog>(shown, _observer._removed, showsUnavailable(),
                                                      this);
  }
  if (dialog->ShowModal() == wxID_OK) {
    wxCommandEvent save(wxEVT_MENU, ID_PROPORTION_SAVE);
    onSave(save);
  }
}

// Returns false when there is nothing to save or when the commit fails; onSave turns that into a
// message. The three column flags are fixed once, before the first line is written, because
// descriptions, titles and rows must all agree on them.
bool ProportionCanvas::saveProportions(const std::string& path) {
  if (_props.empty()) return false;
  const std::string title = _title.ToStdString();
  const std::unique_ptr<Proportion> total(computeProportion({}, QX_UNDEF_REAL, QX_UNDEF_REAL));
  const bool removed = _observer._removed;
  const bool unavailable = showsUnavailable();
  const bool withTotal = total != nullptr;
  OutDataFile file(path, true);
  file.writeComment(title);
  file.writeComment("");
  // Only a matrix of proportions has counts along both axes to describe.
  if (_matrix) {
    file.writeComment("Number of " + title + " along Ox: " + std::to_string(_nb_ox));
    file.writeComment("Number of " + title + " along Oy: " + std::to_string(_nb_oy));
    file.writeComment("The following array represents the NX*NY of the " + title);
    file.writeComment("Order of storage is increasing X then increasing Y");
  }
  file.writeComment("Each line contains information for one level of one " + title);
  file.writeComment(kSandComment);
  file.writeComment("Each column represents successively:");
  // The first proportion writes the descriptions and titles for the whole file, so the rows of the
  // others fall under its columns.
  const Proportion& first = *_props.front();
  first.writeColumnDescriptions(file, removed, unavailable, withTotal, false);
  first.writeColumnTitles(file, removed, unavailable, withTotal, false);
  for (const Proportion* p : _props) {
    p->writeRows(file, removed, unavailable, withTotal);
    file.writeLine("");
  }
  // The total has its own title line, as its block comes after the blank line that closes the last
  // proportion. The literal true equals withTotal here, since total is not null.
  if (total != nullptr) {
    file.writeComment("Total in one level");
    total->writeColumnTitles(file, removed, unavailable, true, false);
    total->writeRows(file, removed, unavailable, true);
  }
  return file.commit();
}

void ProportionCanvas::onSave(wxCommandEvent&) {
  if (_props.empty()) return;
  const wxString path = chooseFile(this, "Save " + _title);
  if (path.empty()) return;
  if (!saveProportions(ondal::toNarrow(path))) cannotWrite(path);
}

// Writes one block per group of cores: a title line, the rows, then a blank line. A group without
// cores still gets its titles and its blank line. As in saveProportions, false means an empty
// window or a failed commit.
bool ProportionCanvas::saveSlice(const std::string& path, double bottom, double top) {
  if (_props.empty()) return false;
  const bool removed = _observer._removed;
  const bool unavailable = showsUnavailable();
  // Whether the window's kind gives one-level proportions, asked of one core only: the rows
  // below compute each core's anyway.
  const Core* first = nullptr;
  for (const std::vector<Core>& group : _cores)
    if (first == nullptr && !group.empty()) first = &group.front();
  // When no group has a core, the probe stays null and the total column is left out. Its amounts
  // are not used, only whether it exists.
  const std::unique_ptr<Proportion> probe(
      first != nullptr ? computeProportion({*first}, bottom, top) : nullptr);
  const bool withTotal = probe != nullptr;
  OutDataFile file(path, true);
  file.writeComment(_title.ToStdString() + " Proportion Slice");
  file.writeComment("");
  file.writeComment("For each well position, information are given on one line");
  file.writeComment(kSandComment);
  file.writeComment("Each column represents successively:");
  _props.front()->writeColumnDescriptions(file, removed, unavailable, withTotal, true);
  for (const std::vector<Core>& group : _cores) {
    _props.front()->writeColumnTitles(file, removed, unavailable, withTotal, true);
    for (const Core& core : group) {
      // Each core is computed alone, over bottom to top, and its result is freed at the end of the
      // turn. A core that gives no proportion has no row, so the file can hold fewer rows than
      // there are cores.
      const std::unique_ptr<Proportion> p(computeProportion({core}, bottom, top));
      if (p == nullptr) continue;
      const Point2D at = core.location();
      p->writeRows(file, removed, unavailable, withTotal, at.get_abscissa(), at.get_ordinate());
    }
    file.writeLine("");
  }
  return file.commit();
}

// Asks again until the limits are usable. The window's own limits are accepted: in a window from 0
// to 10, the slice 0 to 10 passes, 4 to 4 fails the first test and -1 to 5 fails the second.
void ProportionCanvas::onSlice(wxCommandEvent&) {
  if (_props.empty()) return;
  ProportionSliceDialog dialog(_lower_label, _upper_label, this);
  double bottom = 0.0;
  double top = 0.0;
  for (;;) {
    if (dialog.ShowModal() != wxID_OK) return;
    bottom = dialog.getMin();
    top = dialog.getMax();
    if (bottom >= top)
      wxMessageBox("Boundaries are not consistent.", "Nota Bene!",
                   wxOK | wxICON_EXCLAMATION | wxCENTRE, this);
    else if (bottom < _lower || top > _upper)
      wxMessageBox("Boundaries are not consistent\nwith current " + _title, "Nota Bene!",
                   wxOK | wxICON_EXCLAMATION | wxCENTRE, this);
    else
      break;
  }
  const wxString path = chooseFile(this, "Save Proportion Slice");
  if (path.empty()) return;
  if (!saveSlice(ondal::toNarrow(path), bottom, top)) cannotWrite(path);
}

// Accepts a null context, which onPrint passes on when the print dialog gives none. The page is
// opened only after StartDoc has succeeded, and each start is matched by its end in reverse order.
// The drawing is scaled to the size of the context, not of the window.
bool ProportionCanvas::printOn(wxDC* dc) {
  if (dc == nullptr || !dc->IsOk()) return false;
  const wxSize size = dc->GetSize();
  // A PostScript context starts without a font: the labels need one.
  if (!dc->GetFont().IsOk()) dc->SetFont(*wxNORMAL_FONT);
  if (!dc->StartDoc("Ondal - " + _title)) return false;
  dc->StartPage();
  drawProportions(*dc, size.x, size.y);
  dc->EndPage();
  dc->EndDoc();
  return true;
}

void ProportionCanvas::onPrint(wxCommandEvent&) {
  if (_props.empty() || !_ready) return;
  wxPrintDialogData data;
  wxPrintDialog dialog(this, &data);
  bool printed = false;
  if (dialog.ShowModal() == wxID_OK) {
    // The print dialog gives up ownership of the context, so the smart pointer deletes it once
    // printOn is done.
    const std::unique_ptr<wxDC> dc(dialog.GetPrintDC());
    printed = printOn(dc.get());
  }
  if (!printed)
    wxMessageBox("Error during printing.", "Warning", wxOK | wxICON_EXCLAMATION | wxCENTRE, this);
}

void ProportionCanvas::onCopy(wxCommandEvent&) {
  // The picture goes on the clipboard as a bitmap of the window's drawing.
  const wxSize size = GetClientSize();
  bool copied = false;
  // A window with no area cannot give a bitmap: copied stays false and the message appears.
  if (size.x > 0 && size.y > 0) {
    wxBitmap bitmap(size.x, size.y, 24);
    {
      // The memory context lives in a block of its own, because the bitmap stays selected in it
      // until it is destroyed and must be released before it is handed to the clipboard.
      wxMemoryDC dc(bitmap);
      if (dc.IsOk()) {
        dc.SetBackground(_background);
        // A new bitmap has undefined contents, so it is cleared first. A window without
        // proportions then copies as plain background.
        dc.Clear();
        if (!_props.empty()) drawProportions(dc, size.x, size.y);
      }
    }
    if (bitmap.IsOk() && wxTheClipboard->Open()) {
      // The clipboard takes ownership of the data object, so it is not deleted here. Close is
      // needed whether SetData succeeded or not, as an open clipboard blocks other users.
      copied = wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
      wxTheClipboard->Close();
    }
  }
  if (!copied)
    wxMessageBox("Data could not be copied to clipboard.", "Warning",
                 wxOK | wxICON_EXCLAMATION | wxCENTRE, this);
}
