// The video recording of a 3-D view.
#include "app/render/vdxrenderingvideo.h"

#include <QDir>
#include <QFileDialog>
#include <QOpenGLWidget>
#include <QTemporaryDir>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/render/vdxcreatevideodialog.h"
#include "app/render/vdxrenderingvideothread.h"

// The timer is a child of the recorder, and each timeout captures one frame; the rate is 20 until
// a dialog gives its own.
VDXRenderingVideo::VDXRenderingVideo()
    : timer_(this), homeDir_(QDir::homePath()), frameIndex_(0), frameRate_(20) {
  VDXGuiGuard::connect(&timer_, &QTimer::timeout, this, &VDXRenderingVideo::saveImage,
                       VDXGuiGuard::Report::Deferred);
}

// A recording under way loses its frames first; dialog_ is null if the dialog was already
// destroyed, and deleting null does nothing.
VDXRenderingVideo::~VDXRenderingVideo() {
  cleanVideo();
  delete dialog_;
}

VDXCreateVideoDialog* VDXRenderingVideo::dialog() const { return dialog_.data(); }

// The view is stored on every call, so the recorder follows the latest canvas even when the open
// dialog is only raised.
void VDXRenderingVideo::initialize(QOpenGLWidget& canvas) {
  canvas_ = &canvas;
  if (dialog_ != nullptr) {
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
    return;
  }
  startDialog();
}

void VDXRenderingVideo::startDialog() {
  // The dialog is a non-modal child of the view, so the view stays usable while recording; the
  // dialog's initial frame rate becomes the recorder's.
  dialog_ = new VDXCreateVideoDialog(canvas_);
  dialog_->setModal(false);
  frameRate_ = dialog_->getFrame();
  using Guard = VDXGuiGuard;
  Guard::connect(dialog_.data(), &VDXCreateVideoDialog::videoStartClicked, this,
                 &VDXRenderingVideo::runVideo);
  Guard::connect(dialog_.data(), &VDXCreateVideoDialog::videoStopClicked, this,
                 &VDXRenderingVideo::stopVideo);
  Guard::connect(dialog_.data(), &QDialog::rejected, this, &VDXRenderingVideo::cleanVideo);
  Guard::connect(dialog_.data(), &VDXCreateVideoDialog::frameChanged, this,
                 &VDXRenderingVideo::setFrame);
  dialog_->show();
  dialog_->activateWindow();
}

bool VDXRenderingVideo::createTempDirectory() {
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/veldra-frames-XXXXXX"));
  if (!folder.isValid()) return false;
  // Without this the folder would be removed when folder leaves scope; the writer's
  // cleanTempDirectory removes it later.
  folder.setAutoRemove(false);
  tmpDir_ = folder.path();
  return true;
}

void VDXRenderingVideo::runVideo() {
  // Ignored without a view or while a writer exists, so a second start does not begin a second
  // recording over the first.
  if (canvas_ == nullptr || writer_ != nullptr) return;
  if (!createTempDirectory()) {
    showMessage(QStringLiteral("Cannot create a temporary folder for the frames."));
    if (dialog_ != nullptr) dialog_->stopClicked();
    return;
  }
  writer_ = std::make_unique<VDXRenderingVideoThread>();
  writer_->setTmpDir(tmpDir_);
  writer_->setHomeDir(homeDir_);
  frameIndex_ = 0;
  // The invalid size lets the first frame fix the size of every frame of this recording.
  size_ = QSize();
  // At 20 frames per second a tick comes every 50 ms; 30 gives 33 ms by integer division, a little
  // more than 30 frames a second.
  timer_.start(1000 / frameRate_);
}

void VDXRenderingVideo::saveImage() {
  if (writer_ == nullptr || canvas_ == nullptr) return;
  QImage frame = canvas_->grabFramebuffer().convertToFormat(QImage::Format_RGB888);
  // Odd sides are rounded down: an 801 x 601 view gives 800 x 600.
  if (!size_.isValid()) size_ = QSize(frame.width() & ~1, frame.height() & ~1);
  if (frame.size() != size_) frame = frame.copy(0, 0, size_.width(), size_.height());
  if (dialog_ != nullptr) dialog_->setFrameRecord(frameIndex_ + 1);
  // Frames are saved in the background, so a failure shows up at a later tick, and the failed
  // frame need not be this one.
  writer_->writeFrame(frame, static_cast<unsigned int>(frameIndex_));
  ++frameIndex_;
  if (writer_->failedFrame().isEmpty()) return;
  timer_.stop();
  // The frames under way settle which is the first that failed.
  writer_->finish();
  const QString failed = writer_->failedFrame();
  showMessage(QStringLiteral("Cannot write frame ") + failed + QStringLiteral("; recording stopped."));
  if (dialog_ != nullptr) dialog_->stopClicked();
  stopVideo();
}

void VDXRenderingVideo::stopVideo() {
  timer_.stop();
  // Stopping the timer first keeps frames from arriving during the prompt; without a writer there
  // is nothing to encode.
  if (writer_ == nullptr) return;
  // Waits for every queued frame, so the encoder sees them all.
  writer_->finish();

  QFileDialog fileDialog(canvas_ != nullptr ? canvas_->window() : nullptr,
                         QStringLiteral("Save video as..."), homeDir_);
  fileDialog.setOption(QFileDialog::DontUseNativeDialog);
  fileDialog.setAcceptMode(QFileDialog::AcceptSave);
  fileDialog.setFileMode(QFileDialog::AnyFile);
  fileDialog.setNameFilters({QStringLiteral("*.flv"), QStringLiteral("*.mov"),
                             QStringLiteral("*.avi"), QStringLiteral("*.mpg")});
  fileDialog.setDefaultSuffix(QStringLiteral("flv"));
  // Picking "*.mov" sets the default suffix to "mov", the text after the first dot.
  QObject::connect(&fileDialog, &QFileDialog::filterSelected, &fileDialog,
                   [&fileDialog](const QString& filter) {
                     fileDialog.setDefaultSuffix(filter.mid(filter.indexOf('.') + 1));
                   });
  fileDialog.resize(400, 300);
  if (VDXPrompter::current().exec(fileDialog) != QDialog::Accepted ||
      fileDialog.selectedFiles().isEmpty()) {
    cleanVideo();
    return;
  }
  // The current rate is used, which setFrame may have changed during the recording.
  writer_->setFrameRecord(frameRate_);
  writer_->setFileName(fileDialog.selectedFiles().first());
  const QString error = writer_->makeVideo();
  // Only a successful encoding removes the frames; after a failure they stay in tmpDir_, the
  // folder the message names.
  if (error.isEmpty())
    writer_->cleanTempDirectory();
  else
    showMessage(error);
  writer_.reset();
  frameIndex_ = 0;
}

void VDXRenderingVideo::cleanVideo() {
  // Does nothing without a recording, so rejecting the dialog while idle changes nothing.
  if (writer_ == nullptr) return;
  timer_.stop();
  writer_->cleanTempDirectory();
  writer_.reset();
  frameIndex_ = 0;
}

void VDXRenderingVideo::showMessage(const QString& text) const {
  // Plain text keeps paths and ffmpeg's output from being read as markup.
  VDXPrompter::current().message(QMessageBox::Critical,
                                 canvas_ != nullptr ? canvas_->window() : nullptr,
                                 QStringLiteral("Video"), text, QMessageBox::Ok,
                                 QMessageBox::NoButton, Qt::PlainText);
}
