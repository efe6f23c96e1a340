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
// The rotation waits for the save: the constructor sets the file's present
// contents aside (beside it, in a temporary folder) and only commit()
// rotates and makes them backup 1, so a save that fails leaves the file and
// every backup as they were, and what was set aside goes with the object.
// The file itself stays in place for the writer. Failures to set aside,
// move or remove are ignored (the writer's atomic replacement protects the
// file); with nothing set aside, commit does nothing.
class VDXStackBackups {
 public:
  // How the contents are set aside. Replaced: the caller replaces the file
  // whole, by renaming a new file over it (as StackWriter does), so a hard
  // link to the file keeps the present contents at no cost; a copy is made
  // where no link can be (another file system). Copied: always a copy, for
  // a file that may later be written in place.
  enum class Aside { Replaced, Copied };

  // Sets the contents aside when `maximum` is above 0 and the file (or the
  // file a symbolic link names) is a regular file; nothing otherwise.
  VDXStackBackups(std::string file, int maximum, Aside aside);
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
  // The folder holding the contents set aside; empty when none are.
  std::string folder_;
};
