// VDXVertexEditionToolBar: the floating tool window of the vertex editing
// actions.
#pragma once

#include <QWidget>

class QAction;
class QToolBar;

// A top-level tool window titled "Vertex edition tools" that stays on top;
// the vertex edition tool that creates it owns it.
class VDXVertexEditionToolBar : public QWidget {
  Q_OBJECT

 public:
  VDXVertexEditionToolBar();

  // Adds the action to the tool bar as a button.
  void addAction(QAction* action);

 private:
  QToolBar* toolBar;
};
