// Colormaps written and read as lists of (red, green, blue) cells, for the
// tests of colormaps and of indexed images.
#pragma once

#include <array>
#include <vector>

#include "geometry/colormap.h"

using ColourCell = std::array<int, 3>;

// A colormap of the given cells, in order.
inline Colormap colormapOf(const std::vector<ColourCell>& cells) {
  Colormap map(static_cast<int>(cells.size()));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    map.getRed()[i] = static_cast<unsigned char>(cells[i][0]);
    map.getGreen()[i] = static_cast<unsigned char>(cells[i][1]);
    map.getBlue()[i] = static_cast<unsigned char>(cells[i][2]);
  }
  return map;
}

inline std::vector<ColourCell> cellsOf(const Colormap& map) {
  std::vector<ColourCell> cells;
  for (int i = 0; i < map.getSize(); ++i)
    cells.push_back({map.getRed()[i], map.getGreen()[i], map.getBlue()[i]});
  return cells;
}
