#include "kernel/block/Column.h"

#include <GL/gl.h>

#include "kernel/network/Channel.h"
#include "kernel/foundations/Check.h"
