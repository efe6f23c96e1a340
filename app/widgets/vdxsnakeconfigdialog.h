// VDXSnakeConfigDialog: the "Snake parameters" dialog that the snake tool
// shows before each run.
#pragma once

#include <QDialog>

#include "app/widgets/vdxsnakeconfig.h"

class VDXSnakeConfigEditor;

// Modal and without parent: the settings editor in a raised panel, then
// "Cancel" (rejects) and "OK" (accepts). Starts on the default settings.
class VDXSnakeConfigDialog : public QDialog {
 public:
  VDXSnakeConfigDialog();

  void setConfig(const VDXSnakeConfig& config);
  VDXSnakeConfig getConfig() const;

 private:
  VDXSnakeConfigEditor* editor;
};
