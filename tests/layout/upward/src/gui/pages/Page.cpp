#include "gui/pages/Page.h"

#include "gui/frame/MainFrame.h"
#include "gui/pages/PageOwner.h"
#include "gui/project/Project.h"
#include "gui/widgets/DialogLayout.h"
