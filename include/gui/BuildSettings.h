#pragma once

// Settings of the build that the dialogs of the Help menu show: addresses, the maker's
// wording of the ownership lines and the product's descriptions.
namespace ondal::build {

inline constexpr const char* kProductName = "ONDAL";
inline constexpr const char* kWebAddress = "https://www.ondal.example.org";
// The licence agreement's page, opened when no licence text lies beside the program.
inline constexpr const char* kLicenseAddress = "https://www.ondal.example.org/license";
inline constexpr const char* kContactAddress = "contact@ondal.example.org";
inline constexpr const char* kFreeglutAddress = "https://freeglut.sourceforge.net";
inline constexpr const char* kWxWidgetsAddress = "https://www.wxwidgets.org";

// The About dialog's second row: ownership, makers, description.
inline constexpr const char* kOwnershipLine = "Copyright (C) 2026 Veldor Halmo, KVT and Ostrave";
inline constexpr const char* kMakersLine = "VELDOR HALMO - KVT - OSTRAVE";
inline constexpr const char* kDescriptionLine =
    "A process-based simulator of meandering channelized sedimentary reservoirs";

// The citation's second and third lines.
inline constexpr const char* kCitationModelsLine =
    "Process-based models of meandering channelized reservoirs";
inline constexpr const char* kCitationOwnershipLine =
    "Software owned and distributed by Veldor Halmo, KVT and Ostrave";

}  // namespace ondal::build
