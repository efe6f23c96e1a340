// VDXImageProxy: a view's handle on the image of one section, loaded off
// the GUI thread by an image server, with its reduced copies.
#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <cstdint>

#include "app/core/vdxprogressproxy.h"
#include "image/image.h"
#include "image/pixelcalibration.h"

class ImageSource;
class VDXImageServer;

// A canvas owns one proxy. Given an image source, the proxy learns the
// image's size at once (from the source, before any pixel is read) and
// attaches to its server; the server's served image then hands it the
// full-size image and the reduced copies, each hand-over emitting
// imageChanged(). The images belong to the served image: the proxy only
// points at them, and the served image empties the proxy's list before it
// deletes them.
//
// The key is the source's serial at the time it was given, not its
// address: a section deleted and another created at the same address are
// two images. The source object itself is not owned and is only handed
// back by getImageSource(); the server reads its own copy.
//
// A load that fails leaves the proxy without image and with the reason in
// loadError(), announced by imageChanged(). Sizes are in pixels, (width,
// height). GUI thread only.
class VDXImageProxy : public VDXProgressProxy {
  Q_OBJECT

 public:
  // No source, no image, size (0, 0), default calibration, no server.
  VDXImageProxy();
  // Detaches from the server (clear()).
  ~VDXImageProxy() override;

  // Empties the image list, forgets the size, the load error and the
  // source, detaches from and forgets the server.
  virtual void clear();
  // The serial of the source given last; 0 without source.
  virtual std::uint64_t key() const;

  const ImageSource* getImageSource() const { return source_; }
  bool hasImageSource() const { return source_ != nullptr; }

  // A different server: detaches from the present one and stores the new
  // one; attaching waits for the next image source.
  void setImageServer(VDXImageServer& server);
  // Detaches and forgets the server.
  void clearImageServer();
  // ProgramError "This proxy has no image server" without one.
  VDXImageServer& getImageServer();
  // attachProxy / detachProxy on the server; nothing without server.
  void attachToServer();
  void detachFromServer();

  // A source of other content than the present one (another serial):
  // empties the image list, forgets the load error, takes the size (width,
  // height) from the source and attaches to the server. It does not detach
  // from the served image of the former source: callers clear() first.
  void setImageSource(const ImageSource& source);

  void setPixelCalibration(const PixelCalibration& calibration) { calibration_ = calibration; }
  const PixelCalibration& getPixelCalibration() const { return calibration_; }

  // True when the original size is (0, 0).
  bool isEmpty() const;
  // Width or height non-zero.
  bool hasOriginalImageSize() const;
  QSize getOriginalImageSize() const { return originalSize_; }
  void setOriginalImageSize(const QSize& size) { originalSize_ = size; }
  void clearOriginalImageSize() { originalSize_ = QSize(0, 0); }

  bool hasImage() const { return !images_.isEmpty(); }
  // The full-size image; ProgramError "This proxy has no image" without one.
  const Image& getImage() const;
  Image& getImage();
  // The image to draw at a displayed width of size.width(): the smallest
  // copy still wider than it, the full-size image when even the first copy
  // is not narrower than that width, the last copy when every copy is.
  // Only widths count. ProgramError "This proxy has no image" without one.
  const Image& getImage(const QSize& size) const;
  // The full-size image first, then the copies, each narrower than the one
  // before.
  const QList<Image*>& getImages() const { return images_; }
  // Appends the image unless it is already held; emits imageChanged() in
  // both cases.
  void setImage(Image& image);
  // Empties the list without signal.
  void clearImage() { images_.clear(); }

  // Called by a served image whose load failed: stores the reason and
  // emits imageChanged(). Empty while no load failed.
  void setLoadError(const QString& text);
  const QString& loadError() const { return loadError_; }
  bool hasLoadError() const { return !loadError_.isEmpty(); }

 signals:
  void imageChanged();

 private:
  const ImageSource* source_;
  std::uint64_t key_;
  QList<Image*> images_;
  QSize originalSize_;
  PixelCalibration calibration_;
  // A proxy may outlive a server that a test or a closing window destroys
  // first; the guarded pointer then reads as none.
  QPointer<VDXImageServer> server_;
  QString loadError_;
};
