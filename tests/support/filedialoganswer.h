// Answers to the program's file dialogs for ScriptedPrompter::dialogs.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

// Accepts the file dialog with the files chosen, all in one folder: the
// dialog moves to that folder and takes their names as if typed, so its
// selectedFiles() gives the absolute names and its directory() the folder.
inline std::function<int(QDialog&)> acceptFiles(const QStringList& files) {
  return [files](QDialog& d) {
    auto& dialog = dynamic_cast<QFileDialog&>(d);
    dialog.setDirectory(QFileInfo(files.first()).absolutePath());
    QStringList quoted;
    for (const QString& file : files) quoted.append('"' + QFileInfo(file).fileName() + '"');
    dialog.selectFile(files.size() == 1 ? QFileInfo(files.first()).fileName() : quoted.join(' '));
    return static_cast<int>(QDialog::Accepted);
  };
}

inline std::function<int(QDialog&)> acceptFiles(const std::vector<std::string>& files) {
  QStringList names;
  for (const std::string& file : files) names.append(QString::fromStdString(file));
  return acceptFiles(names);
}
