// The splitter that remembers its state.
#include "app/widgets/vdxsplitter.h"

#include <QSettings>

#include "app/core/vdxconfig.h"

VDXSplitter::VDXSplitter(QWidget* parent, const QString& key) : QSplitter(parent), key(key) {
  // Every handle move calls store(), so the state is written at each move.
  connect(this, &QSplitter::splitterMoved, this, &VDXSplitter::splitterMove);
}

void VDXSplitter::addWidget(QWidget* widget, int size) {
  QSplitter::addWidget(widget);
  // Only this overload records a size, so a mix of both overloads leaves fewer sizes than widgets.
  initialSizes.append(size);
}

void VDXSplitter::addWidget(QWidget* widget) { QSplitter::addWidget(widget); }

void VDXSplitter::splitterMove() { store(); }

void VDXSplitter::store() const {
  // Each call opens a new settings object and writes the saveState() bytes under the key.
  QSettings(appOrganizationName, appName).setValue(key, saveState());
}

void VDXSplitter::restore() {
  const QSettings store(appOrganizationName, appName);
  // A missing key or bytes that restoreState rejects fall through to the initial sizes.
  if (store.contains(key) && restoreState(store.value(key).toByteArray())) return;
  // With 3 widgets and only 2 recorded sizes the counts differ, so the sizes stay as Qt laid them
  // out.
  if (initialSizes.size() == count()) setSizes(initialSizes);
}
