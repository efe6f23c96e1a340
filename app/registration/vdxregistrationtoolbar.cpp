// The tool bar of the registration window.
#include "app/registration/vdxregistrationtoolbar.h"

#include <QHBoxLayout>

#include "app/widgets/vdxmodetoolbar.h"
#include "app/widgets/vdxnavigationtoolbar.h"

// The minimum size is taken from the size hint after the layout is built, so the frame never
// shrinks below its buttons. The connects below relay each child signal to the toolbar's signal of
// the same meaning, unchanged.
VDXRegistrationToolBar::VDXRegistrationToolBar(QWidget* parent) : QFrame(parent) {
  auto* modes = new VDXModeToolBar(this);
  auto* navigation = new VDXNavigationToolBar(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(10);
  layout->addWidget(modes);
  layout->addWidget(navigation);
  layout->addStretch();
  setMinimumSize(minimumSizeHint());
  connect(modes, &VDXModeToolBar::modeClicked, this, &VDXRegistrationToolBar::modeClicked);
  connect(navigation, &VDXNavigationToolBar::firstClicked, this,
          &VDXRegistrationToolBar::firstClicked);
  connect(navigation, &VDXNavigationToolBar::lastClicked, this,
          &VDXRegistrationToolBar::lastClicked);
  connect(navigation, &VDXNavigationToolBar::nextClicked, this,
          &VDXRegistrationToolBar::nextClicked);
  connect(navigation, &VDXNavigationToolBar::previousClicked, this,
          &VDXRegistrationToolBar::previousClicked);
}
