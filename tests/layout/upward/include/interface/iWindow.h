#pragma once

#include <wx/string.h>

#include "gui/frame/MainFrame.h"
#include "kernel/foundations/Check.h"
