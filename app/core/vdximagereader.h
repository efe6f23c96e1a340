// VDXImageReader: the worker that reads one section image on a served
// image's reader thread.
#pragma once

#include <QObject>
#include <QString>
#include <string>

#include "app/core/vdxprogressproxy.h"
#include "image/imagereader.h"

class Image;
class ImageSource;

// run() reads the source into the image (both given before the thread
// starts) and turns an indexed image into a plain one: 8-bit grey for a
// grey colour map, 24-bit colour otherwise. The core reader's start,
// progress and end notices are relayed to the served image as queued
// signals; run() sends nothing of its own.
//
// An error out of the read or the conversion never leaves run(): its text
// is kept (errorText(), read after the thread has been joined) and the
// reader ends with a finish notice, so its served image reports the
// failure and its server goes on. A cancelled read leaves the image as read
// so far and is not converted.
//
// Progress goes out once per whole percent (and at the last step), not per
// row: each notice crosses two threads' event queues, and a row-by-row
// stream of an 8192-row section costs the reader thread more than the
// hand-over of the image.
//
// The served image keeps the object on the GUI thread and calls run() on
// its reader thread. cancel() may be called from the GUI thread
// meanwhile: the flags it sets are atomic.
class VDXImageReader : public VDXProgressProxy {
  Q_OBJECT

 public:
  // No image, no source; monitors its core reader.
  VDXImageReader();
  ~VDXImageReader() override;

  // Not owned; both must outlive the run.
  void setImage(Image& image) { image_ = &image; }
  void setImageSource(const ImageSource& source) { source_ = &source; }

  // The core read into the image; tests replace it by a read that fails or
  // waits.
  virtual void read(Image& image, const ImageSource& source);
  // Indexed grey to 8-bit grey, other indexed to 24-bit colour; nothing
  // when cancelled or not indexed.
  void removeImageColormap(Image& image);

  // Why the last run failed; empty when it did not.
  const QString& errorText() const { return error_; }
  bool hasError() const { return !error_.isEmpty(); }

 public slots:
  // Reads when both image and source are set; see the class comment.
  void run();
  // Sets this object's cancel flag and the core reader's, so a read under
  // way stops at its next row.
  void cancel() override;

 signals:
  // Declared for the views' needs; the reader never emits it.
  void imageReduced(Image& image);

 protected:
  // The run's end notices, its own or the core reader's relayed. A
  // cancellation goes out only when this reader was cancelled: a failing
  // core read also ends cancelled, before its error leaves, and the run
  // then ends with a finish instead.
  void notifyFinished(const std::string& message = std::string()) override;
  void notifyCanceled(const std::string& message = std::string()) override;
  void notifyProgressed(unsigned int step, unsigned int total) override;

 private:
  ImageReader reader_;
  const ImageSource* source_;
  Image* image_;
  QString error_;
  // Whether the run has sent its one end notice.
  bool endSent_;
  // The percentage of the last progress notice sent; -1 before the first.
  int percentSent_;
};
