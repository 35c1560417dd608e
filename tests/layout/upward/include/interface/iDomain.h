#pragma once

#include "interface/iChannel.h"
#include "kernel/grids/GridGeometry.h"
#include "kernel/network/Channel.h"
