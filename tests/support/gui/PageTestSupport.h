#pragma once

// What the page tests share: a frame that owns the pages (the application's top window,
// a page owner that records what the pages hand over) on the test's own simulator.

#include <memory>
#include <vector>

#include "WidgetTestSupport.h"
#include "gui/DomainParams.h"
#include "gui/PageOwner.h"
#include "kernel/hydraulics/MeanderCalculator.h"

namespace page_test {

class OwnerFrame : public wxFrame, public PageOwner {
 public:
  explicit OwnerFrame(iSimulator& simulator)
      : wxFrame(nullptr, wxID_ANY, "pages"),
        _calculator(simulator.getParameters(), simulator.getTracer()) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
  }
  void applyNonExpertParameters(const NexusTargets& targets) override { applied.push_back(targets); }
  void setFlatteningUsed(bool used) override { flattening.push_back(used); }
  void readDomainPage(DomainParams& params) override {
    ++domainReads;
    params = domainPage;
  }
  MeanderCalculator* getMeanderCalculator() const override {
    return const_cast<MeanderCalculator*>(&_calculator);
  }

  std::vector<NexusTargets> applied;
  std::vector<bool> flattening;
  int domainReads = 0;
  DomainParams domainPage;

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

}  // namespace page_test
