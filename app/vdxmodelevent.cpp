// The model events' one checked accessor.
#include "app/vdxmodelevent.h"

#include "foundation/programerror.h"

Model& VDXModelEvent::getModel() {
  if (model_ == nullptr)
    throwError<ProgramError>("Model& VDXModelEvent::getModel()", "Model is null");
  return *model_;
}
