// VDXImageServerData: one image served by an image server: its reading on
// a reader thread, its reduction on a resizer thread, and its hand-over to
// the proxies of the views that show it.
#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/core/vdxprogressproxy.h"
#include "image/image.h"

class ImageSource;
class VDXImageProxy;
class VDXImageReader;
class VDXImageResizer;
class VDXImageServer;
class VDXWorkerJob;

// Loading: queueLoad() queues the reading of the source (the served
// image's own copy of it) into the full-size image on the server's reader
// thread; once read, the reader thread queues its reduction on the
// resizer thread. run() marks the read as the server's running one. On
// this thread, the end of the read hands the full-size image to every
// proxy (without base size); the resizer's copies are handed to every proxy
// as they arrive (without base size), or the full-size image, reduced in
// place, once the resizer reports it (with base size). The workers (made
// by the server's factories) report through queued signals, and a worker's
// end notice is followed by a wait until its job has returned before the
// next step; no image is handed out while a worker still writes it: the
// full-size image after the read has returned, or, with a base size, once
// the resizer has reported its reduction. A resizer error keeps what it
// made. Finish and cancellation reach the server, a progress monitor of
// this object, and the proxies' progress relays; a load ends with exactly
// one of them, also when the cancel came after a worker's last check.
//
// A proxy attaching to a complete served image gets the full-size image at
// once, but no copy made before it attached.
//
// Failure: a reader error, or a worker that ends cancelled without being
// asked, hands no image out; each proxy gets the text (setLoadError) and
// is let go, and the served image ends cancelled, so its server drops it.
//
// Destruction drops its jobs still queued and stops a running one
// (cancel, wait), empties every proxy's image list without signal,
// detaches the proxies and deletes the images. GUI thread only; a handler
// of imageChanged() may attach and detach proxies, which the hand-over
// skips or no longer reaches.
class VDXImageServerData : public VDXProgressProxy {
  Q_OBJECT

 public:
  // No image, no proxy, no source; a child of the server, which monitors
  // its finish and cancellation.
  explicit VDXImageServerData(VDXImageServer& server);
  ~VDXImageServerData() override;

  // Keeps a copy of the source, made here on the GUI thread, for the reader
  // thread to read; the key is the given source's serial.
  void setImageSource(const ImageSource& source);
  // The copy being read; null before setImageSource.
  const ImageSource* getImageSource() const { return source_.get(); }
  // The serial of the source given; 0 before.
  virtual std::uint64_t key() const { return key_; }

  // Appends a proxy not yet attached and connects this object's progress
  // signals to it; when the full-size image is complete, hands it over at
  // once.
  void attachProxy(VDXImageProxy& proxy);
  // Disconnects the two both ways and removes the proxy.
  void detachProxy(VDXImageProxy& proxy);
  bool hasProxy(const VDXImageProxy& proxy) const { return proxys_.contains(&proxy); }
  int numProxys() const { return proxys_.size(); }
  // The bytes of pixels it holds: the full-size image and the reduced
  // copies handed out so far.
  std::size_t imageBytes() const;

  // Creates the full-size image (empty) and gives it and the source to the
  // reader.
  virtual void initReader(VDXImageReader& reader);

  // Queues the read, and after it the reduction, on the server's threads;
  // once only.
  void queueLoad();

 public slots:
  // The server's running load: queues it unless queued already.
  void run();
  // Cancels the running worker, or, when none runs, relays the
  // cancellation at once.
  void cancel() override;

 private slots:
  void subjectFinished() override;
  void subjectCanceled() override;
  void notifyProxysUpdateImage();
  void notifyProxysUpdateImage(Image* image);

 private:
  // Which worker runs, or how the load ended; a worker's notice that does
  // not fit the stage is stale.
  enum class Stage { Idle, Reading, Resizing, Finished, Canceled };

  void readerEnded();
  void stopWorkers();
  // Hands the error to every proxy, lets them go and ends cancelled.
  void fail(const QString& text);
  // The one end notice, to the server and the proxies.
  void relayFinished();
  void relayCanceled();

  VDXImageServer& server_;
  std::unique_ptr<Image> image_;
  QList<VDXImageProxy*> proxys_;
  std::unique_ptr<VDXImageReader> reader_;
  std::unique_ptr<VDXImageResizer> resizer_;
  // The jobs of the read and of the reduction; null before queueLoad().
  std::shared_ptr<VDXWorkerJob> readJob_;
  std::shared_ptr<VDXWorkerJob> resizeJob_;
  std::unique_ptr<ImageSource> source_;
  std::uint64_t key_;
  Stage stage_;
  // Set by cancel(): a cancellation that arrives without it is a failure.
  bool cancelRequested_;
  // The full-size image has been handed out: late proxies get it at once.
  bool imageComplete_;
  // The pixels of the reduced copies handed out.
  std::size_t copyBytes_;
};
