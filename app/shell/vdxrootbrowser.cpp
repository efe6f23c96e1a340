// The left part of a root window.
#include "app/shell/vdxrootbrowser.h"

#include <QVBoxLayout>

#include "app/views/vdxslicelistwidget.h"
#include "app/views/vdxstacklistwidget.h"
#include "app/widgets/vdxsplitter.h"

VDXRootBrowser::VDXRootBrowser(QWidget* parent)
    : QWidget(parent),
      splitter_(new VDXSplitter(this, QStringLiteral("rootBrowserSplitterSizes"))),
      stackList_(new VDXStackListWidget(splitter_)),
      sliceList_(new VDXSliceListWidget(splitter_)) {
  splitter_->setOrientation(Qt::Vertical);
  splitter_->setChildrenCollapsible(false);
  // A few stacks are open at a time; sections are many.
  splitter_->addWidget(stackList_, 150);
  splitter_->addWidget(sliceList_, 450);
  splitter_->restore();
  // The splitter stores its own state as a handle moves; the slot stores
  // the same, and also serves sizes set in code, which move no handle.
  connect(splitter_, &QSplitter::splitterMoved, this, &VDXRootBrowser::splitterMove);
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(splitter_);
}

void VDXRootBrowser::splitterMove() { splitter_->store(); }
