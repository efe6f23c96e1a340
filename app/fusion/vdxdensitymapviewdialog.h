// VDXDensityMapViewDialog: "Creating density map view", the settings of a
// new view of a density map.
#pragma once

#include <QDialog>

#include "app/fusion/vdxdensitymapviewconfig.h"
#include "numex/numexvector.h"

class VDXDensityMapViewConfigEditor;

// The settings editor above "Ok" (accept) and "Cancel" (reject).
class VDXDensityMapViewDialog : public QDialog {
  Q_OBJECT

 public:
  explicit VDXDensityMapViewDialog(QWidget* parent);

  void setConfig(const VDXDensityMapViewConfig& config);
  VDXDensityMapViewConfig getConfig() const;
  void setDensityRange(const Vector<float>& range);
  VDXDensityMapViewConfigEditor& editor() const { return *editor_; }

 private:
  VDXDensityMapViewConfigEditor* editor_;
};
