#pragma once

#include "kernel/foundations/Check.h"
