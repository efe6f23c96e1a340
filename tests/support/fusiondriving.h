// Driving the normalisation window as a user does: the answers a scripted
// prompter gives to its configuration and density mapping dialogs, and
// the wait for a run's results.
#pragma once

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <functional>

#include "app/fusion/vdxdensitymappingconfigeditor.h"
#include "app/fusion/vdxdensitymappingdialog.h"
#include "app/fusion/vdxdensitymappinggrideditor.h"
#include "app/fusion/vdxfusionconfigdialog.h"
#include "app/fusion/vdxfusionconfigdialogstructurepanel.h"
#include "app/fusion/vdxfusionstrategypanel.h"
#include "app/fusion/vdxfusionstructuretable.h"
#include "app/fusion/vdxfusionwindowmediator.h"
#include "app/fusion/vdxfusionwindowshapetable.h"
#include "app/views/vdxstacklistwidget.h"
#include "support/widgetdriving.h"

// The configuration dialog answered: the stacks' rows selected, the first
// structure made a reference, the alignment on, "OK" clicked; the dialog's
// result, which stays Rejected when OK is disabled or refuses. The name the
// dialog proposed is left in `proposedName` when given.
inline std::function<int(QDialog&)> normalizationAnswer(const QStringList& stacks,
                                                        QString* proposedName = nullptr) {
  return [stacks, proposedName](QDialog& d) {
    auto& dialog = dynamic_cast<VDXFusionConfigDialog&>(d);
    if (proposedName != nullptr) *proposedName = dialog.nameEdit().text();
    auto* const list = dialog.stackList().findChild<QListWidget*>();
    for (int k = 0; k < stacks.size(); ++k)
      clickListRow(*list, stacks[k], k == 0 ? Qt::NoModifier : Qt::ControlModifier);
    QTableWidget& structures = dialog.structurePanel().table();
    if (structures.rowCount() > 0) structures.item(0, 0)->setCheckState(Qt::Checked);
    dialog.strategyPanel().alignmentStep().setChecked(true);
    dialog.strategyPanel().alignmentBox().setChecked(true);
    // The prompter shows no dialog: a click that a disabled button ignores.
    dialog.okButton().click();
    return dialog.result();
  };
}

// Lets the layouts of a window or dialog settle after sizes changed: a
// layout request climbs one parent per round of posted events, so the
// rounds outnumber the levels of nested panels.
inline void settleLayouts() {
  for (int round = 0; round < 8; ++round) QApplication::processEvents();
}

// Waits until the window shows the results of the run it started.
inline bool waitForFusionResults(VDXFusionWindowMediator& mediator) {
  QSignalSpy changed(&mediator.summaryAction(), &QAction::changed);
  while (!mediator.summaryAction().isEnabled())
    if (!changed.wait(120000)) return false;
  return true;
}

// The density mapping dialog answered: every point shape of its left table
// and every mask of its right one selected, the method (0 histogram, 2
// Poisson) with neighbour rank k, the grid at the resolution; "OK" if it
// can be pressed.
inline std::function<int(QDialog&)> densityMapAnswer(int method, float resolution,
                                                     bool masks = true) {
  return [=](QDialog& d) {
    auto& dialog = dynamic_cast<VDXDensityMappingDialog&>(d);
    dialog.shapeTable().selectAll();
    if (masks) dialog.maskTable().selectAll();
    dialog.configEditor().methodActivated(method);
    dialog.configEditor().gridEditor().resolutionBox().setValue(resolution);
    return dialog.okButton().isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
}
