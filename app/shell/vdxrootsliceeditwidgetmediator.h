// VDXRootSliceEditWidgetMediator: the logic of a root window's section
// editor: the slice editor's, reading its images through the one image
// server that every root window's editor and overview share.
#pragma once

// The editor mediator reaches its canvas inline.
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"

class VDXImageServer;

// All root windows' editors share one server, so a section shown in two
// windows (or in an editor and its overview) is read once and kept once.
// A section image that cannot be read is named in the Error box with the
// reason (the failure's text and the file) and the section, as other read
// errors are.
class VDXRootSliceEditWidgetMediator : public VDXSliceEditWidgetMediator {
  Q_OBJECT

 public:
  explicit VDXRootSliceEditWidgetMediator(VDXSliceEditWidget& widget);
  ~VDXRootSliceEditWidgetMediator() override;

  // The slice editor's initialisation, then the shared server attached.
  // ProgramError "No section image server" while __imageServer is null.
  void initialize() override;

  // The server of the root windows' editors. The program makes it after
  // the application object and destroys it before (its loads run on
  // threads), so the program sets this pointer for its own lifetime; not
  // owned.
  static VDXImageServer* __imageServer;
};
