// The base of the bus's events.
#include "app/core/vdxevent.h"

VDXEvent::VDXEvent() : sender_(nullptr) {}

VDXEvent::~VDXEvent() = default;
