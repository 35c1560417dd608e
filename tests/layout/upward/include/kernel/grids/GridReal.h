/*
 * Defines an empty class, a complete type without data or operations.
 */
#pragma once

class GridReal {};
