/*
 * Starts the owner's progress on construction and stops it on destruction, also after an
 * exception.
 */
#include "gui/proportions/ProportionOwner.h"

namespace ondal {

ProgressScope::ProgressScope(ProportionOwner& owner, const wxString& title, const wxString& message)
    : _owner(owner) {
  _owner.startProgress(title, message);
}

ProgressScope::~ProgressScope() {
  _owner.stopProgress();
}

}  // namespace ondal
