// The logic of a root window's section editor.
#include "app/shell/vdxrootsliceeditwidgetmediator.h"

#include "app/core/vdxguiguard.h"
#include "app/core/vdximageproxy.h"
#include "app/core/vdxshowntext.h"
#include "app/views/vdxsliceeditwidget.h"
#include "foundation/exception.h"
#include "foundation/programerror.h"
#include "stack/stackslice.h"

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
  // result, for the section shown. A failure's text names a file, which
  // for a mosaic is the stack's description: the section is named too.
  const VDXImageProxy& proxy = getImageProxy();
  connect(&proxy, &VDXImageProxy::imageChanged, this, [this, &proxy] {
    if (!proxy.hasLoadError()) return;
    QString text = proxy.loadError();
    if (getCanvas().hasSlice())
      text += QStringLiteral("\nSection \"") + VDXShownText::name(getSlice().getName()) + '"';
    VDXGuiGuard::showErrorLater(text);
  });
}
