// The stack input/output front end.
#include "app/shell/vdxstackio.h"

#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxpreferences.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxsettings.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxsliceinsertiondeletionaction.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"
#include "app/core/vdxstepguard.h"
#include "app/shell/vdxfiledialog.h"
#include "app/shell/vdxnewstackdialog.h"
#include "app/shell/vdxstackbackups.h"
#include "app/shell/vdxstackerrordialog.h"
#include "app/widgets/vdxwaitcursor.h"
#include "foundation/exception.h"
#include "foundation/fileformaterror.h"
#include "foundation/fileinfo.h"
#include "foundation/filereaderror.h"
#include "foundation/filesyncerror.h"
#include "foundation/system.h"
#include "image/imageheader.h"
#include "image/imagereader.h"
#include "image/imagesourcefile.h"
#include "image/imagesourcevoxelmatrixplane.h"
#include "image/voxelmatrix.h"
#include "stack/stackfilename.h"
#include "stack/stackfiletext.h"
#include "stack/stackreader.h"
#include "stack/stackwriter.h"

namespace {

QString shown(const std::string& name) {
  return QFile::decodeName(QByteArray::fromStdString(name));
}

std::string local(const QString& name) { return QFile::encodeName(name).toStdString(); }

// Why saving `file` failed, for the exception being handled: plainly for
// memory that ran out, whose own text says nothing to a user.
QString savingFailure(const std::string& file) {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return QStringLiteral("Not enough memory to save ") + shown(file) + QStringLiteral(".");
  } catch (...) {
    return VDXGuiGuard::describeCurrentException();
  }
}

// A file name the stack file must keep: one with white space it would
// change is refused before anything is made of it.
void requireHoldable(const std::string& file, const char* where) {
  if (!stackFileHoldsText(file))
    throwFileError<FileError>(where, "A stack file cannot hold this file name", file);
}

// Only regular files are read: a FIFO would block the reader for ever.
void requireRegularFile(const std::string& file, const char* where) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error))
    throwFileError<FileReadError>(where, "Cannot open file for reading", file);
}

// The sources of the image files, every header read, in the files' order.
std::vector<ImageSourceFile> imageSources(const QStringList& files, const char* where) {
  std::vector<ImageSourceFile> sources(static_cast<std::size_t>(files.size()));
  for (int i = 0; i < files.size(); ++i) {
    const std::string file = local(QFileInfo(files[i]).absoluteFilePath());
    requireHoldable(file, where);
    requireRegularFile(file, where);
    sources[static_cast<std::size_t>(i)].setFilename(file);
  }
  return sources;
}

// The file's name without directory and last suffix, white space
// simplified.
std::string baseName(const QString& file) {
  return QFileInfo(file).completeBaseName().simplified().toStdString();
}

// `name`, or the first of name-2, name-3, ... that no section of the stack
// has, so that names keep telling sections apart.
std::string uniqueSliceName(const Stack& stack, const std::string& name) {
  std::string unique = name;
  for (int n = 2; stack.findSlice(unique) >= 0; ++n) unique = name + "-" + std::to_string(n);
  return unique;
}

// A new section on the source, named uniquely in the stack, with a copy of
// the stack's calibration; not yet in the stack.
std::unique_ptr<StackSlice> newSection(Stack& stack, const ImageSource& source,
                                       const std::string& name) {
  auto slice = std::make_unique<StackSlice>();
  slice->setName(name);
  slice->setImageSource(source);
  slice->setPixelCalibration(stack.getDefaultPixelCalibration());
  slice->setStack(stack);
  return slice;
}

// A section per plane, each of about VDXStackIO::sectionBytes, must fit in
// what the system can give: a header claiming billions of planes would
// otherwise fill the memory section by section until an allocation fails.
void requireRoomForSections(const std::string& file, int planes, const char* where) {
  const unsigned long long count = planes > 0 ? static_cast<unsigned long long>(planes) : 0;
  const unsigned long long needed = count * VDXStackIO::sectionBytes;
  const unsigned long long available = System::availableMemory();
  if (needed <= available) return;
  char what[256];
  std::snprintf(what, sizeof what,
                "Too many planes to hold as sections (%llu planes of about %llu bytes each, "
                "about %.1f GB in all; the system can give about %.1f GB)",
                count, VDXStackIO::sectionBytes, needed / 1e9, available / 1e9);
  throwFileError<FileError>(where, what, file);
}

// Whether the file is a section image, read to its header.
bool isImage(const std::string& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  try {
    ImageHeader header;
    ImageReader().read(header, file);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Why a stack description could not be opened, in the user's words.
struct Unopened {
  std::string file;  // what the box names
  QString reason;
};

// Why the reader could not open `name`, the completed name of the `file`
// asked for. When the completion added ".sdf" and only the name as asked
// exists, that is what the user chose (an image, a text file, a folder
// dropped or picked as if it were a stack): it is named with why it is no
// stack description.
Unopened unopened(const std::string& file, const std::string& name) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  if (std::filesystem::is_regular_file(status))
    return {name, QStringLiteral("Cannot open file for reading.")};
  if (std::filesystem::exists(status)) return {name, QStringLiteral("Not a regular file.")};
  if (completeStackFileName(file) != file) {
    const std::string asked = name.substr(0, name.size() - std::strlen(".sdf"));
    const std::filesystem::file_status chosen = std::filesystem::status(asked, error);
    if (std::filesystem::is_regular_file(chosen)) {
      if (isImage(asked))
        return {asked, shown(asked) + QStringLiteral(" is an image, not a stack description.")};
      return {asked,
              QStringLiteral("Not a stack description file (its name does not end in \".sdf\").")};
    }
    if (std::filesystem::exists(chosen)) return {asked, QStringLiteral("Not a regular file.")};
  }
  return {name, QStringLiteral("No such file.")};
}

// Why opening a stack failed, for the exception being handled: plainly
// for memory that ran out, whose own text says nothing to a user.
QString openingFailure() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return QStringLiteral("Not enough memory to open it.");
  } catch (...) {
    return VDXGuiGuard::describeCurrentException();
  }
}

// A voxel size that can calibrate pixels.
bool usableSize(float size) { return std::isfinite(size) && size > 0.0f; }

}  // namespace

VDXStackIO::VDXStackIO(QWidget* parent) : parent_(parent) {}

VDXStackIO::~VDXStackIO() = default;

VDXStack* VDXStackIO::newStack() {
  const char* const where = "VDXStack* VDXStackIO::newStack()";
  VDXNewStackDialog dialog;
  QStringList files;
  std::vector<ImageSourceFile> sources;
  do {
    if (VDXPrompter::current().exec(dialog) != QDialog::Accepted) return nullptr;
    files = dialog.getImageList();
  } while (!VDXGuiGuard::run(parent_, [&] { sources = imageSources(files, where); }));

  auto stack = std::make_unique<VDXStack>();
  stack->setName(dialog.getName());
  stack->setDefaultRelativePosition(dialog.getSliceSpacing());
  stack->setDefaultPixelCalibration(dialog.getPixelCalibration());
  stack->setAbsoluteImagesPathPolicy(dialog.getAbsoluteImagesPathPolicy());
  if (!files.isEmpty()) stack->setImagesPath(local(QFileInfo(files.first()).absolutePath() + "/"));
  for (int i = 0; i < files.size(); ++i) {
    std::unique_ptr<StackSlice> slice = newSection(*stack, sources[static_cast<std::size_t>(i)],
                                                   uniqueSliceName(*stack, baseName(files[i])));
    slice->setRelativePosition(i == 0 ? 0.0f : stack->getDefaultRelativePosition());
    stack->addSlice(std::move(slice));
  }
  stack->setModified(true);
  return &VDXStackServer::stackServer.addStack(std::move(stack));
}

VDXStack* VDXStackIO::newStackFromFile() {
  return forChosenStackFiles(QStringLiteral("Open image stack"), QStringLiteral("*.vm"),
                             [this](const std::string& file) { return newStackFromFile(file); });
}

VDXStack* VDXStackIO::newStackFromFile(const std::string& file) {
  if (FileInfo::suffixName(file) != "vm")
    throwFileError<FileFormatError>("", "File format error", file);
  return newStackFromVoxelMatrixFile(file);
}

VDXStack* VDXStackIO::newStackFromVoxelMatrixFile(const std::string& file) {
  const char* const where = "VDXStack* VDXStackIO::newStackFromVoxelMatrixFile(const string&)";
  requireHoldable(file, where);
  requireRegularFile(file, where);
  // A section is made per plane the header claims: the file must hold them.
  VoxelMatrix<float>::checkFile(file);
  ImageSourceVoxelMatrixPlane source;
  source.setVoxelMatrixFilename(file);
  VoxelMatrix<float> header;
  header.loadHeader(file);
  requireRoomForSections(file, header.getSize3(), where);
  const VoxelCalibration& voxels = header.getVoxelCalibration();

  auto stack = std::make_unique<VDXStack>();
  stack->setName(baseName(shown(file)));
  PixelCalibration calibration;
  calibration.setLengthUnit(voxels.getLengthUnit());
  if (usableSize(voxels.getVoxelWidth())) calibration.setPixelWidth(voxels.getVoxelWidth());
  if (usableSize(voxels.getVoxelHeight())) calibration.setPixelHeight(voxels.getVoxelHeight());
  calibration.compute();
  stack->setDefaultPixelCalibration(calibration);
  stack->setDefaultSliceSpacing(std::isfinite(voxels.getVoxelDepth()) ? voxels.getVoxelDepth()
                                                                      : 1.0f);
  stack->setModified(true);
  for (int k = 0; k < header.getSize3(); ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d", k);
    source.setPlane(k);
    stack->addSlice(newSection(*stack, source, name));
  }
  return &VDXStackServer::stackServer.addStack(std::move(stack));
}

VDXStack* VDXStackIO::openStack() {
  return forChosenStackFiles(QStringLiteral("Open stack"), QStringLiteral("*.sdf"),
                             [this](const std::string& file) { return openStack(file); });
}

VDXStack* VDXStackIO::forChosenStackFiles(
    const QString& title, const QString& filter,
    const std::function<VDXStack*(const std::string&)>& open) {
  QFileDialog dialog(parent_, QString(), QString(), QString());
  detail::configureFileDialog(dialog, title, filter, detail::FileChoice::ExistingFiles,
                              VDXSettings::settings.getInputDirectory(),
                              VDXSettings::getOpenStackDialogSize());
  if (VDXPrompter::current().exec(dialog) != QDialog::Accepted) return nullptr;
  VDXStack* stack = nullptr;
  for (const QString& file : dialog.selectedFiles()) {
    stack = nullptr;
    VDXGuiGuard::run(parent_, [&] { stack = open(local(file)); });
  }
  VDXSettings::settings.setInputDirectory(dialog.directory());
  VDXSettings::setOpenStackDialogSize(dialog.size());
  return stack;
}

VDXStack* VDXStackIO::openStack(const std::string& file) {
  std::string name = file;
  std::unique_ptr<VDXStack> stack;
  try {
    name = absoluteStackFileName(file);
    stack = readStack(file, name);
  } catch (...) {
    // A stack description of a few hundred megabytes may hold more than
    // the memory can show or keep: what failed is named, not just thrown.
    VDXGuiGuard::showError(
        parent_, QStringLiteral("Error: cannot read ") + shown(name) + "\n" + openingFailure());
    return nullptr;
  }
  if (stack == nullptr) return nullptr;
  VDXStack& opened = VDXStackServer::stackServer.addStack(std::move(stack));
  VDXSettings::addRecentFile(shown(name));
  return &opened;
}

std::unique_ptr<VDXStack> VDXStackIO::readStack(const std::string& file, const std::string& name) {
  auto stack = std::make_unique<VDXStack>();
  StackReader reader;
  reader.addMonitor(*this);
  bool read = false;
  {
    const VDXWaitCursor wait;
    read = reader.read(*stack, name);
  }
  if (!read) {
    const Unopened why = unopened(file, name);
    VDXGuiGuard::showError(
        parent_, QStringLiteral("Error: cannot read ") + shown(why.file) + "\n" + why.reason);
    return nullptr;
  }
  stack->setFilename(name);
  if (!reader.getLog().empty()) {
    VDXStackErrorDialog dialog(parent_);
    dialog.setBanner(QStringLiteral("In ") + shown(name) + QStringLiteral(":"));
    dialog.setLog(reader.getLog(), reader.getFatalLines(), reader.getNumOmittedStatements());
    dialog.setStackOpened(reader.getNumFatalErrors() == 0);
    VDXPrompter::current().exec(dialog);
  }
  if (reader.getNumFatalErrors() > 0) return nullptr;
  return stack;
}

bool VDXStackIO::saveStack(VDXStack& stack) {
  if (stack.getFilename().empty()) return saveStackAs(stack);
  return writeStack(stack, stack.getFilename());
}

bool VDXStackIO::saveStackAs(VDXStack& stack) {
  QFileDialog dialog(parent_, QString(), QString(), QString());
  detail::configureFileDialog(dialog, QStringLiteral("Save stack as..."), QStringLiteral("*.sdf"),
                              detail::FileChoice::SaveFile,
                              VDXSettings::settings.getOutputDirectory(), QSize(400, 300));
  if (VDXPrompter::current().exec(dialog) != QDialog::Accepted) return false;
  VDXSettings::settings.setOutputDirectory(dialog.directory());
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return false;
  const std::string name = completeStackFileName(local(files.first()));
  if (QFileInfo::exists(shown(name)) &&
      VDXPrompter::current().message(
          QMessageBox::Warning, parent_, QStringLiteral("Confirm overwrite"),
          shown(name) + QStringLiteral("\n\n already exists. Do you wish to overwrite it? "),
          QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton,
          Qt::PlainText) != QMessageBox::Ok)
    return false;
  return writeStack(stack, name);
}

bool VDXStackIO::writeStack(VDXStack& stack, const std::string& file) {
  VDXStackBackups backups(file, VDXPreferences::getMaxNumBackups(),
                          VDXStackBackups::Aside::Replaced);
  QString failure;
  bool unconfirmed = false;
  {
    const VDXWaitCursor wait;
    notifyStarted("Saving " + file + "...");
    try {
      StackWriter writer;
      writer.addMonitor(*this);
      writer.write(stack, file);
    } catch (const FileSyncError&) {
      // The new file stands under its name: the previous version must
      // become a backup now, or it is lost with the object.
      unconfirmed = true;
    } catch (...) {
      failure = savingFailure(file);
    }
    notifyFinished(" ");
  }
  if (!failure.isNull()) {
    VDXGuiGuard::showError(
        parent_, QStringLiteral("Error: cannot write to ") + shown(file) + "\n" + failure);
    return false;
  }
  backups.commit();
  stack.setModified(false);
  stack.setFilename(file);
  if (unconfirmed)
    VDXPrompter::current().message(
        QMessageBox::Warning, parent_, QStringLiteral("Warning"),
        QStringLiteral("Written to ") + shown(file) +
            QStringLiteral(", but its durability was not confirmed: the system could not sync "
                           "the folder that holds it."),
        QMessageBox::Ok, QMessageBox::NoButton, Qt::PlainText);
  return true;
}

void VDXStackIO::makeBackups(const std::string& file) const {
  VDXStackBackups(file, VDXPreferences::getMaxNumBackups(), VDXStackBackups::Aside::Copied)
      .commit();
}

bool VDXStackIO::closeStack(VDXStack& stack) {
  if (stack.isModified()) {
    const QMessageBox::StandardButton answer = VDXPrompter::current().message(
        QMessageBox::Warning, parent_, QStringLiteral("Closing stack..."),
        QStringLiteral("Stack \"") + VDXShownText::name(stack.getName()) +
            QStringLiteral("\" has been modified."),
        QMessageBox::Save | QMessageBox::Ignore | QMessageBox::Cancel, QMessageBox::NoButton,
        Qt::PlainText);
    if (answer == QMessageBox::Save) {
      if (!saveBeforeClosing(stack)) return false;
    } else if (answer != QMessageBox::Ignore) {
      return false;
    }
  }
  VDXStackServer::stackServer.removeStack(stack);
  return true;
}

bool VDXStackIO::saveBeforeClosing(VDXStack& stack) {
  // A stack never saved has no file to write to: the user names one.
  if (stack.getFilename().empty()) return saveStackAs(stack);
  for (;;) {
    QString failure;
    try {
      if (stack.write(stack.getFilename())) return true;
    } catch (...) {
      failure = savingFailure(stack.getFilename());
    }
    const QMessageBox::StandardButton answer = VDXPrompter::current().message(
        QMessageBox::Warning, parent_, QStringLiteral("Write error"),
        QStringLiteral("Stack ") + VDXShownText::name(stack.getName()) +
            QStringLiteral(":\nCould not write file ") + shown(stack.getFilename()) + "\n" +
            failure,
        QMessageBox::Retry | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::NoButton,
        Qt::PlainText);
    if (answer == QMessageBox::Discard) return true;
    if (answer != QMessageBox::Retry) return false;
  }
}

bool VDXStackIO::closeAllStacks() {
  VDXStackServer& server = VDXStackServer::stackServer;
  for (int i = server.getNumStacks() - 1; i >= 0; --i) {
    // A close may have closed others through the bus.
    if (i >= server.getNumStacks()) continue;
    VDXStack& stack = *server.getStack(i);
    if (!closeStack(stack)) {
      keptStack_ = &stack;
      return false;
    }
  }
  return true;
}

bool VDXStackIO::insertSlice(VDXStack& stack, int position) {
  const char* const where = "bool VDXStackIO::insertSlice(VDXStack&, int)";
  QFileDialog dialog(parent_, QString(), QString(), QString());
  detail::configureFileDialog(dialog, QStringLiteral("Select image files"),
                              QStringLiteral("*.tif *.TIF *.img"),
                              detail::FileChoice::ExistingFiles,
                              VDXSettings::settings.getInputDirectory(), QSize(400, 300));
  if (VDXPrompter::current().exec(dialog) != QDialog::Accepted) return false;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return false;
  VDXSettings::settings.setInputDirectory(dialog.directory());
  std::vector<ImageSourceFile> sources;
  if (!VDXGuiGuard::run(parent_, [&] { sources = imageSources(files, where); })) return false;

  const int first = std::clamp(position, 0, stack.getNumSlices());
  VDXStepGuard step(*stack.history());
  for (int i = 0; i < files.size(); ++i) {
    auto action = std::make_unique<VDXSliceInsertionDeletionAction>(newSection(
        stack, sources[static_cast<std::size_t>(i)], uniqueSliceName(stack, baseName(files[i]))));
    action->setSlicePosition(first + i);
    stack.history()->push(std::move(action), true);
  }
  step.close();
  stack.setModified(true);
  return true;
}

bool VDXStackIO::insertSlice(VDXStack& stack) { return insertSlice(stack, 0); }
