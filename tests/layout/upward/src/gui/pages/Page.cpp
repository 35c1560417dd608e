#include "gui/pages/Page.h"

#include "Console.h"
#include "frame/MainFrameParts.h"
#include "gui/frame/MainFrame.h"
#include "gui/pages/PageOwner.h"
#include "gui/project/Project.h"
#include "gui/widgets/DialogLayout.h"
#include "ondal_icon.xpm"
