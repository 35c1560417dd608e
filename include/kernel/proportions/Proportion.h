#pragma once

#include <string>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/foundations/Constants.h"

class Core;
class CoreSample;
class OutDataFile;

// Largest number of levels a level thickness may produce: beyond it the amounts would
// not fit in memory, and no display or table could show them anyway.
constexpr QX_int QX_MAX_PROPORTION_LEVELS = 1000000;

// Amounts of named attributes per level of a range split into equal levels, with the
// sand, removed and unavailable parts of each level. A subclass fills them from cores;
// this base owns the levels, the attribute list and its editing, the scaling and the
// table writers. The members are public for reading (the windows and the inference
// read the amounts directly); change them only through the operations.
class Proportion {
 public:
  Proportion() = default;
  Proportion(const Proportion&) = default;
  Proportion& operator=(const Proportion&) = default;
  virtual ~Proportion() = default;

  // Fills the amounts from the cores; the levels and names are set and the amounts zero.
  // False when the progress callback asked to stop (the amounts then stay unscaled).
  virtual bool compute(const std::vector<Core>& cl) = 0;

  // ---- computations: set the levels, range and names, zero the amounts, compute.
  // A failed check throws (the object stays partly set); false only with a last error
  // (a refused input). A stop asked by the progress callback is not an error: see stopped().
  bool computeByLevelCount(const std::vector<std::string>& names, const std::vector<Core>& cl,
                           const QX_int& nl, const double& bottom, const double& top);
  // The top becomes bottom + nl * th.
  bool computeByCountAndThickness(const std::vector<std::string>& names,
                                  const std::vector<Core>& cl, const QX_int& nl, const double& th,
                                  const double& bottom, const double& top);
  // The level count is ceil((top - bottom) / th) and the top is raised to whole levels.
  bool computeByLevelThickness(const std::vector<std::string>& names, const std::vector<Core>& cl,
                               const double& th, const double& bottom, const double& top);

  void initLevels(const std::vector<Core>& cl);
  void setLevelThickness(double th);
  // A name that is not an attribute goes to the removed amount, sand flag or not.
  void addThickness(const std::string& name, bool sand, QX_int level, double amount);

  // Divides every amount by the level size.
  void normalize();
  // Divides every amount by n; 0 leaves the amounts as they are.
  void divideBy(QX_int n);

  // The same names in another order: false (nothing changed) when the count differs.
  bool reorderAttributes(const std::vector<std::string>& vs);
  // Sums the listed attributes into one named newName where the first of them stood.
  // False, nothing changed, when none of the names is an attribute.
  bool concatenateAttributes(const std::vector<std::string>& vs, const std::string& newName);
  // The listed attributes go to the removed amount; other names are ignored.
  bool removeAttributes(const std::vector<std::string>& vs);

  // ---- reading
  QX_int nb_levels() const { return _nl; }
  QX_int nb_attribute() const { return static_cast<QX_int>(_att_names.size()); }
  double levelSize() const { return (_max - _min) / _nl; }
  const std::string& attributeName(QX_int att_idx) const;
  double levelAttributeProportions(QX_int att_idx, QX_int level) const;
  double levelSandProportions(QX_int k) const;
  double levelRemovedProportions(QX_int k) const;
  double levelUnavailableProportions(QX_int k) const;
  const std::string& getLastError() const { return _error; }
  // True when the last computation was stopped by the progress callback.
  bool stopped() const { return _stopped; }

  void setProgressCallback(ProgressCallback cb) { _progress = cb; }
  ProgressCallback getProgressCallback() const { return _progress; }

  // ---- the table: "X", "Y" (withXY), "MIN", "MAX", attributes, "Remov." (withRemoved),
  // "Unavail." (withUnavailable), "Sand", "Total" (withTotal).
  QX_int columnCount(bool withRemoved, bool withUnavailable, bool withTotal, bool withXY) const;
  // "???" past the last column.
  std::string columnName(QX_int col, bool withRemoved, bool withUnavailable, bool withTotal,
                         bool withXY) const;
  // The writers answer whether the stream took everything.
  bool writeColumnDescriptions(OutDataFile& file, bool withRemoved, bool withUnavailable,
                               bool withTotal, bool withXY) const;
  bool writeColumnTitles(OutDataFile& file, bool withRemoved, bool withUnavailable, bool withTotal,
                         bool withXY) const;
  // x and y are written when neither is undefined (1e30).
  bool writeRows(OutDataFile& file, bool withRemoved, bool withUnavailable, bool withTotal,
                 double x = QX_UNDEF_REAL, double y = QX_UNDEF_REAL) const;

  QX_int _nl = QX_UNDEF_INT;
  double _min = QX_LOWEST_REAL;
  double _max = QX_UNDEF_REAL;
  std::vector<std::string> _att_names;
  std::vector<std::vector<double>> _patt;
  std::vector<double> _psand;
  std::vector<double> _premoved;
  std::vector<double> _punavailable;

 protected:
  // Every per-level array holds one entry per level (a check of the curve computations).
  void checkLevelArrays() const;
  // The attribute index of a name, -1 when it is not an attribute.
  QX_int attributeIndex(const std::string& name) const;
  // Attribute lookups of one computation, remembered per facies family (or grain-size
  // class): consecutive samples of a family nearly always carry the same name.
  class AttributeLookup {
   public:
    explicit AttributeLookup(const Proportion& p) : _p(p) {}
    QX_int find(unsigned key, const std::string& name);

   private:
    const Proportion& _p;
    std::string _names[16];
    QX_int _index[16] = {};
    bool _known[16] = {};
  };

  // addThickness with the name already looked up (-1: removed); the hot path of compute.
  void addAmount(QX_int iatt, bool sand, QX_int level, double amount);
  void addUnavailable(QX_int level, double amount);
  // Calls the progress callback when there is one; false asks to stop.
  bool progress(int n) const { return _progress ? _progress(n) : true; }
  void setStopped(bool s) { _stopped = s; }
  // Empties the amounts and forgets the last error and stop.
  void resetAmounts();
  // Every column's title, in the table's order.
  std::vector<std::string> columnTitles(bool withRemoved, bool withUnavailable, bool withTotal,
                                        bool withXY) const;

 private:
  ProgressCallback _progress = nullptr;
  bool _stopped = false;
  std::string _error;
};

// The attribute a sample stands for: its grain-size class name in mode 1, its own name
// (facies abbreviation or user class) otherwise.
namespace ondal {
const std::string& proportionAttributeName(const CoreSample& s, int mode);
}  // namespace ondal
