#include "kernel/foundations/Tracer.h"

#include <cstdio>

namespace {

const char* const kStatsHead =
    "Time;Abstract_Time;Obsv_Min_topo;Obsv_Nb_cutoff;Obsv_Nb_chutecutoff;Obsv_Nb_av;Obsv_Sinuo;"
    "Obsv_Tortuo;Obsv_sb_ext;Obsv_sb_ext_on_wl;Obsv_sb_ext_on_obsv_wl;Obsv_isbx;Obsv_Min_max_depth;"
    "Obsv_Max_max_depth;";
// One column per facies family in ascending identifier, the undefined family and the
// point bar (which has its own observed and predicted columns) excepted.
const char* const kStatsProportions =
    "Obsv_CL_prop;Obsv_SP_prop;Obsv_CSI_prop;Obsv_CCH_prop;Obsv_CSII_prop;Obsv_LV_prop;"
    "Obsv_OB_prop;Obsv_MP_prop;Obsv_HP_prop;Obsv_WL_prop;Obsv_DR_prop;Obsv_PL_prop;";
const char* const kStatsTail =
    "Obsv_PB_prop;Pred_PB_prop;Obsv_Sand_prop;Pred_Sand_prop;Obsv_Aggrad_rate;Pred_Aggrad_rate;"
    "Obsv_Sinuo_Tovek;Pred_Sinuo;Obsv_Kob;Pred_Kob;Obsv_Kmig;Pred_Kmig;Obsv_Kvp;Pred_Kvp;"
    "Obsv_Max_depth;Pred_Max_depth;Obsv_Wavelength;Pred_Wavelength;Obsv_Velocity;Pred_Velocity;"
    "Obsv_Mean_vp;Pred_Mean_vp;Obsv_Mig_rate;Pred_Mig_rate";

void defaultReceiver(const char* text, int /*level*/) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

}  // namespace

const char* tracePrefix(int level) {
  switch (level) {
    case QX_LEVEL_FATAL:
      return "### FATAL ### : ";
    case QX_LEVEL_ERROR:
      return "##  ERROR  ## : ";
    case QX_LEVEL_WARNING:
      return "#  WARNING  # : ";
    case QX_LEVEL_INFO:
      return "    Info      : ";
    case QX_LEVEL_DEBUG:
      return "    Debug     : ";
    case QX_LEVEL_LISTING:
      return "              : ";
    default:
      return "";
  }
}

Tracer::~Tracer() {
  closeStatsFile();
  closeCenterlineStatsFile();
  closeGrainsizeStatsFile();
}

void Tracer::setStatsInterval(unsigned int n) {
  if (n > 1000) {
    traceMessage(this, QX_LEVEL_ERROR, "Stats interval > 1000 -> Use default");
    _statsInterval = 50;
    return;
  }
  _statsInterval = n;
}

void Tracer::print(const std::string& text, int level) {
  MessageCallback receiver = _receiver ? _receiver : defaultReceiver;
  if (_prefix == QX_NO_PREFIX) {
    receiver(text.c_str(), level);
    return;
  }
  const std::string out = "[" + std::to_string(_prefix) + "] " + text;
  receiver(out.c_str(), level);
}

void Tracer::beginSection(const std::string& title) {
  const std::string indent(_depth > 0 ? 2 * static_cast<std::size_t>(_depth) : 0, ' ');
  print(indent + " => " + title + "\n", QX_LEVEL_LISTING);
  ++_depth;
}

void Tracer::endSection(const std::string& title) {
  --_depth;
  const std::string indent(_depth > 0 ? 2 * static_cast<std::size_t>(_depth) : 0, ' ');
  print(indent + " ## " + title + "\n", QX_LEVEL_LISTING);
}

std::string Tracer::statsHeader(bool allProportions) {
  std::string h = kStatsHead;
  if (allProportions) h += kStatsProportions;
  h += kStatsTail;
  return h;
}

const char* Tracer::centerlineStatsHeader() {
  return "Iteration;Dist_previous;Curv_abscissa;Cart_abscissa;Cart_ordinate;Elevation;Curvature;"
         "Vel_perturb;Velocity;Mean_depth;True_elevation";
}

const char* Tracer::grainsizeStatsHeader() {
  return "Side;Flow_Max_Thickness;Flow_Eff_Thickness;Flow_Super_Elev;Flow_Mean_Velocity;"
         "Flow_Mean_Concent;Flow_Velocity_Perturb;Elevation;Curvature;Grainsize";
}

bool Tracer::openOne(std::ofstream& stream, const std::string& name, std::ios_base::openmode mode) {
  if (stream.is_open()) return true;
  stream.clear();
  stream.open(name, mode | std::ios_base::out);
  if (stream.is_open()) return true;
  print("Error opening CSV file:" + name, QX_LEVEL_ERROR);
  return false;
}

bool Tracer::openStatsFile(std::ios_base::openmode mode) {
  return openOne(_statsFile, _statsName, mode);
}
bool Tracer::openCenterlineStatsFile(std::ios_base::openmode mode) {
  return openOne(_centerlineFile, _centerlineName, mode);
}
bool Tracer::openGrainsizeStatsFile(std::ios_base::openmode mode) {
  return openOne(_grainsizeFile, _grainsizeName, mode);
}

bool Tracer::openStatsFiles() {
  struct File {
    bool enabled;
    std::ofstream& stream;
    const std::string& name;
    const char* undefinedText;
    std::string header;
  };
  File files[] = {
      {isStatsOn(), _statsFile, _statsName, "Statistics file not defined!",
       statsHeader(isStatsAllProportions())},
      {isCenterlineStatsOn(), _centerlineFile, _centerlineName,
       "Centerline statistics file not defined!", centerlineStatsHeader()},
      {isGrainsizeStatsOn(), _grainsizeFile, _grainsizeName,
       "Grain size statistics file not defined!", grainsizeStatsHeader()},
  };
  for (File& f : files) {
    if (!f.enabled) continue;
    if (f.name.empty()) {
      print(f.undefinedText, QX_LEVEL_ERROR);
      return false;
    }
    closeStream(f.stream);
    if (!openOne(f.stream, f.name, std::ios_base::out | std::ios_base::trunc)) return false;
    f.stream << f.header << '\n';
    f.stream.flush();
  }
  return true;
}

void Tracer::writeLine(bool enabled, std::ofstream& stream, const std::string& line) {
  if (!enabled || !stream.is_open()) return;
  stream << line << '\n';
  stream.flush();
}

void Tracer::writeStats(const std::string& line) {
  writeLine(isStatsOn(), _statsFile, line);
}
void Tracer::writeCenterlineStats(const std::string& line) {
  writeLine(isCenterlineStatsOn(), _centerlineFile, line);
}
void Tracer::writeGrainsizeStats(const std::string& line) {
  writeLine(isGrainsizeStatsOn(), _grainsizeFile, line);
}
