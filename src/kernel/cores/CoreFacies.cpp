// How core samples get their facies: through the user classes, and by reduction to
// two classes for the analyses of sand bodies.

#include <cmath>

#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/cores/Core.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/cores/UserClass.h"

namespace {

// How far past the ends of the whole continuous range a value still falls in it.
constexpr double QX_CLASS_END_TOLERANCE = 1e-6;

const FaciesFamily& undefinedFamily() {
  static const FaciesFamily udf = Facies::getFamilyInfo(QX_FACIES_UDF);
  return udf;
}

}  // namespace

// ---------------------------------------------------------------- lookups

const UserClass* UserClassList::findByText(const std::string& text) const {
  for (const auto& entry : _list)
    if (entry.second.getAttributeValue() == text) return &entry.second;
  return nullptr;
}

const UserClass* UserClassList::findByValue(double value) const {
  for (const auto& entry : _list) {
    const UserClass& c = entry.second;
    if (c.getLowerLimit() < value && value <= c.getUpperLimit()) return &c;
  }
  // The intervals are open below; the bottom of the whole range still belongs to it,
  // and both ends tolerate a rounding error.
  const UserClass* lowest = lowestClass();
  if (lowest && std::fabs(value - lowest->getLowerLimit()) <= QX_CLASS_END_TOLERANCE) return lowest;
  const UserClass* highest = highestClass();
  if (highest && std::fabs(value - highest->getUpperLimit()) <= QX_CLASS_END_TOLERANCE)
    return highest;
  return nullptr;
}

std::uint8_t UserClassList::faciesOf(const std::string& text) const {
  const UserClass* c = findByText(text);
  return c ? c->getFacies() : QX_FACIES_UDF;
}

std::string UserClassList::nameOf(const std::string& text) const {
  const UserClass* c = findByText(text);
  return c ? c->getName() : undefinedFamily().getName();
}

std::uint8_t UserClassList::faciesOfValue(double value) const {
  const UserClass* c = findByValue(value);
  return c ? c->getFacies() : QX_FACIES_UDF;
}

std::string UserClassList::nameOfValue(double value) const {
  const UserClass* c = findByValue(value);
  return c ? c->getName() : undefinedFamily().getAbbreviation();
}

// ---------------------------------------------------------------- conversions

bool UserClassList::applyToCore(Tracer* /*tracer*/, Core* core) const {
  QX_CHECK(core != nullptr);
  for (int i = 0; i < core->getNbSamples(); ++i) {
    CoreSample& s = core->getSample(i);
    switch (_type) {
      case QX_CLASSES_STANDARD:
        s.setName(Facies::getFamilyInfo(s.getFacies()).getAbbreviation());
        s.setValue(QX_UNDEF_REAL);
        s.setRawAttribute("");
        break;
      case QX_CLASSES_DISCRETE:
        s.setFacies(faciesOf(s.getRawAttribute()));
        s.setName(nameOf(s.getRawAttribute()));
        s.setValue(QX_UNDEF_REAL);
        break;
      case QX_CLASSES_CONTINUOUS:
        s.setFacies(faciesOfValue(s.getValue()));
        s.setName(nameOfValue(s.getValue()));
        s.setRawAttribute("");
        break;
      default:
        break;
    }
  }
  return true;
}

void Core::binarizeFacies(int mode) {
  for (CoreSample& s : _samples) {
    const QX_int f = s.getFacies();
    if (f != QX_FACIES_UDF) {
      if (mode == QX_GROUP_SAND)
        s.setFacies(isSandFacies(f) ? QX_FACIES_PB : QX_FACIES_OB);
      else if (mode == QX_GROUP_CHANNELIZED)
        s.setFacies(isChannelizedFacies(f) ? QX_FACIES_PB : QX_FACIES_OB);
    }
    s.setName(Facies::getFamilyInfo(s.getFacies()).getAbbreviation());
  }
}
