/*
 * Declares a stateless class whose one method is defined out of line.
 */
#pragma once

class Simulator {
 public:
  int run(int steps);
};
