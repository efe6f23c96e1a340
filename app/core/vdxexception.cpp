// The core error in Qt's exception form.
#include "app/core/vdxexception.h"

VDXException::VDXException() = default;

VDXException::VDXException(const Exception& e) : Exception(e) {}

VDXException::~VDXException() = default;

void VDXException::raise() const { throw *this; }

VDXException* VDXException::clone() const { return new VDXException(*this); }
