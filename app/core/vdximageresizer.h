// VDXImageResizer: the worker that makes the reduced copies of a loaded
// section image on a served image's resizer thread.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/core/vdxprogressproxy.h"

class Image;

// Without a target size run() halves the image again and again while both
// sides of the last result are at least 64 pixels (1000 x 700 gives
// 500 x 350, 250 x 175, 125 x 87 and 62 x 43), each new image handed over
// with imageAvailable(Image*); the copies stay the resizer's and live as
// long as it does. It reads a copy it handed over only to make the next
// one, and never writes it again. With a target size it reduces the image itself, in place, to
// the largest size of the target box with the image's aspect, smoothing
// first with a box mean, and only when the image is more than twice as wide
// as that size; then it emits imageAvailable() in every case.
//
// run() notifies its start, then its finish, or its cancellation when it
// was cancelled; the finish notices of the resize steps it monitors are not
// relayed. An error is kept (errorText()) and ends the run finished, with
// the copies made so far handed over and imageAvailable() still emitted
// with a target size. An image with a side of 0 is never reduced.
//
// Like the reader, it stays an object of the GUI thread while run() runs
// on a worker thread; cancel() may come from the GUI thread meanwhile.
class VDXImageResizer : public VDXProgressProxy {
  Q_OBJECT

 public:
  // No image, target (0, 0).
  VDXImageResizer();
  ~VDXImageResizer() override;

  // Not owned; it must outlive the run.
  void setImage(Image& image) { image_ = &image; }
  // Pixels, (width, height); (0, 0) selects halving.
  void setTargetSize(const QSize& size);

  // The two reductions run() chooses between; see the class comment.
  virtual void reduceImage(Image& image);
  virtual void computeReducedImages(Image& image);

  // Why the last run stopped early; empty when it did not.
  const QString& errorText() const { return error_; }
  bool hasError() const { return !error_.isEmpty(); }

  // Ignores the resize steps' finishes: only the resizer's own end counts.
  void subjectFinished(const std::string& message) override;

 public slots:
  void run();

 signals:
  void imageAvailable();
  void imageAvailable(Image* image);

 private:
  bool hasTargetSize() const { return width_ != 0 || height_ != 0; }

  Image* image_;
  // The halved copies: the receivers of imageAvailable(Image*) use them
  // for as long as this worker lives, and a copy whose queued hand-over
  // never arrives (the served image destroyed meanwhile) is not lost.
  std::vector<std::unique_ptr<Image>> copies_;
  int width_;
  int height_;
  QString error_;
};
