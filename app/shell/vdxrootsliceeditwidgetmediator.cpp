// The logic of a root window's section editor.
#include "app/shell/vdxrootsliceeditwidgetmediator.h"

#include "app/core/vdxguiguard.h"
#include "app/core/vdximageproxy.h"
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
  // The status line has room for the start of a failed load's text only.
  // The box waits for the event loop: the failure arrives as a worker's
  // result.
  const VDXImageProxy& proxy = getImageProxy();
  connect(&proxy, &VDXImageProxy::imageChanged, this, [&proxy] {
    if (proxy.hasLoadError()) VDXGuiGuard::showErrorLater(proxy.loadError());
  });
}
