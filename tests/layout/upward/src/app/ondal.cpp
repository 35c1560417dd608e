#include "Console.h"
#include "gui/frame/Main.h"
