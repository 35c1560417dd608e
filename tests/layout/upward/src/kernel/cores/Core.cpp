#include "kernel/cores/Core.h"

#include "../../app/Console.h"
#include "Console.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "gui/project/Project.h"
