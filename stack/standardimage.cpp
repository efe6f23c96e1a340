// Calibration images of a stack.
#include "stack/standardimage.h"

StandardImage::StandardImage() : stack_(nullptr) {}

StandardImage::~StandardImage() = default;
