// VDXStackIO: the stack input/output front end: the one place where the
// user's file choices become stacks and stacks become files.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/progressproxy.h"

class QString;
class QWidget;
class VDXStack;

// Each File or Edit command and the quit confirmation build one for the
// command, with the root window as parent of every box and dialog it
// opens, may attach a progress monitor (open, save, save as, close),
// call one operation and drop it. A stack it returns is registered with
// VDXStackServer::stackServer, which owns it; the caller makes it current.
// As a progress relay it passes the reader's and the writer's progress,
// and its own "Saving <file>..." notices, to its monitors.
//
// Nothing the user has is lost: a failed save keeps the old file and every
// backup and names the file and the reason; every close asks about a
// modified stack, and Cancel keeps it open and modified; files are read
// (their image headers included) before anything is created or recorded,
// and one that cannot be read is named in the Error box ("Error" with OK,
// VDXGuiGuard::showError) while nothing changes.
//
// File names are 8-bit texts as the system takes them; the file dialogs'
// names are converted with QFile::encodeName. Every dialog and box is
// modal and goes through VDXPrompter. GUI thread only.
class VDXStackIO : public ProgressProxy {
 public:
  // About the memory, in bytes, that one section of a new stack takes:
  // the section with its image source and name (about 360) and its row in
  // the section list (about 440), as bench/app/shell/sectionmemory_bench.cpp
  // measures them for the sections of a volume file, rounded up. Not
  // counted: the panorama's cells (about 19,000 each), made only when the
  // panorama shows, and the images and thumbnails, which depend on what is
  // looked at.
  static constexpr unsigned long long sectionBytes = 1000;

  // Stores the parent of the boxes and dialogs (not owned).
  explicit VDXStackIO(QWidget* parent);
  ~VDXStackIO() override;

  // Runs the "New stack" dialog and builds its stack: the dialog's name,
  // spacing, calibration, length unit and image-path policy; the images
  // path the first file's directory; one section per listed file, in list
  // order, named by the file without directory and last suffix (a name
  // already taken gets "-2", "-3", ...), with the stack's calibration and
  // the relative position 0 for the first and the spacing for the others.
  // Every image header is read first: a file that cannot be read, or
  // whose name the stack file cannot hold, is named in the Error box and
  // the dialog opens again with its values. Modified. Null when the
  // dialog is cancelled.
  VDXStack* newStack();
  // The "Open image stack" dialog ("*.vm", several files): a stack for
  // each file in turn, a failing one named in the Error box. The stack of
  // the last file, null when it failed or the dialog was cancelled.
  VDXStack* newStackFromFile();
  // newStackFromVoxelMatrixFile for a name whose suffix is "vm" (case
  // counts); FileFormatError "File format error" naming the file otherwise.
  VDXStack* newStackFromFile(const std::string& file);
  // A stack with one section per plane of the voxel-matrix file, named
  // "0000", "0001", ...; only the header is read, and the planes must fit:
  // their count times sectionBytes within what the system can give the
  // process (System::availableMemory), else FileError "Too many planes to
  // hold as sections (<planes> planes of about <sectionBytes> bytes each,
  // about <G> GB in all; the system can give about <A> GB)" naming the
  // file, before any section is made. The stack is named after
  // the file (without directory and last suffix); its calibration and
  // spacing are the voxel width, height and depth in the volume's unit (a
  // size that is not finite and above 0 is left to be derived, a depth
  // that is not finite gives 1); each section a copy of the calibration,
  // following the default spacing. Modified. The header's errors pass on
  // (TypeError for a volume of another element type); FileReadError "Cannot
  // open file for reading" for a name that is not a regular file; a
  // FileError "A stack file cannot hold this file name" for a name with
  // white space the file cannot keep. Nothing is created on failure.
  VDXStack* newStackFromVoxelMatrixFile(const std::string& file);

  // The "Open stack" dialog ("*.sdf", several files): openStack for each
  // in turn; the stack of the last file (null when it failed or the dialog
  // was cancelled). Stacks of earlier files stay open whatever happens to
  // later ones.
  VDXStack* openStack();
  // Reads a stack description file: the name completed as the reader
  // completes it (completeStackFileName) and made absolute against the
  // working directory; that name becomes the stack's file name and joins
  // the recent files. A file that cannot be read gives the Error box
  // "Error: cannot read <name>" with the reason on a line of its own ("No
  // such file.", "Not a regular file.", "Cannot open file for reading.")
  // and null. When the completed name does not exist but the name as
  // given does (its suffix not "sdf"), the box names the name as given:
  // "<file> is an image, not a stack description." for an image, "Not a
  // stack description file (its name does not end in ".sdf")." for another
  // file, "Not a regular file." for a folder. A non-empty reader log is
  // shown in the "Stack error messages" dialog; a stack with fatal errors
  // (a file that is no stack description, or too large for the memory, is
  // one) is then dropped (null), which the dialog says, and the open
  // stacks stay as they were.
  // Whatever is thrown while the file is read and its log shown gives the
  // Error box "Error: cannot read <name>" with the reason ("Not enough
  // memory to open it." for std::bad_alloc, the error's text otherwise)
  // and null, the open stacks unchanged.
  VDXStack* openStack(const std::string& file);

  // saveStackAs for a stack without a file name, else writeStack to its
  // file. True when written.
  bool saveStack(VDXStack& stack);
  // The "Save stack as..." dialog; the name completed by
  // completeStackFileName; an existing file is replaced only after "OK" in
  // "Confirm overwrite". True when written; false when cancelled or failed.
  bool saveStackAs(VDXStack& stack);
  // Writes the stack to `file` with StackWriter and rotates the backups
  // (VDXStackBackups, VDXPreferences::getMaxNumBackups()). On success the
  // stack becomes unmodified and `file` its file name. On failure the box
  // "Error" shows "Error: cannot write to <file>" and the reason ("Not
  // enough memory to save <file>." for std::bad_alloc, the error's text
  // otherwise); the file, the backups, the flag and the file name stay as
  // they were. A file written whose folder could not be synced
  // (FileSyncError) counts as written, backups included, and the box
  // "Warning" says that its durability was not confirmed.
  bool writeStack(VDXStack& stack, const std::string& file);
  // Rotates the backups of `file` and copies it to backup 1 now.
  void makeBackups(const std::string& file) const;

  // Closes the stack (VDXStackServer::removeStack). A modified one asks
  // "Closing stack..." with Save, Ignore and Cancel: Save writes it to its
  // file without backups (VDXStack::write), or runs "Save stack as..." for
  // a stack without a file name (cancelling it cancels the close); a
  // failed write asks "Write error" with Retry, Discard and Cancel, naming
  // the reason as writeStack does, and the stack stays open unless the
  // answer is Discard. True when the stack was closed.
  bool closeStack(VDXStack& stack);
  // Closes the open stacks from the most recently opened to the first,
  // stopping at the first refusal. True when every one was closed; false
  // when the user kept one, which keptStack() then names.
  bool closeAllStacks();
  // The stack at which the last closeAllStacks stopped; null before one
  // stopped.
  VDXStack* keptStack() const { return keptStack_; }

  // The "Select image files" dialog; the chosen files become sections
  // inserted at `position`, `position` + 1, ... (clamped to the stack) in
  // one undo step ("Insert slice"), each named as in newStack, with a copy
  // of the stack's calibration, following the default spacing. Every
  // header is read before the step opens: a failure is named in the Error
  // box and nothing changes. Modified. True when sections were inserted.
  bool insertSlice(VDXStack& stack, int position);
  bool insertSlice(VDXStack& stack);

 private:
  // The open-stack dialog (title, name filter, several files, from the
  // input directory, at the stored size): `open` for each file chosen, in
  // turn, a failing one named in the Error box; then the directory and the
  // size are remembered. The stack of the last file, or null.
  VDXStack* forChosenStackFiles(const QString& title, const QString& filter,
                                const std::function<VDXStack*(const std::string&)>& open);
  // openStack's reading: the stack read from `name`, the completed name
  // of `file`, its log shown; null, after the Error box, when it cannot be
  // read, and null when it has fatal errors.
  std::unique_ptr<VDXStack> readStack(const std::string& file, const std::string& name);
  // Save's answer in "Closing stack...": true when the stack may close
  // (written, or discarded after a failed write).
  bool saveBeforeClosing(VDXStack& stack);

  QWidget* parent_;
  VDXStack* keptStack_ = nullptr;
};
