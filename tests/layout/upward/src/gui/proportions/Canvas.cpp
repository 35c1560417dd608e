#include "gui/proportions/Canvas.h"

#include "gui/wells/WellStatDialog.h"
#include "gui/views/BlockColors.h"
