#include "kernel/cores/Core.h"

#include "kernel/hydraulics/MeanderCalculator.h"
#include "gui/project/Project.h"
