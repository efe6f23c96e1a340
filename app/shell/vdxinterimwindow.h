// VDXInterimWindow: the program's window until the root window arrives:
// the open stack's sections as a list, as a panorama and one at a time in
// a section view, with the overview beside it.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>

class BlackWhiteDoubleSlider;
class QAction;
class StackSlice;
class VDXImageServer;
class VDXOverviewWidget;
class VDXPanorama;
class VDXSliceListWidget;
class VDXSliceWidget;
class VDXStack;

// A stand-in, kept small: it opens stacks from files, shows the last one
// opened, and shows in the section view (with its grey-level slider, its
// zoom commands and its status bar) the section chosen in the list or
// selected in the panorama; the overview frames the part the section view
// shows. The section view and the overview share the program's section
// image server. The stacks it opened are closed when it goes.
class VDXInterimWindow : public QMainWindow {
  Q_OBJECT

 public:
  // sectionServer: the program's section image server; it must outlive
  // the window.
  explicit VDXInterimWindow(VDXImageServer& sectionServer);
  ~VDXInterimWindow() override;

  // Opens the stack description file through the stack front end (which
  // names a file it cannot read in the Error box) and shows the stack.
  void openStack(const QString& fileName);

 private:
  void showStack(VDXStack& stack);
  // Shows the section in the section view and the overview and selects it
  // in the list and the panorama.
  void showSlice(StackSlice& section);
  void sliceSelectionChange();

  VDXImageServer& sectionServer_;
  VDXSliceListWidget* sliceList_;
  VDXPanorama* panorama_;
  BlackWhiteDoubleSlider* greyLevels_;
  VDXSliceWidget* sliceView_;
  std::unique_ptr<VDXOverviewWidget> overview_;
  QAction* overviewAction_;
  StackSlice* shownSlice_;
};
