// Metric length units and the table of SI prefixes.
#include "foundation/lengthunit.h"

namespace {

// Stands in for both the prefix name and the prefix symbol of a scale that has no row in the
// table.
const char* const unknownPrefix = "???";

}  // namespace

// std::map keeps its keys in ascending order, so every loop over the table runs from -24 to 24 and
// the metre's row, scale 0, comes ninth.
const LengthUnit::PrefixMap& LengthUnit::prefixMap() {
  // A function-local static: C++ makes its first initialisation thread-safe.
  static const PrefixMap table = {
      {-24, {"yocto", "y"}},       {-21, {"zepto", "z"}}, {-18, {"atto", "a"}},
      {-15, {"femto", "f"}},       {-12, {"pico", "p"}},  {-9, {"nano", "n"}},
      {-6, {"micro", "\xC2\xB5"}}, {-3, {"milli", "m"}},  {0, {"", ""}},
      {3, {"kilo", "k"}},          {6, {"mega", "M"}},    {9, {"giga", "G"}},
      {12, {"tera", "T"}},         {15, {"peta", "P"}},   {18, {"exa", "E"}},
      {21, {"zetta", "Z"}},        {24, {"yotta", "Y"}},
  };
  return table;
}

LengthUnit::LengthUnit() = default;

void LengthUnit::setScale(int scale) { scale_ = scale; }

int LengthUnit::getScale() const { return scale_; }

// Units compare by scale alone, so two units of any scale off the table are equal only when their
// scales are.
bool LengthUnit::operator==(const LengthUnit& other) const { return scale_ == other.scale_; }

bool LengthUnit::operator!=(const LengthUnit& other) const { return !(*this == other); }

std::string LengthUnit::prefixName() const {
  const auto row = prefixMap().find(scale_);
  return row == prefixMap().end() ? unknownPrefix : row->second.first;
}

std::string LengthUnit::prefixSymbol() const {
  const auto row = prefixMap().find(scale_);
  return row == prefixMap().end() ? unknownPrefix : row->second.second;
}

// For the metre the prefix name is empty, so the result is just "meter".
std::string LengthUnit::name() const { return prefixName() + baseName(); }

std::string LengthUnit::symbol() const { return prefixSymbol() + baseSymbol(); }

std::string LengthUnit::baseName() { return "meter"; }

std::string LengthUnit::baseSymbol() { return "m"; }

std::vector<int> LengthUnit::availableScales() {
  std::vector<int> scales;
  // The map's order gives the ascending scales, and the name and symbol lists below follow the
  // same order, so an index means the same unit in all three.
  for (const auto& row : prefixMap()) scales.push_back(row.first);
  return scales;
}

std::vector<std::string> LengthUnit::availableNames() {
  std::vector<std::string> names;
  // The first member of each row's pair is the prefix name, the second the prefix symbol.
  for (const auto& row : prefixMap()) names.push_back(row.second.first + baseName());
  return names;
}

std::vector<std::string> LengthUnit::availableSymbols() {
  std::vector<std::string> symbols;
  for (const auto& row : prefixMap()) symbols.push_back(row.second.second + baseSymbol());
  return symbols;
}
