// An answer to the "New stack" dialog for ScriptedPrompter::dialogs: the
// fields filled and the image files added as a user would.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/shell/vdxnewstackdialog.h"
#include "app/shell/vdxstackimagelisteditor.h"
#include "support/filedialoganswer.h"
#include "support/scriptedprompter.h"

// Types the name and the spacing, picks the length unit by its exponent,
// ticks the absolute image paths, gives the pixel width (with aspect ratio
// 1) unless `pixelWidth` is empty, adds each file through "Add..." and
// presses "Done"; the result is the dialog's.
inline std::function<int(QDialog&)> fillNewStack(ScriptedPrompter& prompter, const QString& name,
                                                 const QString& spacing, int unitScale,
                                                 const QStringList& files,
                                                 const QString& pixelWidth = QString()) {
  return [&prompter, name, spacing, unitScale, files, pixelWidth](QDialog& d) {
    auto& dialog = dynamic_cast<VDXNewStackDialog&>(d);
    dialog.findChild<QLineEdit*>("name")->setText(name);
    dialog.findChild<QLineEdit*>("sliceSpacing")->setText(spacing);
    auto* units = dialog.findChild<QComboBox*>();
    units->setCurrentIndex(units->findData(unitScale));
    dialog.findChild<QCheckBox*>()->click();
    if (!pixelWidth.isEmpty()) {
      dialog.findChild<QLineEdit*>("aspectRatio")->setText("1");
      dialog.findChild<QLineEdit*>("pixelWidth")->setText(pixelWidth);
    }
    for (const QString& file : files) {
      prompter.dialogs.push_front(acceptFiles(QStringList{file}));
      dialog.findChild<VDXStackImageListEditor*>()->addImages();
    }
    dialog.validate();
    return dialog.result();
  };
}
