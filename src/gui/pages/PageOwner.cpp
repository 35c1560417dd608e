/*
 * Finds the PageOwner through the application's top window, and gives pages a calculator that is
 * either borrowed from that owner or built from the current parameters.
 */
#include "gui/pages/PageOwner.h"

#include <wx/app.h>

namespace ondal {

PageOwner* pageOwner() {
  if (wxTheApp == nullptr) return nullptr;
  return dynamic_cast<PageOwner*>(wxTheApp->GetTopWindow());
}

}  // namespace ondal

#include "gui/project/KernelRoad.h"
#include "kernel/hydraulics/MeanderCalculator.h"

namespace ondal {

PageCalculator::PageCalculator() {
  PageOwner* owner = pageOwner();
  if (owner != nullptr) _calculator = owner->getMeanderCalculator();
  // Covers both a missing owner and an owner that returns no calculator.
  if (_calculator == nullptr) {
    _own = std::make_unique<MeanderCalculator>(currentParameters(), tracerOnRoad());
    _calculator = _own.get();
  }
}

PageCalculator::~PageCalculator() = default;

}  // namespace ondal
