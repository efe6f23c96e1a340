// The logic of a root window's section editor.
#include "app/shell/vdxrootsliceeditwidgetmediator.h"

#include "app/views/vdxsliceeditwidget.h"
#include "foundation/exception.h"
#include "foundation/programerror.h"

VDXImageServer* VDXRootSliceEditWidgetMediator::__imageServer = nullptr;

VDXRootSliceEditWidgetMediator::VDXRootSliceEditWidgetMediator(VDXSliceEditWidget& widget)
    : VDXSliceEditWidgetMediator(widget) {}

VDXRootSliceEditWidgetMediator::~VDXRootSliceEditWidgetMediator() = default;

void VDXRootSliceEditWidgetMediator::initialize() {
  if (__imageServer == nullptr)
    throwError<ProgramError>("virtual void VDXRootSliceEditWidgetMediator::initialize()",
                             "No section image server");
  VDXSliceEditWidgetMediator::initialize();
  setImageServer(*__imageServer);
}
