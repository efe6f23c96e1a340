// VDXStackBackups: the numbered backups of a stack description file, taken
// as a save replaces the file.
#pragma once

#include <string>

// Backup k of a file is its name followed by "~" and k ("s.sdf~1"); 1 is
// the newest, `maximum` the oldest kept. A save makes the previous file
// backup 1, moves backup k to k+1 for k < maximum and drops backup
// `maximum`; a backup numbered above the maximum (left by a larger one) is
// never touched.
//
// The rotation waits for the save: the constructor copies the file aside
// (beside it, under a temporary name) and only commit() rotates and makes
// that copy backup 1, so a save that fails leaves the file and every
// backup as they were, and the copy goes with the object. Backups are
// copies: the file itself stays in place for the writer. Failures to copy,
// move or remove are ignored (the writer's atomic replacement protects the
// file); with no copy, commit does nothing.
class VDXStackBackups {
 public:
  // Copies the file aside when `maximum` is above 0 and the file (or the
  // file a link names) is a regular file; nothing otherwise.
  VDXStackBackups(std::string file, int maximum);
  // Removes the copy unless commit() took it.
  ~VDXStackBackups();
  VDXStackBackups(const VDXStackBackups&) = delete;
  VDXStackBackups& operator=(const VDXStackBackups&) = delete;

  // Drops backup `maximum`, moves the others up by one, newest last, and
  // makes the copy backup 1.
  void commit();

  // The name of backup k.
  static std::string backupName(const std::string& file, int k);

 private:
  std::string file_;
  int maximum_;
  std::string copy_;
};
