// The node values of the text grid files, written in a given axis order: the part
// every text writer shares.

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/grids/GridAxisOrder.h"
#include "kernel/grids/GridReal.h"
#include "kernel/grids/GridText.h"

bool GridReal::finishTextFile(OutDataFile& out, const std::string& path, iTracer* tracer,
                              const std::string& order, const char* undefinedText,
                              GridValueStream* source) const {
  if (!writeValuesInOrder(out, tracer, order, undefinedText, source)) {
    if (out.fail()) setLastError("Cannot write grid file " + path);
    return false;
  }
  if (!out.commit()) {
    setLastError("Cannot write grid file " + path);
    return false;
  }
  return true;
}

namespace {

// A node as the text writers put it: the given undefined text, or the grid's, for its
// undefined value.
void appendNode(std::string& text, const GridReal& grid, const int node[3],
                const char* undefinedText) {
  double v = QX_UNDEF_REAL;
  grid.getValue(node[0], node[1], node[2], v);
  if (v == grid.getUndefinedValue()) {
    if (undefinedText != nullptr)
      text += undefinedText;
    else
      text += grid.getUndefinedText();
  } else {
    ondal::appendDefault(text, v);
  }
}

// A value of a streamed grid at out: v compared with that grid's undefined value.
char* writeValue(char* out, double v, double undefinedValue, const std::string& undefined) {
  if (v == undefinedValue) {
    std::memcpy(out, undefined.data(), undefined.size());
    return out + undefined.size();
  }
  return ondal::writeDefault(out, v);
}

// Nodes asked of a source at a time, and the text that goes to the stream in one write.
constexpr std::size_t kStreamNodes = 16384;
constexpr std::size_t kStreamText = std::size_t(1) << 20;

}  // namespace

bool GridReal::writeStreamedValues(std::ostream& os, iTracer* tracer, const ondal::AxisOrder& axes,
                                   const char* undefinedText, GridValueStream& source) const {
  const int counts[3] = {_nx, _ny, _nz};
  const std::size_t inner = static_cast<std::size_t>(counts[axes.axis[0]]) *
                            static_cast<std::size_t>(counts[axes.axis[1]]);
  const int n3 = counts[axes.axis[2]];
  if (tracer) tracer->progress(-n3);

  std::vector<const GridReal*> grids(1, this);
  grids.insert(grids.end(), _variables.begin(), _variables.end());
  std::vector<std::string> undefined;
  for (const GridReal* g : grids)
    undefined.push_back(undefinedText != nullptr ? std::string(undefinedText)
                                                 : g->getUndefinedText());
  std::vector<double> buffer(grids.size() * std::min(inner, kStreamNodes));
  const std::size_t stride = buffer.size() / grids.size();
  std::vector<double*> values;
  for (std::size_t v = 0; v < grids.size(); ++v) values.push_back(buffer.data() + v * stride);

  // Room for one more line past the text's size: each variable's longest value and a blank.
  std::size_t line = 1;
  for (const std::string& u : undefined) line += std::max(u.size(), ondal::kDefaultChars) + 1;
  std::vector<char> text(kStreamText + line);
  char* const first = text.data();
  char* p = first;
  source.start(axes);
  for (int c3 = 0; c3 < n3; ++c3) {
    for (std::size_t done = 0; done < inner;) {
      const std::size_t count = std::min(stride, inner - done);
      source.next(count, values.data());
      for (std::size_t n = 0; n < count; ++n) {
        p = writeValue(p, values[0][n], getUndefinedValue(), undefined[0]);
        for (std::size_t v = 1; v < grids.size(); ++v) {
          *p++ = ' ';
          p = writeValue(p, values[v][n], grids[v]->getUndefinedValue(), undefined[v]);
        }
        *p++ = '\n';
        if (static_cast<std::size_t>(p - first) >= kStreamText) {
          // A full disk ends the write here rather than after every node was computed.
          if (!os.write(first, p - first)) return false;
          p = first;
        }
      }
      done += count;
    }
    if (tracer && !tracer->progress(1)) return false;
  }
  os.write(first, p - first);
  return !os.fail();
}

bool GridReal::writeValuesInOrder(std::ostream& os, iTracer* tracer, const std::string& order,
                                  const char* undefinedText, GridValueStream* source) const {
  std::string t1, t2, t3;
  ondal::AxisOrder axes;
  if (!parseAxisOrder(order, t1, t2, t3) || !ondal::toAxisOrder(t1, t2, t3, axes)) {
    setLastError("Order string is not valid!");
    return false;
  }
  if (source != nullptr) return writeStreamedValues(os, tracer, axes, undefinedText, *source);
  const int counts[3] = {_nx, _ny, _nz};
  const int n1 = counts[axes.axis[0]];
  const int n2 = counts[axes.axis[1]];
  const int n3 = counts[axes.axis[2]];
  if (tracer) tracer->progress(-n3);

  // The whole list is built first: a stop asked through progress writes nothing.
  std::string text;
  text.reserve(_values.size() * (8 + 8 * _variables.size()));
  int node[3] = {0, 0, 0};
  for (int c3 = 0; c3 < n3; ++c3) {
    node[axes.axis[2]] = axes.ascending[2] ? c3 : n3 - 1 - c3;
    for (int c2 = 0; c2 < n2; ++c2) {
      node[axes.axis[1]] = axes.ascending[1] ? c2 : n2 - 1 - c2;
      for (int c1 = 0; c1 < n1; ++c1) {
        node[axes.axis[0]] = axes.ascending[0] ? c1 : n1 - 1 - c1;
        appendNode(text, *this, node, undefinedText);
        for (const GridReal* extra : _variables) {
          text += ' ';
          appendNode(text, *extra, node, undefinedText);
        }
        text += '\n';
      }
    }
    if (tracer && !tracer->progress(1)) return false;
  }
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
  return !os.fail();
}
