/*
 * Hands the step count straight back; no simulation takes place.
 */
#include "kernel/simulator/Simulator.h"

int Simulator::run(int steps) { return steps; }
