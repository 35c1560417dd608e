#pragma once

#include <wx/string.h>

#include "gui/frame/MainFrame.h"
#include "kernel/batch/BatchFile.h"
#include "kernel/foundations/Check.h"
#include "kernel/simulator/SimulatorStatus.h"
