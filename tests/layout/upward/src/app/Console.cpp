#include "Console.h"

#include "gui/frame/MessageWindow.h"
#include "kernel/foundations/Check.h"
