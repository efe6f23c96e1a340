// The file dialogs of the stack commands.
#include "app/shell/vdxfiledialog.h"

#include <QFileDialog>

namespace detail {

void configureFileDialog(QFileDialog& dialog, const QString& title, const QString& filter,
                         FileChoice choice, const QDir& start, const QSize& size) {
  // Qt's own dialog is set first, before any other option, mode or size is applied.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setWindowTitle(title);
  dialog.setNameFilter(filter);
  if (choice == FileChoice::SaveFile) {
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    // No accept mode is set here, so the dialog stays an open dialog, allowing one or more
    // existing files.
    dialog.setFileMode(QFileDialog::ExistingFiles);
  }
  // A relative start directory is resolved against the current directory.
  dialog.setDirectory(start.absolutePath());
  dialog.resize(size);
}

}  // namespace detail
