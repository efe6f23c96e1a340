// The process-wide print settings and their initial values.
#include "numex/numex.h"

// Starting values: width 7, two decimals, a zero threshold of 0 and vectors on one line.
int Numex::__io_width = 7;
int Numex::__io_precision = 2;
float Numex::__io_epsilon = 0.0f;
bool Numex::__io_transpose = false;

// Each setter stores its argument as given, without a range check.
void Numex::setIOWidth(int width) { __io_width = width; }

int Numex::getIOWidth() { return __io_width; }

void Numex::setIOPrecision(int precision) { __io_precision = precision; }

int Numex::getIOPrecision() { return __io_precision; }

void Numex::setIOEpsilon(float epsilon) { __io_epsilon = epsilon; }

float Numex::getIOEpsilon() { return __io_epsilon; }

void Numex::setIOTranspose(bool transpose) { __io_transpose = transpose; }

bool Numex::getIOTranspose() { return __io_transpose; }
