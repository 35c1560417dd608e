#include <wx/string.h>

#include "Console.h"
