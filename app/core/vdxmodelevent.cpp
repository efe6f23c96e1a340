// The model events' one checked accessor.
#include "app/core/vdxmodelevent.h"

#include "foundation/programerror.h"

Model& VDXModelEvent::getModel() {
  if (model_ == nullptr)
    throwError<ProgramError>("Model& VDXModelEvent::getModel()", "Model is null");
  return *model_;
}
