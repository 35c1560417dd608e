#include "kernel/block/Column.h"

#include <GL/gl.h>

#include "../foundations/Check.h"
#include "../network/Channel.h"
#include "kernel/network/Channel.h"
#include "kernel/foundations/Check.h"
