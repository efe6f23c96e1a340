// The program-wide constants: the product's name and version, the
// organisation its settings are stored under, and the icon size of the
// tool bars.
#pragma once

#include <QSize>

inline constexpr char appName[] = "Veldra";
inline constexpr char appOrganizationName[] = "KORA";
inline constexpr char appVersionNumber[] = "0.1";
inline constexpr char appVersionDate[] = "2025";
inline const QSize toolBarIconSize(24, 24);
