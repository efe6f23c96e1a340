// The vertex editing tool window.
#include "app/widgets/vdxvertexeditiontoolbar.h"

#include <QHBoxLayout>
#include <QToolBar>

// With no parent and the Qt::Tool flag, the widget is a top-level window of its own; the tool bar
// is its child and is deleted with it.
VDXVertexEditionToolBar::VDXVertexEditionToolBar()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), toolBar(new QToolBar(this)) {
  setWindowTitle(QStringLiteral("Vertex edition tools"));
  auto* layout = new QHBoxLayout(this);
  // Zero margins and spacing let the window's frame fit closely around the tool bar.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolBar);
}

void VDXVertexEditionToolBar::addAction(QAction* action) { toolBar->addAction(action); }
