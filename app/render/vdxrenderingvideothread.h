// VDXRenderingVideoThread: the frame writer of a video recording and the
// encoding of its frames into the video file by ffmpeg.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// One frame: the thread itself (start(), then wait() or finished()) writes
// the image and index set before it starts, the same way as those handed
// over, so that a caller can write a frame off its own thread and wait.
//
// Frames: each frame handed over is written as a PNG file
// "<dir>/<index>.png", the index zero-padded to four digits at least
// (0000.png, ..., 9999.png, 10000.png), by kWriters threads of the writer's
// own, taken in the order handed over (a 1280 x 1024 PNG takes longer to
// write than a frame lasts at 30 frames per second, so one thread would
// fall behind). Up to kQueueLength frames wait; handing over another waits
// for room, so the grabbing thread never holds more than that many images.
// The frame of lowest index that could not be written is remembered
// (failedFrame); writing goes on.
//
// Encoding (makeVideo, on the caller's thread, blocking until ffmpeg
// ends): the ffmpeg found on the PATH when it runs, started without a
// shell, with the frames, the rate and an output file ".<name>.XXXXXX.<ext>"
// new in the target's folder (the same extension, so that ffmpeg picks the
// container). Only when ffmpeg ends normally with status 0 and the output
// is not empty is the output put in the target's place, atomically, with
// the mode of the file it replaces or else 0666 less the umask (as
// AtomicFileWriter publishes); the output is removed in every case, and
// the frames stay on failure. Errors come back as the text to show.
//
// Clean-up removes the frames this writer wrote, then the folder (when it
// is empty), without a shell.
class VDXRenderingVideoThread : public QThread {
  Q_OBJECT

 public:
  static constexpr std::size_t kQueueLength = 8;
  static constexpr int kWriters = 3;

  // No parent: its owner holds it.
  VDXRenderingVideoThread();
  // Writes what is queued and waits for the thread's own frame, then ends
  // the threads.
  ~VDXRenderingVideoThread() override;

  // The frame the thread writes (an implicitly shared copy) and its index.
  void setImage(const QImage& image) { image_ = image; }
  void setFrameIndex(unsigned int index) { frameIndex_ = index; }
  // The thread's body: writes the image set as the frame of the index set,
  // in the temporary folder; a failure is noted as for a queued frame.
  void run() override;

  void setTmpDir(const QString& directory) { tmpDir_ = directory; }
  const QString& getTmpDir() const { return tmpDir_; }
  // The user's home folder, held for the recorder (its save dialog opens
  // there); writing and encoding do not use it.
  void setHomeDir(const QString& directory) { homeDir_ = directory; }
  const QString& getHomeDir() const { return homeDir_; }
  void setFileName(const QString& name) { fileName_ = name; }
  // The frame rate of the encoding, frames per second.
  void setFrameRecord(int framesPerSecond) { frameRate_ = framesPerSecond; }

  // Queues one frame (an implicitly shared copy), starting the threads on
  // the first.
  void writeFrame(const QImage& image, unsigned int index);
  // Returns once every frame queued so far, and the thread's own, is
  // written.
  void finish();
  // The file of the lowest frame that could not be written; empty if none.
  QString failedFrame() const;

  // Encodes the frames written into the file name set; an empty text on
  // success, else what went wrong, ending with where the frames are kept.
  QString makeVideo();
  // Removes the frames written and then the folder.
  void cleanTempDirectory();

  // The file of frame `index` in the folder.
  static QString frameFile(const QString& directory, unsigned int index);
  // ffmpeg's arguments for frames `frameDirectory`/%04d.png from 0 at the
  // rate, into `output`: the rate of the video is the frame rate, except
  // for MPEG-1 (".mpg", ".mpeg"), which takes only fixed rates: 25 up to 25
  // frames per second, 30 above.
  static QStringList encoderArguments(const QString& frameDirectory, int framesPerSecond,
                                      const QString& output);
  // ffmpeg is found on the PATH and "ffmpeg -version" ends with status 0
  // within 5 seconds.
  static bool encoderAvailable();

 private:
  // The body of each writing thread.
  void writeFrames();
  // Saves one frame and notes the file written, or the failure.
  void storeFrame(const QImage& image, unsigned int index);
  // Stops the threads once the queue is empty and joins them.
  void close();
  QString failure(const QString& what, const QString& details = QString()) const;

  QImage image_;
  unsigned int frameIndex_;
  QString tmpDir_;
  QString homeDir_;
  QString fileName_;
  int frameRate_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<QImage, unsigned int>> queue_;
  int writing_;
  bool closing_;
  std::vector<QString> written_;
  long failedIndex_;
  std::vector<std::thread> writers_;
};
