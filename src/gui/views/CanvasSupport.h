#pragma once

// What the canvas's list sources share: the error line, the parameters the windows read
// and the tests on them.

#include <string>

class Network;
class iParameters;

namespace ondal::canvas {

// An error line through the main window's tracer.
void reportError(const std::string& text);
// The main window's parameters, else those of the network shown; null without either.
const iParameters* viewParameters(const Network* network);
// The simulation has an upper limit.
bool hasUpperLimit(const Network* network);
bool turbiditeOrLobe(const Network* network);

}  // namespace ondal::canvas
