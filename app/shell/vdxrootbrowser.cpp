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
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(splitter_);
}
