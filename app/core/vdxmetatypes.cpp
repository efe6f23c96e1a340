// Registration of the meta-types the program's signals carry.
#include "app/core/vdxmetatypes.h"

void registerVeldraMetaTypes() {
  qRegisterMetaType<StackSlice*>("StackSlice*");
  qRegisterMetaType<Image*>("Image*");
  qRegisterMetaType<CanvasMode>("CanvasMode");
  qRegisterMetaType<ImageTransparencyMode>("ImageTransparencyMode");
}
