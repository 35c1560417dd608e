#include "kernel/grids/GridAxisOrder.h"

#include "kernel/foundations/StringUtils.h"

bool isValidAxisOrder(const std::string& t1, const std::string& t2, const std::string& t3) {
  ondal::AxisOrder scratch;
  return ondal::toAxisOrder(t1, t2, t3, scratch);
}

bool parseAxisOrder(const std::string& order, std::string& t1, std::string& t2, std::string& t3) {
  const std::string o = ondal::trim(order);
  const auto first = o.find(' ');
  if (first == std::string::npos) return false;
  t1 = ondal::trim(o.substr(0, first));
  const std::string rest = o.substr(first + 1);
  const auto second = rest.find(' ');
  if (second == std::string::npos) return false;
  t2 = ondal::trim(rest.substr(0, second));
  t3 = ondal::trim(rest.substr(second + 1));
  return isValidAxisOrder(t1, t2, t3);
}

bool isValidOrderString(const std::string& order) {
  std::string t1, t2, t3;
  return parseAxisOrder(order, t1, t2, t3);
}

namespace ondal {

bool toAxisOrder(const std::string& t1, const std::string& t2, const std::string& t3,
                 AxisOrder& out) {
  const std::string* tokens[3] = {&t1, &t2, &t3};
  AxisOrder order;
  bool seen[3] = {false, false, false};
  for (int m = 0; m < 3; ++m) {
    const std::string t = toUpper(*tokens[m]);
    if (t.size() != 2 || (t[0] != '+' && t[0] != '-')) return false;
    if (t[1] < 'X' || t[1] > 'Z') return false;
    const int axis = t[1] - 'X';
    if (seen[axis]) return false;
    seen[axis] = true;
    order.axis[m] = axis;
    order.ascending[m] = t[0] == '+';
  }
  out = order;
  return true;
}

}  // namespace ondal
