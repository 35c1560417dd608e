#include "gui/stray/Stray.h"
