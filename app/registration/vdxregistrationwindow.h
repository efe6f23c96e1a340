// VDXRegistrationWindow: the window that aligns the sections of one stack,
// each on its predecessor, by hand or automatically.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/core/vdxeventclient.h"
#include "app/core/vdxstack.h"

class VDXAutomaticRegistrationPanel;
class VDXRegistrationCanvas;
class VDXRegistrationMediator;
class VDXRegistrationPanel;
class VDXRegistrationStatusBar;
class VDXRegistrationToolBar;

// A top-level window that shows itself when built and deletes itself when
// closed; open one with
//   (new VDXRegistrationWindow)->setStack(stack);
// A stack of fewer than 2 sections is refused silently, and a stack whose
// registrationWindowOpen flag is set already has its window: the caller
// opens none then. The window sets the flag while it shows the stack and
// clears it when it closes; it closes when its stack closes and when the
// application is about to quit. Its geometry lives under
// "registrationWindow/pos" and "registrationWindow/size" (two thirds of
// the desktop by default). A close asked while the window works (an
// automatic registration, a section loading) stops that work after the
// section under way, and the window goes once it has returned; it stays
// the stack's registration window (the flag set) until then.
class VDXRegistrationWindow : public QWidget, public VDXEventClient {
  Q_OBJECT

 public:
  VDXRegistrationWindow();
  ~VDXRegistrationWindow() override;

  void setStack(VDXStack& stack);

  VDXRegistrationMediator& mediator() { return *mediator_; }
  VDXRegistrationCanvas& canvas() { return *canvas_; }
  VDXRegistrationPanel& panel() { return *panel_; }
  VDXRegistrationStatusBar& statusBar() { return *statusBar_; }
  VDXRegistrationToolBar& toolBar() { return *toolBar_; }
  VDXAutomaticRegistrationPanel& automaticPanel() { return *automaticPanel_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void stackCloseEvent(VDXStackCloseEvent& e) override;

  QPointer<VDXStack> stack_;
  VDXAutomaticRegistrationPanel* automaticPanel_;
  VDXRegistrationCanvas* canvas_;
  VDXRegistrationPanel* panel_;
  VDXRegistrationStatusBar* statusBar_;
  VDXRegistrationToolBar* toolBar_;
  std::unique_ptr<VDXRegistrationMediator> mediator_;
};
