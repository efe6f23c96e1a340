// VDXSheetProgress: the progress of filling one measurement sheet, with
// Cancel, over the sheet's window.
#pragma once

#include "app/models/vdxsheetwork.h"
#include "app/widgets/vdxprogressdialog.h"
#include "foundation/progresssubject.h"

class QWidget;

// A sheet that measures model by model or item by item makes one for the
// loop and calls advance() before each step. The progress dialog is modal
// to the sheet's window only (the other windows stay usable) and shows
// once the work has taken half a second. Each advance lets pending events
// run (at most every 100 ms), so the window stays alive, and then says
// whether the loop goes on: not once the user pressed Cancel (which tells
// the work to stop, so the other tables of the sheet stop too) or the
// sheet's work was told to stop. A loop told to stop returns at once,
// reading nothing more of the stack, and leaves its sheet without rows, so
// that no partial table is saved. The progress also marks the work busy
// for its life.
class VDXSheetProgress : public ProgressSubject {
 public:
  // `total` steps; `work` may be null (a sheet on its own).
  VDXSheetProgress(QWidget& sheet, int total, VDXSheetWork* work);
  ~VDXSheetProgress() override;

  // `done` steps of the total are done.
  bool advance(int done);

 private:
  VDXSheetWork::Scope busy_;
  VDXSheetWork* work_;
  unsigned int total_;
  VDXProgressDialog dialog_;
};
