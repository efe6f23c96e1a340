// The source of raw random bits behind RandomGenerator.
#include "foundation/randomengine.h"

RandomEngine::~RandomEngine() = default;
