// The file dialogs of the stack commands, configured one way.
//
// Internal to app/.
#pragma once

#include <QDir>
#include <QSize>
#include <QString>

class QFileDialog;

namespace detail {

// What the user picks: several existing files, or one name to save under.
enum class FileChoice { ExistingFiles, SaveFile };

// Configures a dialog built with its parent and empty caption, directory
// and filter: the title, the name filter, the choice (a save dialog asks
// no overwrite question of its own: the caller asks once it has completed
// the name), the start directory (the absolute path of `start`) and the
// size. The dialog is Qt's own, not the desktop's, so that it takes the
// size and reports the directory it shows when it closes. The caller runs
// it through VDXPrompter::exec.
void configureFileDialog(QFileDialog& dialog, const QString& title, const QString& filter,
                         FileChoice choice, const QDir& start, const QSize& size);

}  // namespace detail
