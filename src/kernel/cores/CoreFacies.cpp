// The reduction of core samples' facies to two classes, for the analyses of sand bodies.

#include "kernel/cores/Core.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/Constants.h"

void Core::binarizeFacies(int mode) {
  for (CoreSample& s : _samples) {
    const QX_int f = s.getFacies();
    if (f != QX_FACIES_UDF) {
      if (mode == QX_GROUP_SAND)
        s.setFacies(ondal::isSandFacies(f) ? QX_FACIES_PB : QX_FACIES_OB);
      else if (mode == QX_GROUP_CHANNELIZED)
        s.setFacies(ondal::isChannelizedFacies(f) ? QX_FACIES_PB : QX_FACIES_OB);
    }
    s.setName(Facies::getFamilyInfo(s.getFacies()).getAbbreviation());
  }
}
