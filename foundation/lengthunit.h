// Metric length units, held as a power of ten of the metre, with the names
// and symbols of the SI prefixes.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// A length unit of 10^scale metres: 0 is the metre, -6 the micrometre, 3 the
// kilometre. Files store only the scale, so any scale is kept as given; the
// 17 scales of the SI prefixes from -24 to 24 in steps of 3 have a name and
// a symbol, any other scale shows as "???" before "meter" or "m". Names and
// symbols are UTF-8 (the micro sign is the two bytes C2 B5).
class LengthUnit {
 public:
  // The metre.
  LengthUnit();

  void setScale(int scale);
  int getScale() const;

  bool operator==(const LengthUnit& other) const;
  bool operator!=(const LengthUnit& other) const;

  // "micro", "kilo", empty for the metre, "???" off the table.
  std::string prefixName() const;
  // The micro sign, "k", empty for the metre, "???" off the table.
  std::string prefixSymbol() const;
  // Prefix name + "meter", such as "micrometer".
  std::string name() const;
  // Prefix symbol + "m", such as "km".
  std::string symbol() const;

  static std::string baseName();
  static std::string baseSymbol();

  // The 17 named scales in ascending order, and their names and symbols in
  // the same order (index 8 is the metre).
  static std::vector<int> availableScales();
  static std::vector<std::string> availableNames();
  static std::vector<std::string> availableSymbols();

 private:
  using PrefixMap = std::map<int, std::pair<std::string, std::string>>;

  // Scale -> (prefix name, prefix symbol), built on first use.
  static const PrefixMap& prefixMap();

  int scale_ = 0;
};
