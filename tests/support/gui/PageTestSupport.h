#pragma once

// What the page tests share: a frame that owns the pages (the application's top window,
// a page owner that records what the pages hand over) on the test's own simulator, and the
// user's own events on a page's controls, raised as the toolkit raises them, so that the
// page's handlers run.

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colourdata.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "gui/pages/PageOwner.h"
#include "gui/project/DomainParams.h"
#include "gui/project/KernelRoad.h"
#include "interface/iParameters.h"
#include "kernel/hydraulics/MeanderCalculator.h"

namespace page_test {

class OwnerFrame : public wxFrame, public PageOwner {
 public:
  explicit OwnerFrame(iSimulator& simulator)
      : wxFrame(nullptr, wxID_ANY, "pages"),
        _calculator(simulator.getParameters(), simulator.getTracer()) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
  }
  void applyNonExpertParameters(const NexusTargets& targets) override {
    applied.push_back(targets);
  }
  void setFlatteningUsed(bool used) override { flattening.push_back(used); }
  void readDomainPage(DomainParams& params) override {
    ++domainReads;
    params = domainPage;
  }
  MeanderCalculator* getMeanderCalculator() const override {
    return const_cast<MeanderCalculator*>(&_calculator);
  }
  // The Channel page's wavelength where the test gives one, else the default.
  double getChannelWavelength() const override {
    return channelWavelength ? channelWavelength() : _calculator.defaultWavelength();
  }
  void refreshAutoErodibility() override {
    ++erodibilityRefreshes;
    if (erodibilityRefresh) erodibilityRefresh();
  }
  void collectParameters() override {
    ++collections;
    if (collection) collection();
  }
  wxColourData& getColourData() override { return colourData; }

  std::vector<NexusTargets> applied;
  std::vector<bool> flattening;
  int domainReads = 0;
  DomainParams domainPage;
  std::function<double()> channelWavelength;
  std::function<void()> erodibilityRefresh;
  int erodibilityRefreshes = 0;
  std::function<void()> collection;
  int collections = 0;
  wxColourData colourData;

 private:
  MeanderCalculator _calculator;
};

class PageTest : public widget_test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    _owner = new OwnerFrame(*_simulator);
    wxTheApp->SetTopWindow(_owner);
  }
  void TearDown() override {
    wxTheApp->SetTopWindow(nullptr);
    WidgetTest::TearDown();
  }
  template <typename Page>
  Page* add(Page* page) {
    _owner->GetSizer()->Add(page, 0, wxALL, 5);
    _owner->Layout();
    return page;
  }
  iParameters* parameters() { return _simulator->getParameters(); }

  OwnerFrame* _owner = nullptr;
};

inline void choose(wxChoice& choice, int item) {
  choice.SetSelection(item);
  wxCommandEvent event(wxEVT_CHOICE, choice.GetId());
  event.SetEventObject(&choice);
  event.SetInt(item);
  choice.ProcessWindowEvent(event);
}

inline void tick(wxCheckBox& box, bool ticked) {
  box.SetValue(ticked);
  wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
  event.SetEventObject(&box);
  event.SetInt(ticked ? 1 : 0);
  box.ProcessWindowEvent(event);
}

inline void select(wxRadioButton& button) {
  button.SetValue(true);
  wxCommandEvent event(wxEVT_RADIOBUTTON, button.GetId());
  event.SetEventObject(&button);
  event.SetInt(1);
  button.ProcessWindowEvent(event);
}

// The page's summary text, built into a label of the parent.
template <typename Page>
std::string summaryOf(wxWindow& parent, const Page& page) {
  auto* label = new wxStaticText(&parent, wxID_ANY, "");
  page.updateSummary(label);
  return label->GetLabel().ToStdString();
}

inline iParameters* parameters() {
  return ondal::currentParameters();
}

}  // namespace page_test
