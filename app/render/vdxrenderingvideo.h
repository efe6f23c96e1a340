// VDXRenderingVideo: records what a 3-D view shows as a video: frames
// grabbed at a chosen rate into a private folder, encoded by ffmpeg when
// the recording stops.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <memory>

class QOpenGLWidget;
class VDXCreateVideoDialog;
class VDXRenderingVideoThread;

// One dialog per recorder (Record raises it again). " Record " starts a
// recording: a new folder of its own (mode 0700, under the system's
// temporary folder), then one frame per tick of 1000 / rate milliseconds
// (saveImage, the capture step). Every frame is the view's image without
// alpha, cut or padded with black to the first frame's size made even
// (ffmpeg's yuv420p needs even sides). " Stop " asks for the video's name
// ("Save video as...", in the home folder; the suffix of the chosen
// filter is added when none is typed, and Qt asks before replacing a
// file), encodes and removes the frames; when the encoding fails the
// frames stay and the user is told where. Cancelling either removes the
// frames. A frame that cannot be written stops the recording as " Stop "
// does, after telling which. Destroying the recorder removes the frames
// of a recording under way. Messages are titled "Video", over the view's
// window. GUI thread only.
class VDXRenderingVideo : public QObject {
  Q_OBJECT

 public:
  VDXRenderingVideo();
  ~VDXRenderingVideo() override;

  // Opens the dialog for the view, or raises the one open.
  void initialize(QOpenGLWidget& canvas);

  // The dialog open, or null.
  VDXCreateVideoDialog* dialog() const;
  bool isRecording() const { return timer_.isActive(); }
  int frameRate() const { return frameRate_; }
  int frameIndex() const { return frameIndex_; }
  // The folder of the recording under way or last stopped.
  const QString& temporaryDirectory() const { return tmpDir_; }

 public slots:
  void runVideo();
  // The capture step: grabs one frame and hands it to the writer.
  void saveImage();
  void stopVideo();
  // Ends a recording without a video: the frames and the folder go.
  void cleanVideo();
  void setFrame(int framesPerSecond) { frameRate_ = framesPerSecond; }

 private:
  void startDialog();
  bool createTempDirectory();
  void showMessage(const QString& text) const;

  QTimer timer_;
  QSize size_;
  QPointer<VDXCreateVideoDialog> dialog_;
  QPointer<QOpenGLWidget> canvas_;
  std::unique_ptr<VDXRenderingVideoThread> writer_;
  QString tmpDir_;
  QString homeDir_;
  int frameIndex_;
  int frameRate_;
};
