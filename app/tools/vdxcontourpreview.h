// VDXContourPreview: what a contour tool would make of the selected
// contour, shown over the section while its dialog is open, and stored
// into the contour when the user accepts.
#pragma once

#include <QString>
#include <memory>

class ModelItem;
class QDialog;
class VDXSliceEditWidgetCanvas;
template <class T>
class Vertices;

// The preview is an item of the contour's model and section that the
// section does not hold, painted as the canvas's extra item. With
// Original::Hidden the contour itself leaves its section's list while the
// preview shows, so that only the preview is drawn, and comes back at the
// end of that list (which orders only the listing; files list items by
// model). At destruction the extra item is removed, the canvas repaints
// and a hidden contour comes back, whatever ended the run.
class VDXContourPreview {
 public:
  enum class Original { Shown, Hidden };

  // The preview starts empty.
  VDXContourPreview(VDXSliceEditWidgetCanvas& canvas, ModelItem& original, Original mode);
  ~VDXContourPreview();
  VDXContourPreview(const VDXContourPreview&) = delete;
  VDXContourPreview& operator=(const VDXContourPreview&) = delete;

  // The preview takes copies of the vertices, wholly selected when
  // `selected`, and the canvas repaints.
  void show(const Vertices<int>& vertices, bool selected);
  const ModelItem& item() const { return *preview_; }
  ModelItem& original() const { return original_; }

  // Runs the tool's dialog modally through the prompter, then puts a
  // hidden contour back on its section; true when the dialog was accepted.
  bool runDialog(QDialog& dialog);
  // Puts a hidden contour back on its section now (once).
  void restoreOriginal();
  // Gives the contour the preview's vertices (all selected afterwards) as
  // the one action of a new step of its stack's history.
  void store();
  // store() when the preview has at least three vertices; otherwise a
  // warning box over the canvas with the title and text, and nothing
  // changes.
  void storeContour(const QString& title, const QString& refusal);

 private:
  VDXSliceEditWidgetCanvas& canvas_;
  ModelItem& original_;
  std::unique_ptr<ModelItem> preview_;
  bool hidden_;
};
