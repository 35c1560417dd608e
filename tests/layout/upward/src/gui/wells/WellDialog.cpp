#include "gui/wells/WellDialog.h"

#include "gui/pages/WellsInput.h"
#include "gui/widgets/DialogLayout.h"
