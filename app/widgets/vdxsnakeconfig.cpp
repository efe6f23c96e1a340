// The snake tool's settings.
#include "app/widgets/vdxsnakeconfig.h"

VDXSnakeConfig::VDXSnakeConfig() = default;

VDXSnakeConfig::VDXSnakeConfig(const SnakeConfig& c) : SnakeConfig(c) {}
