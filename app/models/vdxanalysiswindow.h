// VDXAnalysisWindow: the measurements of one stack in three sheets: the
// items of one model at a time ("Items"), the item counts per section
// ("Slices") and the models in three dimensions ("Models").
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/core/vdxeventclient.h"
#include "app/models/vdxsheetwork.h"

class Model;
class VDXAnalysisWindowMediator;
class VDXStack;

// A snapshot: the sheets are computed when the window gets its stack (the
// "Items" sheet again whenever its model choice changes) and do not follow
// later edits, but for the "Items" sheet's list of models, which follows
// models added, renamed and deleted (a deleted model whose items are shown
// leaves the sheet empty, with nothing chosen). "Save ..." (Ctrl+S) writes
// the sheet on display as a tab-separated text file, "Copy" (Ctrl+C) puts
// its selected cells on the clipboard, "Close" (Ctrl+W) closes the window.
// Several windows may be open at once, on one stack or on several.
//
// The window is a top-level window that owns itself: it is destroyed when
// it closes, and it closes when its stack closes. While a sheet computes,
// the window lets events run: closing it then stops the computation and
// closes the window once it has returned; a change of its stack stops the
// computation and leaves that sheet empty. Position and size live in the
// settings under "analysisWindow/pos" and "analysisWindow/size" (default:
// two thirds of the desktop at (0, 0)). The root window opens one on its
// current stack with VDXAnalysisWindow::open(stack).
class VDXAnalysisWindow : public QWidget, private VDXEventClient {
  Q_OBJECT

 public:
  // Builds the sheets, the menus and the tabs ("Items" in front), restores
  // the geometry and shows the window, without a stack.
  VDXAnalysisWindow();
  ~VDXAnalysisWindow() override;

  // A new window showing the stack; null once it has closed (at once when
  // the stack closed while the sheets were computed).
  static QPointer<VDXAnalysisWindow> open(const VDXStack& stack);

  // Computes every sheet for the stack, which must be open.
  void setStack(const VDXStack& stack);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void stackCloseEvent(VDXStackCloseEvent& e) override;
  void stackModifyEvent(VDXStackModifyEvent& e) override;
  void modelCreateEvent(VDXModelCreateEvent& e) override;
  void modelDeleteEvent(VDXModelDeleteEvent& e) override;
  void modelPropertiesEvent(VDXModelPropertiesEvent& e) override;
  // Whether the model is one of the stack's (while the window has one).
  bool holdsModel(const Model& model) const;
  void processSliceInsertionDeletionAction(VDXSliceInsertionDeletionAction& a) override;
  void workDone();

  std::unique_ptr<VDXAnalysisWindowMediator> mediator_;
  VDXSheetWork work_;
  const VDXStack* stack_;
  bool closePending_;
};
