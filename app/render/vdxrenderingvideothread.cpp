// The frames of a video recording and their encoding.
#include "app/render/vdxrenderingvideothread.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <fstream>

#include "app/widgets/vdxwaitcursor.h"
#include "foundation/atomicfilewriter.h"
#include "foundation/filesyncerror.h"
#include "foundation/filewriteerror.h"

namespace {

QString lastLines(const QString& text, int count) {
  QStringList lines = text.trimmed().split('\n');
  if (lines.size() > count) lines = lines.mid(lines.size() - count);
  return lines.join('\n');
}

}  // namespace

// failedIndex_ of -1 means no frame has failed; writing_ counts frames taken from the queue but
// not yet saved.
VDXRenderingVideoThread::VDXRenderingVideoThread()
    : QThread(nullptr),
      frameIndex_(0),
      frameRate_(20),
      writing_(0),
      closing_(false),
      failedIndex_(-1) {}

// The QThread's run is awaited first, then the writer threads are told to close and joined once
// they have emptied the queue.
VDXRenderingVideoThread::~VDXRenderingVideoThread() {
  wait();
  close();
}

// The QThread path saves the single image_ at frameIndex_, apart from the queue.
void VDXRenderingVideoThread::run() { storeFrame(image_, frameIndex_); }

// Zero-padded to four digits: index 7 gives /0007.png and 12345 gives /12345.png, which ffmpeg's
// %04d pattern starting at number 0 reads in order.
QString VDXRenderingVideoThread::frameFile(const QString& directory, unsigned int index) {
  return directory + QString::asprintf("/%04u.png", index);
}

void VDXRenderingVideoThread::writeFrame(const QImage& image, unsigned int index) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Blocks the caller while kQueueLength frames are waiting, so capture cannot run ahead of the
    // disk without bound.
    changed_.wait(lock, [this] { return queue_.size() < kQueueLength; });
    queue_.emplace_back(image, index);
  }
  changed_.notify_all();
  // The writer threads start lazily, with the first frame.
  if (writers_.empty())
    for (int k = 0; k < kWriters; ++k) writers_.emplace_back([this] { writeFrames(); });
}

// Waits until the queue is empty and no frame is mid-save; the writer threads keep running and can
// take more frames.
void VDXRenderingVideoThread::finish() {
  wait();
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && writing_ == 0; });
}

QString VDXRenderingVideoThread::failedFrame() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return failedIndex_ < 0 ? QString()
                          : frameFile(tmpDir_, static_cast<unsigned int>(failedIndex_));
}

// Each thread takes the oldest frame under the lock and saves it outside it, so saves run in
// parallel and may end out of order. A thread returns only when closing is set and the queue is
// empty, so close drops no queued frame.
void VDXRenderingVideoThread::writeFrames() {
  for (;;) {
    std::pair<QImage, unsigned int> frame;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
      if (queue_.empty()) return;
      frame = std::move(queue_.front());
      queue_.pop_front();
      ++writing_;
    }
    // Wakes a writeFrame waiting on a full queue, and finish.
    changed_.notify_all();
    storeFrame(frame.first, frame.second);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      --writing_;
    }
    changed_.notify_all();
  }
}

void VDXRenderingVideoThread::storeFrame(const QImage& image, unsigned int index) {
  const QString file = frameFile(tmpDir_, index);
  const bool saved = image.save(file, "PNG");
  // The save runs unlocked and only the bookkeeping is locked; the lowest failing index is kept,
  // so if frame 5 fails and then frame 3, frame 3 is reported.
  const std::lock_guard<std::mutex> lock(mutex_);
  if (saved)
    written_.push_back(file);
  else if (failedIndex_ < 0 || static_cast<long>(index) < failedIndex_)
    failedIndex_ = index;
}

void VDXRenderingVideoThread::close() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  for (std::thread& writer : writers_) writer.join();
  writers_.clear();
}

QStringList VDXRenderingVideoThread::encoderArguments(const QString& frameDirectory,
                                                      int framesPerSecond, const QString& output) {
  const QString suffix = QFileInfo(output).suffix().toLower();
  const bool mpeg1 = suffix == QStringLiteral("mpg") || suffix == QStringLiteral("mpeg");
  // MPEG-1 accepts only a fixed set of frame rates: 20 frames per second into .mpg are read at 20
  // and written at 25, ffmpeg repeating frames, while 28 gives 30. Other suffixes keep the input
  // rate.
  const int videoRate = mpeg1 ? (framesPerSecond <= 25 ? 25 : 30) : framesPerSecond;
  // -y lets ffmpeg write over the temporary file that already exists, -an leaves out audio, and
  // -nostdin with the null input keeps ffmpeg from reading the console.
  return {QStringLiteral("-nostdin"),     QStringLiteral("-hide_banner"),
          QStringLiteral("-loglevel"),    QStringLiteral("error"),
          QStringLiteral("-framerate"),   QString::number(framesPerSecond),
          QStringLiteral("-start_number"), QStringLiteral("0"),
          QStringLiteral("-i"),           frameDirectory + QStringLiteral("/%04d.png"),
          QStringLiteral("-an"),          QStringLiteral("-b:v"),
          QStringLiteral("10000k"),       QStringLiteral("-r"),
          QString::number(videoRate),     QStringLiteral("-pix_fmt"),
          QStringLiteral("yuv420p"),      QStringLiteral("-y"),
          output};
}

bool VDXRenderingVideoThread::encoderAvailable() {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (program.isEmpty()) return false;
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(program, {QStringLiteral("-version")});
  // A probe still running after 5 seconds is killed and reaped, and counts as no encoder.
  const bool ended = process.waitForFinished(5000);
  if (!ended) {
    process.kill();
    process.waitForFinished();
    return false;
  }
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString VDXRenderingVideoThread::failure(const QString& what, const QString& details) const {
  QString text = what;
  if (!details.isEmpty()) text += QStringLiteral("\n\n") + details;
  return text + QStringLiteral("\n\nThe frames are kept in ") + tmpDir_ + QStringLiteral(".");
}

QString VDXRenderingVideoThread::makeVideo() {
  // The wait cursor shows for the whole encoding and goes on every return.
  const VDXWaitCursor waiting;

  const QString program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (program.isEmpty())
    return failure(QStringLiteral("Video encoding failed (ffmpeg was not found)."));
  const QFileInfo target(fileName_);
  // The hidden output sits in the target's folder and keeps the target's suffix, from which ffmpeg
  // picks the container: /home/u/clip.flv gives /home/u/.clip.XXXXXX.flv. Opening only reserves
  // the name; the object removes the file when makeVideo returns.
  QTemporaryFile output(target.absolutePath() + QStringLiteral("/.") + target.completeBaseName() +
                        QStringLiteral(".XXXXXX.") + target.suffix());
  if (!output.open())
    return failure(QStringLiteral("Video encoding failed (cannot write in ") +
                   target.absolutePath() + QStringLiteral(")."));
  output.close();

  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(program, encoderArguments(tmpDir_, frameRate_, output.fileName()));
  // No time limit: the encoding takes as long as it needs and blocks the caller meanwhile.
  const bool ran = process.waitForStarted(-1) && process.waitForFinished(-1);
  const QString errors = lastLines(QString::fromLocal8Bit(process.readAllStandardError()), 10);
  if (!ran)
    return failure(QStringLiteral("Video encoding failed (ffmpeg could not be started)."), errors);
  if (process.exitStatus() != QProcess::NormalExit)
    return failure(QStringLiteral("Video encoding failed (ffmpeg crashed)."), errors);
  // An empty output counts as a failure even with exit code 0.
  if (process.exitCode() != 0 || QFileInfo(output.fileName()).size() == 0)
    return failure(QStringLiteral("Video encoding failed (exit code %1).").arg(process.exitCode()),
                   errors);
  // ffmpeg's output is private (0600): the video is published as every file
  // we write, with the mode of the file it replaces or else 0666 less the
  // umask, atomically. A copy costs little beside the encoding.
  // A copy cut short by a read error ends as quietly as a whole one, so its
  // length is checked before the video replaces anything.
  const qint64 encodedSize = QFileInfo(output.fileName()).size();
  try {
    std::ifstream encoded(QFile::encodeName(output.fileName()).toStdString(), std::ios::binary);
    AtomicFileWriter video(QFile::encodeName(fileName_).toStdString(),
                           "QString VDXRenderingVideoThread::makeVideo()", "Cannot write file");
    if (encoded.is_open()) video.stream() << encoded.rdbuf();
    // After the copy, tellg is how far the encoded file was read; commit is reached only when that
    // equals the size measured before.
    if (!encoded.is_open() || encoded.tellg() != std::streampos(encodedSize))
      return failure(QStringLiteral("Video encoding failed (cannot read ") + output.fileName() +
                     QStringLiteral(")."));
    video.commit();
  } catch (const FileSyncError&) {
    // The video stands in full under its name; only the folder's sync,
    // which makes the name survive a power loss, was not confirmed.
  } catch (const FileWriteError&) {
    return failure(QStringLiteral("Video encoding failed (cannot replace ") + fileName_ +
                   QStringLiteral(")."));
  }
  return QString();
}

void VDXRenderingVideoThread::cleanTempDirectory() {
  // finish comes first, so no writer adds a file to written_ after the removal.
  finish();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const QString& file : written_) QFile::remove(file);
    written_.clear();
  }
  // rmdir removes only an empty folder, so any file not listed in written_ keeps the folder in
  // place.
  if (!tmpDir_.isEmpty()) QDir().rmdir(tmpDir_);
}
