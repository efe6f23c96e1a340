// An image depth that an operation cannot take.
#include "image/deptherror.h"

DepthError::DepthError() { setWhat("Image depth error"); }
