#pragma once

#include "kernel/facies/Facies.h"

// Facies groups shared by the analyses of wells and of the block (core operations,
// proportions, inference). The undefined family 0 belongs to none of them.

// Largest family identifier a core sample may carry.
constexpr QX_int QX_LAST_SAMPLE_FACIES = QX_FACIES_PL;

// Modes that reduce facies to two classes: sand against the rest, channelized
// against the rest, or every facies for itself.
constexpr int QX_GROUP_SAND = 0;
constexpr int QX_GROUP_CHANNELIZED = 1;
constexpr int QX_GROUP_EVERY = 2;

namespace ondal {

// CL, PB, SP, CSI.
constexpr bool isSandFacies(QX_int family) {
  return family >= QX_FACIES_CL && family <= QX_FACIES_CSI;
}

// CL, PB, SP, MP, HP.
constexpr bool isChannelizedFacies(QX_int family) {
  return family == QX_FACIES_CL || family == QX_FACIES_PB || family == QX_FACIES_SP ||
         family == QX_FACIES_MP || family == QX_FACIES_HP;
}

// Defined and not sand: CCH to PL, the families counted in non-sand thickness sums.
constexpr bool isNonSandFacies(QX_int family) {
  return family >= QX_FACIES_CCH && family <= QX_LAST_SAMPLE_FACIES;
}

// OB, WL, DR, PL: the fine deposits a user class list is expected to map.
constexpr bool isClayFacies(QX_int family) {
  return family == QX_FACIES_OB || family == QX_FACIES_WL || family == QX_FACIES_DR ||
         family == QX_FACIES_PL;
}

}  // namespace ondal
