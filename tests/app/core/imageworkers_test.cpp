// The workers of the image server on their own: a read that fails on its
// thread, the colour map removal, the halving chain and the reduction to a
// base size, and a reduction that fails.
#include <gtest/gtest.h>

#include <QMetaType>
#include <QThread>
#include <filesystem>
#include <new>
#include <utility>
#include <vector>

#include "app/core/vdximagereader.h"
#include "app/core/vdximageresizer.h"
#include "app/core/vdximageserver.h"
#include "geometry/colormap.h"
#include "image/image.h"
#include "support/signalwait.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"

namespace {

// Runs a worker, an object of this thread, on a thread of its own, as a
// served image does, and joins that thread once the worker's end notice
// has arrived.
template <class Worker>
void runOnWorkerThread(Worker& worker, QSignalSpy& end) {
  QThread thread;
  // Direct: the thread object itself belongs to this thread.
  QObject::connect(
      &thread, &QThread::started, &thread, [&worker] { worker.run(); }, Qt::DirectConnection);
  thread.start();
  EXPECT_TRUE(waitForSignals(end, 1));
  thread.quit();
  EXPECT_TRUE(thread.wait(30000));
}

TEST(VDXImageReader, ReadErrorEndsWithOneFinishAndItsText) {
  const TempDir dir;
  const std::string path = dir.path() + "/gone.tif";
  const ImageSourceFile source = imageSource(path, 16, 8);
  std::filesystem::remove(path);
  Image image;
  VDXImageReader reader;
  reader.setImage(image);
  reader.setImageSource(source);
  QSignalSpy finished(&reader, &VDXProgressProxy::finished);
  QSignalSpy canceled(&reader, &VDXProgressProxy::canceled);

  runOnWorkerThread(reader, finished);

  EXPECT_EQ(finished.count(), 1);
  EXPECT_EQ(canceled.count(), 0);
  EXPECT_EQ(reader.errorText(),
            QString::fromStdString("Cannot open file for reading: " + path));
  // Back on the thread that may destroy it.
  EXPECT_EQ(reader.thread(), QThread::currentThread());
}

TEST(VDXImageReader, ReadsAndReportsOnItsThreadOncePerPercent) {
  const TempDir dir;
  const ImageSourceFile source = imageSource(dir.path() + "/a.tif", 16, 300, {7, 8, 9});
  Image image;
  VDXImageReader reader;
  reader.setImage(image);
  reader.setImageSource(source);
  QSignalSpy finished(&reader, &VDXProgressProxy::finished);
  QSignalSpy progressed(&reader, qOverload<unsigned int, unsigned int>(&VDXProgressProxy::progressed));

  runOnWorkerThread(reader, finished);

  EXPECT_FALSE(reader.hasError());
  EXPECT_EQ(finished.count(), 1);
  // Rows 1 to 300 span the whole percents 0 to 100.
  ASSERT_EQ(progressed.count(), 101);
  EXPECT_EQ(progressed.last(), (QList<QVariant>{300u, 300u}));
  EXPECT_EQ(image.getWidth(), 16);
  EXPECT_EQ(image.getDepth(), 24);
  EXPECT_EQ(image.getPixels()[299][47], 9);
  EXPECT_EQ(reader.thread(), QThread::currentThread());
}

TEST(VDXImageReader, WithoutImageOrSourceDoesNothing) {
  VDXImageReader reader;
  QSignalSpy started(&reader, &VDXProgressProxy::started);
  QSignalSpy finished(&reader, &VDXProgressProxy::finished);
  reader.run();
  Image image;
  reader.setImage(image);
  reader.run();
  EXPECT_EQ(started.count() + finished.count(), 0);
}

// An indexed 2 x 1 image with entries 0 and 1 of a colour map whose entry
// 1 is (50, 50, 50) or, in colour, (200, 10, 20).
Image indexedPair(bool grey) {
  Image image(2, 1, 8);
  Colormap map(256);
  map.makeGrayscale();
  map.getRed()[1] = grey ? 50 : 200;
  map.getGreen()[1] = grey ? 50 : 10;
  map.getBlue()[1] = grey ? 50 : 20;
  image.setColormap(map);
  image.getData()[0] = 0;
  image.getData()[1] = 1;
  return image;
}

TEST(VDXImageReader, IndexedImagesBecomePlain) {
  VDXImageReader reader;
  Image grey = indexedPair(true);
  reader.removeImageColormap(grey);
  EXPECT_FALSE(grey.isIndexed());
  EXPECT_EQ(grey.getDepth(), 8);
  EXPECT_EQ(grey.getData()[1], 50);

  Image colour = indexedPair(false);
  reader.removeImageColormap(colour);
  EXPECT_FALSE(colour.isIndexed());
  ASSERT_EQ(colour.getDepth(), 24);
  EXPECT_EQ(colour.getData()[3], 200);
  EXPECT_EQ(colour.getData()[5], 20);

  Image untouched = indexedPair(false);
  reader.cancel();
  reader.removeImageColormap(untouched);
  EXPECT_TRUE(untouched.isIndexed());
}

using Size = std::pair<int, int>;

std::vector<Size> halvedSizes(int width, int height) {
  Image image(width, height, 8);
  VDXImageResizer resizer;
  resizer.setImage(image);
  std::vector<Size> sizes;
  QObject::connect(&resizer, qOverload<Image*>(&VDXImageResizer::imageAvailable),
                   [&sizes](Image* copy) { sizes.emplace_back(copy->getWidth(), copy->getHeight()); });
  QSignalSpy finished(&resizer, &VDXProgressProxy::finished);
  resizer.run();
  EXPECT_EQ(finished.count(), 1);
  return sizes;
}

TEST(VDXImageResizer, HalvesWhileBothSidesReach64) {
  EXPECT_EQ(halvedSizes(1000, 700),
            (std::vector<Size>{{500, 350}, {250, 175}, {125, 87}, {62, 43}}));
  EXPECT_EQ(halvedSizes(64, 64), (std::vector<Size>{{32, 32}}));
  EXPECT_EQ(halvedSizes(63, 4000), std::vector<Size>{});
  EXPECT_EQ(halvedSizes(100, 0), std::vector<Size>{});
}

TEST(VDXImageResizer, ReducesToTheBaseSizeOnlyWhenMoreThanTwiceAsWide) {
  struct Case {
    Size image;
    Size reduced;
  };
  // A side of 0 has no aspect: the fitting would divide by it.
  for (const Case& c : {Case{{2048, 1024}, {256, 128}}, Case{{1024, 2048}, {128, 256}},
                        Case{{500, 500}, {500, 500}}, Case{{513, 100}, {256, 50}},
                        Case{{100, 0}, {100, 0}}, Case{{0, 0}, {0, 0}}}) {
    SCOPED_TRACE(testing::Message() << c.image.first << " x " << c.image.second);
    Image image(c.image.first, c.image.second, 8);
    VDXImageResizer resizer;
    resizer.setImage(image);
    resizer.setTargetSize(QSize(256, 256));
    QSignalSpy available(&resizer, qOverload<>(&VDXImageResizer::imageAvailable));
    QSignalSpy finished(&resizer, &VDXProgressProxy::finished);
    resizer.run();
    EXPECT_EQ(Size(image.getWidth(), image.getHeight()), c.reduced);
    EXPECT_EQ(available.count(), 1);
    EXPECT_EQ(finished.count(), 1);
  }
}

// A reduction that runs out of memory.
class ResizerWithoutMemory : public VDXImageResizer {
 public:
  void reduceImage(Image&) override { throw std::bad_alloc(); }
};

TEST(VDXImageResizer, FailureStillHandsTheImageOverAndFinishes) {
  Image image(1024, 1024, 8);
  ResizerWithoutMemory resizer;
  resizer.setImage(image);
  resizer.setTargetSize(QSize(256, 256));
  QSignalSpy available(&resizer, qOverload<>(&VDXImageResizer::imageAvailable));
  QSignalSpy finished(&resizer, &VDXProgressProxy::finished);
  QSignalSpy canceled(&resizer, &VDXProgressProxy::canceled);

  runOnWorkerThread(resizer, finished);

  EXPECT_EQ(available.count(), 1);
  EXPECT_EQ(finished.count(), 1);
  EXPECT_EQ(canceled.count(), 0);
  EXPECT_FALSE(resizer.errorText().isEmpty());
  EXPECT_EQ(resizer.thread(), QThread::currentThread());
}

TEST(VDXImageServer, RegistersImagePointersForQueuedSignals) {
  const VDXImageServer server;
  EXPECT_TRUE(QMetaType::fromName("Image*").isValid());
}

}  // namespace
