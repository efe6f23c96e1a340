// Two images or mosaic tiles whose colormaps differ where they must agree.
#include "image/colormaperror.h"

ColormapError::ColormapError() { setWhat("Colormap error"); }
