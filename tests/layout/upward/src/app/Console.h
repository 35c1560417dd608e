#pragma once

#include "interface/iTracer.h"
