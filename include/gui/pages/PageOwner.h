#pragma once

class MeanderCalculator;
class wxColourData;
struct DomainParams;
struct NexusTargets;

// What the parameter pages ask of the window that owns them (the main window): the
// non-expert computation, the flattening lock of the equilibrium profile, a reading of
// the Domain page, the chain from the channel's wavelength to the automatic erodibility
// coefficient, the collection of every page and the colour choosers' shared data. A page finds its
// owner anew on every use (ondal::pageOwner) and keeps no pointer to it.
class PageOwner {
 public:
  virtual ~PageOwner() = default;
  // Derives the channel, domain, avulsion and aggradation parameters from the targets and
  // refreshes the pages; reports its own failures.
  virtual void applyNonExpertParameters(const NexusTargets& targets) = 0;
  // Whether the domain uses a flattening surface (the Domain page chose or dropped one).
  virtual void setFlatteningUsed(bool used) = 0;
  // A group filled from the Domain page as it stands.
  virtual void readDomainPage(DomainParams& params) = 0;
  virtual MeanderCalculator* getMeanderCalculator() const = 0;
  // The Channel page's wavelength, or the default wavelength while there is no such page.
  virtual double getChannelWavelength() const = 0;
  // The Erodibility page shows its automatic coefficient again (the wavelength changed).
  virtual void refreshAutoErodibility() = 0;
  // Every page into the parameters and the project (the well analysis reads the project).
  virtual void collectParameters() = 0;
  // The colour choosers' shared data: the custom colours of one chooser are offered by
  // the next.
  virtual wxColourData& getColourData() = 0;
};

namespace ondal {

// The application's top window when it is a page owner; else null.
PageOwner* pageOwner();

}  // namespace ondal

#include <memory>

namespace ondal {

// The owner's hydraulic calculator, or one of this scope's own on the road's parameters
// where there is no owner (a window built before the main window is the top window).
class PageCalculator {
 public:
  PageCalculator();
  ~PageCalculator();
  PageCalculator(const PageCalculator&) = delete;
  PageCalculator& operator=(const PageCalculator&) = delete;
  MeanderCalculator& operator*() const { return *_calculator; }
  MeanderCalculator* operator->() const { return _calculator; }

 private:
  std::unique_ptr<MeanderCalculator> _own;
  MeanderCalculator* _calculator = nullptr;
};

}  // namespace ondal
