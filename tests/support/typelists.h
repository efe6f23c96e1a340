// The element-type lists of the typed tests, one per template family.
#pragma once

#include <gtest/gtest.h>

using VectorElementTypes = ::testing::Types<bool, char, unsigned char, short, unsigned short, int,
                                            unsigned int, float, double, long double>;
using IntegerElementTypes =
    ::testing::Types<char, unsigned char, short, unsigned short, int, unsigned int>;
using FloatingElementTypes = ::testing::Types<float, double, long double>;
using ShapeElementTypes = ::testing::Types<int, float, double, long double>;
