// The image server with its served images and proxies: sharing, order,
// cancellation, failed loads, re-entrant handlers, sources at reused
// addresses, thumbnails and destruction while loading. Stand-in readers
// wait at a gate the test opens, so that a load can be held in progress
// without sleeping.
#include <gtest/gtest.h>

#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/vdximageproxy.h"
#include "app/core/vdximagereader.h"
#include "app/core/vdximageresizer.h"
#include "app/core/vdximageserver.h"
#include "app/core/vdximageserverdata.h"
#include "app/core/vdxstack.h"
#include "foundation/fileerror.h"
#include "foundation/filereaderror.h"
#include "foundation/valueerror.h"
#include "support/scriptedprompter.h"
#include "support/signalwait.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"

namespace {

// What the stand-in workers of one test do: wait at the gate (when gated)
// and record the files read, in order, and the threads the reads and the
// reductions ran on.
struct WorkerScript {
  bool gated = false;
  QSemaphore gate;
  std::mutex mutex;
  std::vector<std::string> reads;
  std::vector<const QThread*> readThreads;
  std::vector<const QThread*> reductionThreads;

  std::vector<std::string> readFiles() {
    const std::lock_guard<std::mutex> lock(mutex);
    return reads;
  }
  std::set<const QThread*> threadsOf(const std::vector<const QThread*>& threads) {
    const std::lock_guard<std::mutex> lock(mutex);
    return {threads.begin(), threads.end()};
  }
};

// Reads like the core reader reports (start, then finish or cancel), but
// makes a blank 8-bit image of the source's size, and fails for a file
// whose name starts with "bad".
class ScriptedReader : public VDXImageReader {
 public:
  explicit ScriptedReader(WorkerScript& script) : script_(script) {}

  void read(Image& image, const ImageSource& source) override {
    notifyStarted();
    const std::string name = std::filesystem::path(
        dynamic_cast<const ImageSourceFile&>(source).getFilename()).filename();
    {
      const std::lock_guard<std::mutex> lock(script_.mutex);
      script_.reads.push_back(name);
      script_.readThreads.push_back(QThread::currentThread());
    }
    if (script_.gated) script_.gate.acquire();
    if (isCanceled()) {
      notifyCanceled();
      return;
    }
    if (name.rfind("bad", 0) == 0)
      throwFileError<FileReadError>("ScriptedReader::read", "Cannot read TIFF row 3", name);
    image.init(source.getSize2(), source.getSize1(), 8);
    notifyFinished();
  }

 private:
  WorkerScript& script_;
};

// Halves as usual once the gate lets it through.
class GatedResizer : public VDXImageResizer {
 public:
  explicit GatedResizer(WorkerScript& script) : script_(script) {}

  void computeReducedImages(Image& image) override {
    {
      const std::lock_guard<std::mutex> lock(script_.mutex);
      script_.reductionThreads.push_back(QThread::currentThread());
    }
    script_.gate.acquire();
    VDXImageResizer::computeReducedImages(image);
  }

 private:
  WorkerScript& script_;
};

class ImageServerTest : public testing::Test {
 protected:
  // A gate left closed would keep a worker, and the server's destruction,
  // waiting for ever.
  ~ImageServerTest() override { script.gate.release(1000); }

  ImageSourceFile source(const std::string& name, int width, int height) {
    return imageSource(dir.path() + "/" + name, width, height);
  }

  void useScriptedReaders(VDXImageServer& target, bool gated) {
    script.gated = gated;
    target.setReaderFactory([this] { return std::make_unique<ScriptedReader>(script); });
  }

  // The server the proxies attach to: a stand-in for the program's shared
  // one (no base size, automatic deletion).
  static void show(VDXImageProxy& proxy, VDXImageServer& server, const ImageSource& source) {
    proxy.setImageServer(server);
    proxy.setImageSource(source);
  }

  static std::vector<int> widths(const VDXImageProxy& proxy) {
    std::vector<int> result;
    for (const Image* image : proxy.getImages()) result.push_back(image->getWidth());
    return result;
  }

  const TempDir dir{};
  WorkerScript script;
  VDXImageServer server;
};

TEST_F(ImageServerTest, TwoProxiesShareOneServedImage) {
  const ImageSourceFile a = source("a.tif", 512, 512);
  VDXImageProxy first;
  VDXImageProxy second;
  QSignalSpy firstEnd(&first, &VDXProgressProxy::finished);
  QSignalSpy secondEnd(&second, &VDXProgressProxy::finished);
  show(first, server, a);
  show(second, server, a);
  EXPECT_EQ(first.getOriginalImageSize(), QSize(512, 512));

  ASSERT_TRUE(waitForSignals(firstEnd, 1));
  ASSERT_TRUE(waitForSignals(secondEnd, 1));

  EXPECT_EQ(server.findChildren<VDXImageServerData*>().size(), 1);
  EXPECT_EQ(server.getDone().size(), 1);
  EXPECT_EQ(widths(first), (std::vector<int>{512, 256, 128, 64, 32}));
  EXPECT_EQ(first.getImages(), second.getImages());
  EXPECT_EQ(first.getImage(QSize(100, 100)).getWidth(), 128);
  EXPECT_EQ(first.getImage(QSize(600, 600)).getWidth(), 512);

  // A view arriving later draws at once, without a read, from the
  // full-size image only.
  VDXImageProxy late;
  show(late, server, a);
  EXPECT_EQ(late.getImages(), QList<Image*>{first.getImages().first()});
  EXPECT_EQ(server.findChildren<VDXImageServerData*>().size(), 1);
}

TEST_F(ImageServerTest, LoadsOneAtATimeInFirstComeOrder) {
  useScriptedReaders(server, true);
  const ImageSourceFile a = source("a.tif", 10, 10);
  const ImageSourceFile b = source("b.tif", 20, 10);
  const ImageSourceFile c = source("c.tif", 30, 10);
  VDXImageProxy pa;
  VDXImageProxy pb;
  VDXImageProxy pc;
  VDXImageProxy pbAgain;
  std::vector<std::string> arrivals;
  int mostRunning = 0;
  using Named = std::pair<VDXImageProxy*, std::string>;
  for (const Named& named : std::vector<Named>{{&pa, "a"}, {&pb, "b"}, {&pc, "c"}, {&pbAgain, "b"}}) {
    const std::string name = named.second;
    QObject::connect(named.first, &VDXImageProxy::imageChanged, [&, name] {
      arrivals.push_back(name);
      mostRunning = std::max(mostRunning, static_cast<int>(server.getRunning().size()));
    });
  }
  QSignalSpy lastEnd(&pc, &VDXProgressProxy::finished);
  show(pa, server, a);
  show(pb, server, b);
  show(pc, server, c);
  show(pbAgain, server, b);

  ASSERT_EQ(server.getRunning().size(), 1);
  EXPECT_EQ(server.getRunning()[0]->key(), a.serial());
  ASSERT_EQ(server.getPending().size(), 2);
  EXPECT_EQ(server.getPending()[0]->key(), b.serial());
  EXPECT_EQ(server.getPending()[1]->key(), c.serial());

  script.gate.release(3);
  ASSERT_TRUE(waitForSignals(lastEnd, 1));
  EXPECT_EQ(script.readFiles(), (std::vector<std::string>{"a.tif", "b.tif", "c.tif"}));
  EXPECT_EQ(arrivals, (std::vector<std::string>{"a", "b", "b", "c"}));
  EXPECT_LE(mostRunning, 1);
  EXPECT_EQ(server.getDone().size(), 3);
}

TEST_F(ImageServerTest, ReadsTheNextImageWhileThePreviousIsReduced) {
  useScriptedReaders(server, false);
  server.setResizerFactory([this] { return std::make_unique<GatedResizer>(script); });
  const ImageSourceFile a = source("a.tif", 100, 80);
  const ImageSourceFile b = source("b.tif", 110, 80);
  const ImageSourceFile c = source("c.tif", 120, 80);
  VDXImageProxy pa;
  VDXImageProxy pb;
  VDXImageProxy pc;
  QSignalSpy bChanged(&pb, &VDXImageProxy::imageChanged);
  QSignalSpy cEnd(&pc, &VDXProgressProxy::finished);
  show(pa, server, a);
  show(pb, server, b);
  show(pc, server, c);

  // a's reduction waits at the gate; b is read meanwhile and waits for the
  // resizer in turn, and c is not read while two read images wait, so that
  // a slow reduction does not pile up full-size images.
  ASSERT_TRUE(waitForSignals(bChanged, 1));
  EXPECT_EQ(script.readFiles(), (std::vector<std::string>{"a.tif", "b.tif"}));
  EXPECT_EQ(server.getReducing().size(), 2);
  ASSERT_EQ(server.getRunning().size(), 1);
  EXPECT_EQ(server.getRunning()[0]->key(), c.serial());
  EXPECT_EQ(widths(pa), std::vector<int>{100});

  script.gate.release(3);
  ASSERT_TRUE(waitForSignals(cEnd, 1));
  EXPECT_EQ(script.readFiles(), (std::vector<std::string>{"a.tif", "b.tif", "c.tif"}));
  EXPECT_EQ(server.getDone().size(), 3);
  EXPECT_TRUE(server.getReducing().isEmpty());
  EXPECT_EQ(widths(pa), (std::vector<int>{100, 50}));
  EXPECT_EQ(widths(pc), (std::vector<int>{120, 60}));
}

TEST_F(ImageServerTest, EveryLoadRunsOnTheServersTwoThreads) {
  useScriptedReaders(server, false);
  server.setResizerFactory([this] { return std::make_unique<GatedResizer>(script); });
  script.gate.release(4);
  std::vector<std::unique_ptr<VDXImageProxy>> views;
  std::vector<ImageSourceFile> sources;
  for (const char* name : {"a.tif", "b.tif", "c.tif", "d.tif"}) sources.push_back(source(name, 64, 64));
  // Three loads at once, then one more once the server has gone idle.
  for (std::size_t i = 0; i < sources.size(); ++i) {
    views.push_back(std::make_unique<VDXImageProxy>());
    QSignalSpy ended(views.back().get(), &VDXProgressProxy::finished);
    show(*views.back(), server, sources[i]);
    if (i >= 2) {
      ASSERT_TRUE(waitForSignals(ended, 1));
    }
  }
  EXPECT_EQ(server.getDone().size(), 4);

  const std::set<const QThread*> readers = script.threadsOf(script.readThreads);
  const std::set<const QThread*> resizers = script.threadsOf(script.reductionThreads);
  ASSERT_EQ(readers.size(), 1u);
  ASSERT_EQ(resizers.size(), 1u);
  EXPECT_NE(*readers.begin(), *resizers.begin());
  EXPECT_NE(*readers.begin(), QThread::currentThread());
  EXPECT_NE(*resizers.begin(), QThread::currentThread());
}

TEST_F(ImageServerTest, ReadQueuedForADeletedImageNeverRuns) {
  useScriptedReaders(server, true);
  const ImageSourceFile a = source("a.tif", 10, 10);
  const ImageSourceFile b = source("b.tif", 20, 10);
  const ImageSourceFile c = source("c.tif", 30, 10);
  VDXImageProxy pa;
  VDXImageProxy pb;
  VDXImageProxy pc;
  QSignalSpy readStarted(&pa, &VDXProgressProxy::started);
  QSignalSpy cEnd(&pc, &VDXProgressProxy::finished);
  show(pa, server, a);
  show(pb, server, b);
  show(pc, server, c);
  ASSERT_TRUE(waitForSignals(readStarted, 1));

  // b leaves while its read waits behind a's, and its served image goes
  // with its reader before the reader thread reaches it.
  QPointer<VDXImageServerData> doomed = server.getPending().first();
  pb.clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(doomed.isNull());
  script.gate.release(2);
  ASSERT_TRUE(waitForSignals(cEnd, 1));

  EXPECT_EQ(script.readFiles(), (std::vector<std::string>{"a.tif", "c.tif"}));
  EXPECT_EQ(widths(pc), std::vector<int>{30});
  EXPECT_EQ(server.getDone().size(), 2);
}

TEST_F(ImageServerTest, LastDetachCancelsAndTheNextLoadStarts) {
  useScriptedReaders(server, true);
  const ImageSourceFile a = source("a.tif", 10, 10);
  const ImageSourceFile b = source("b.tif", 20, 10);
  VDXImageProxy pa;
  VDXImageProxy paAgain;
  VDXImageProxy pb;
  QSignalSpy readStarted(&pa, &VDXProgressProxy::started);
  QSignalSpy bEnd(&pb, &VDXProgressProxy::finished);
  show(pa, server, a);
  show(paAgain, server, a);
  show(pb, server, b);
  ASSERT_TRUE(waitForSignals(readStarted, 1));
  QPointer<VDXImageServerData> loading = server.getRunning().first();
  QSignalSpy loadingGone(loading.data(), &QObject::destroyed);

  pa.clear();
  EXPECT_EQ(server.getRunning().size(), 1) << "another view still shows it";
  paAgain.clear();
  EXPECT_TRUE(server.getRunning().isEmpty());
  script.gate.release(2);
  ASSERT_TRUE(waitForSignals(bEnd, 1));
  ASSERT_TRUE(waitForSignals(loadingGone, 1));

  EXPECT_EQ(script.readFiles(), (std::vector<std::string>{"a.tif", "b.tif"}));
  EXPECT_FALSE(paAgain.hasImage());
  EXPECT_EQ(widths(pb), std::vector<int>{20});

  // A loaded image goes when its last view leaves, once control is back in
  // the event loop (here, outside any loop, where the deferred deletions
  // are delivered).
  QPointer<VDXImageServerData> loaded = server.getDone().first();
  pb.clear();
  EXPECT_TRUE(server.getDone().isEmpty());
  EXPECT_FALSE(loaded.isNull());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(loaded.isNull());
}

// A server that keeps loaded images (as the panorama's does) keeps those no
// view shows within its budget, the one left longest ago going first, and
// hands a kept one back without reading it again; a load no view waits for
// is still dropped, and a lower budget lets the surplus go.
TEST_F(ImageServerTest, KeepsImagesNoViewShowsWithinItsBudget) {
  useScriptedReaders(server, false);
  server.setResizerFactory([this] { return std::make_unique<GatedResizer>(script); });
  script.gate.release(1000);
  // Each image is 400 x 400 bytes with its copies of 200, 100 and 50, 212,500
  // bytes in all, and a charge for its objects: two fit, not three.
  server.setKeptBytes(530000);
  std::vector<ImageSourceFile> sources;
  for (const char* name : {"a.tif", "b.tif", "c.tif", "d.tif"})
    sources.push_back(source(name, 400, 400));
  std::vector<std::unique_ptr<VDXImageProxy>> views;
  for (int i = 0; i < 3; ++i) {
    views.push_back(std::make_unique<VDXImageProxy>());
    QSignalSpy ended(views.back().get(), &VDXProgressProxy::finished);
    show(*views.back(), server, sources[i]);
    ASSERT_TRUE(waitForSignals(ended, 1));
  }
  std::vector<QPointer<VDXImageServerData>> served;
  for (VDXImageServerData* data : server.getDone()) served.emplace_back(data);
  ASSERT_EQ(served.size(), 3u);
  // No view shows a, b or c any more, a the first to go.
  for (const std::unique_ptr<VDXImageProxy>& view : views) view->clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(served[0].isNull());
  EXPECT_EQ(server.getDone(), (QList<VDXImageServerData*>{served[1], served[2]}));

  // b comes back at once, without a read, and is kept no more: c goes
  // before it when d is left in turn.
  VDXImageProxy again;
  show(again, server, sources[1]);
  EXPECT_EQ(widths(again), (std::vector<int>{400}));
  {
    VDXImageProxy dView;
    QSignalSpy ended(&dView, &VDXProgressProxy::finished);
    show(dView, server, sources[3]);
    ASSERT_TRUE(waitForSignals(ended, 1));
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(script.readFiles(), (std::vector<std::string>{"a.tif", "b.tif", "c.tif", "d.tif"}));
  EXPECT_FALSE(served[1].isNull());
  EXPECT_FALSE(served[2].isNull()) << "c and d fit beside b, which a view shows";
  again.clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(served[2].isNull()) << "c, left longest ago, goes for b";
  EXPECT_EQ(server.getDone().size(), 2);

  // A load whose view leaves before it ends is dropped, not kept.
  script.gated = true;
  script.gate.tryAcquire(script.gate.available());
  const ImageSourceFile e = source("e.tif", 400, 400);
  const ImageSourceFile f = source("f.tif", 400, 400);
  VDXImageProxy eView;
  VDXImageProxy fView;
  QSignalSpy eStarted(&eView, &VDXProgressProxy::started);
  QSignalSpy eEnd(&eView, &VDXProgressProxy::finished);
  show(eView, server, e);
  show(fView, server, f);
  ASSERT_TRUE(waitForSignals(eStarted, 1));
  fView.clear();
  EXPECT_TRUE(server.getPending().isEmpty());
  script.gate.release(1000);
  ASSERT_TRUE(waitForSignals(eEnd, 1));
  const QList<VDXImageServerData*> done = server.getDone();
  EXPECT_EQ(done.size(), 3);
  for (const VDXImageServerData* data : done) EXPECT_NE(data->key(), f.serial());

  // No budget: every image no view shows goes.
  server.setKeptBytes(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(server.getDone().size(), 1);
  EXPECT_EQ(server.getDone()[0]->key(), e.serial());
  eView.clear();
  EXPECT_TRUE(server.getDone().isEmpty());
}

TEST_F(ImageServerTest, FailedLoadGivesItsTextAndTheServerGoesOn) {
  useScriptedReaders(server, false);
  const ImageSourceFile bad = source("bad.tif", 10, 10);
  const ImageSourceFile b = source("b.tif", 20, 10);
  const ImageSourceFile c = source("c.tif", 30, 10);
  VDXImageProxy pBad;
  VDXImageProxy pb;
  VDXImageProxy pc;
  QSignalSpy badChanged(&pBad, &VDXImageProxy::imageChanged);
  QSignalSpy bEnd(&pb, &VDXProgressProxy::finished);
  QSignalSpy cEnd(&pc, &VDXProgressProxy::finished);
  show(pBad, server, bad);
  show(pb, server, b);
  show(pc, server, c);

  ASSERT_TRUE(waitForSignals(bEnd, 1));
  ASSERT_TRUE(waitForSignals(cEnd, 1));
  EXPECT_EQ(badChanged.count(), 1);
  EXPECT_EQ(pBad.loadError(), QStringLiteral("Cannot read TIFF row 3: bad.tif"));
  EXPECT_FALSE(pBad.hasImage());
  EXPECT_TRUE(pb.hasImage());
  EXPECT_TRUE(pc.hasImage());
  EXPECT_TRUE(server.getRunning().isEmpty());
  EXPECT_EQ(server.getDone().size(), 2);

  // The failure is not kept: showing the section again reads it again.
  pBad.clear();
  show(pBad, server, bad);
  EXPECT_FALSE(pBad.hasLoadError());
  ASSERT_TRUE(waitForSignals(badChanged, 2));
  EXPECT_EQ(script.readFiles(),
            (std::vector<std::string>{"bad.tif", "b.tif", "c.tif", "bad.tif"}));
  EXPECT_TRUE(server.getRunning().isEmpty());
}

TEST_F(ImageServerTest, ImageChangedHandlerMayShowAnotherSection) {
  const ImageSourceFile a = source("a.tif", 64, 64);
  const ImageSourceFile b = source("b.tif", 80, 40);
  // Once while the image is being loaded, once on attaching to an image
  // already loaded (handed over inside the attach).
  for (const bool loadedBefore : {false, true}) {
    SCOPED_TRACE(loadedBefore ? "attaching to a loaded image" : "during the load");
    VDXImageProxy keeper;
    if (loadedBefore) {
      QSignalSpy kept(&keeper, &VDXProgressProxy::finished);
      show(keeper, server, a);
      ASSERT_TRUE(waitForSignals(kept, 1));
    }
    VDXImageProxy view;
    QObject::connect(&view, &VDXImageProxy::imageChanged, [&] {
      if (view.key() != a.serial()) return;
      view.clear();
      show(view, server, b);
    });
    QSignalSpy changed(&view, &VDXImageProxy::imageChanged);
    show(view, server, a);
    ASSERT_TRUE(waitUntil(changed, [&] { return view.hasImage() && view.getImage().getWidth() == 80; }));
    QSignalSpy ended(&view, &VDXProgressProxy::finished);
    ASSERT_TRUE(waitUntil(ended, [&] { return server.getRunning().isEmpty(); }));
    EXPECT_TRUE(server.getPending().isEmpty());
    EXPECT_EQ(view.getOriginalImageSize(), QSize(80, 40));
    view.clear();
    keeper.clear();
  }
}

TEST_F(ImageServerTest, FailingViewNeitherStopsTheOthersNorTheLoad) {
  ScriptedPrompter prompter;
  const ImageSourceFile a = source("a.tif", 64, 64);
  VDXImageProxy failing;
  VDXImageProxy other;
  bool thrown = false;
  QObject::connect(&failing, &VDXImageProxy::imageChanged, [&thrown] {
    if (thrown) return;
    thrown = true;
    throwError<ValueError>("paint", "Bad level");
  });
  QSignalSpy ended(&other, &VDXProgressProxy::finished);
  show(failing, server, a);
  show(other, server, a);
  ASSERT_TRUE(waitForSignals(ended, 1));
  EXPECT_EQ(widths(other), (std::vector<int>{64, 32}));
  EXPECT_EQ(server.getDone().size(), 1);
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, QStringLiteral("Bad level"));
}

TEST_F(ImageServerTest, SourceAtAFreedAddressIsANewImage) {
  useScriptedReaders(server, false);
  std::optional<ImageSourceFile> slot;
  slot.emplace(source("a.tif", 30, 20));
  VDXImageProxy first;
  QSignalSpy firstEnd(&first, &VDXProgressProxy::finished);
  show(first, server, *slot);
  ASSERT_TRUE(waitForSignals(firstEnd, 1));

  const ImageSource* const address = &*slot;
  slot.reset();
  slot.emplace(source("b.tif", 50, 40));
  ASSERT_EQ(&*slot, address);
  VDXImageProxy second;
  QSignalSpy secondEnd(&second, &VDXProgressProxy::finished);
  show(second, server, *slot);
  ASSERT_TRUE(waitForSignals(secondEnd, 1));

  EXPECT_EQ(script.readFiles(), (std::vector<std::string>{"a.tif", "b.tif"}));
  EXPECT_EQ(second.getImage().getWidth(), 50);
  first.clear();
}

TEST_F(ImageServerTest, ReadsItsOwnCopyOfTheSource) {
  useScriptedReaders(server, true);
  auto section = std::make_unique<ImageSourceFile>(source("a.tif", 30, 20));
  VDXImageProxy view;
  QSignalSpy readStarted(&view, &VDXProgressProxy::started);
  QSignalSpy ended(&view, &VDXProgressProxy::finished);
  show(view, server, *section);
  ASSERT_TRUE(waitForSignals(readStarted, 1));
  // The section goes while its image is read.
  section.reset();
  script.gate.release();
  ASSERT_TRUE(waitForSignals(ended, 1));
  EXPECT_EQ(view.getImage().getWidth(), 30);
}

TEST_F(ImageServerTest, ThumbnailsAreHandedOutOnceReduced) {
  VDXStack stack;
  VDXImageServer& panorama = *stack.getPanoramaImageServer();
  const ImageSourceFile large = source("large.tif", 2048, 1024);
  const ImageSourceFile small = source("small.tif", 400, 400);
  VDXImageProxy largeView;
  VDXImageProxy smallView;
  std::vector<int> largeWidths;
  std::vector<int> smallWidths;
  QObject::connect(&largeView, &VDXImageProxy::imageChanged,
                   [&] { largeWidths.push_back(largeView.getImage().getWidth()); });
  QObject::connect(&smallView, &VDXImageProxy::imageChanged,
                   [&] { smallWidths.push_back(smallView.getImage().getWidth()); });
  QSignalSpy smallEnd(&smallView, &VDXProgressProxy::finished);
  show(largeView, panorama, large);
  show(smallView, panorama, small);
  ASSERT_TRUE(waitForSignals(smallEnd, 1));

  EXPECT_EQ(largeWidths, std::vector<int>{256});
  EXPECT_EQ(largeView.getImage().getHeight(), 128);
  EXPECT_EQ(smallWidths, std::vector<int>{400});
  // Thumbnails stay for the stack's life.
  largeView.clear();
  smallView.clear();
  EXPECT_EQ(panorama.getDone().size(), 2);
}

// A list of the server's served images: found by key in it; destroyed, its
// images leave the server, which reads a source shown again anew.
TEST_F(ImageServerTest, FindsAndDestroysTheServedImagesOfAList) {
  useScriptedReaders(server, false);
  const ImageSourceFile a = source("a.tif", 10, 10);
  const ImageSourceFile b = source("b.tif", 20, 10);
  VDXImageProxy pa;
  VDXImageProxy pb;
  QSignalSpy bEnd(&pb, &VDXProgressProxy::finished);
  show(pa, server, a);
  show(pb, server, b);
  ASSERT_TRUE(waitForSignals(bEnd, 1));

  QList<VDXImageServerData*> done = server.getDone();
  ASSERT_EQ(done.size(), 2);
  EXPECT_EQ(server.findData(a.serial(), done), 0);
  EXPECT_EQ(server.findData(b.serial(), done), 1);
  EXPECT_EQ(server.findData(b.serial(), server.getPending()), -1);
  const ImageSourceFile unseen = source("c.tif", 30, 10);
  EXPECT_EQ(server.findData(unseen.serial(), done), -1);

  const QPointer<VDXImageServerData> first = done[0];
  const QPointer<VDXImageServerData> second = done[1];
  server.destroyDataList(done);
  EXPECT_TRUE(done.isEmpty());
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
  EXPECT_TRUE(server.getDone().isEmpty());
  EXPECT_EQ(server.findData(a.serial()), nullptr);
  EXPECT_FALSE(pa.hasImage());

  VDXImageProxy again;
  QSignalSpy againEnd(&again, &VDXProgressProxy::finished);
  show(again, server, a);
  ASSERT_TRUE(waitForSignals(againEnd, 1));
  EXPECT_EQ(script.readFiles(), (std::vector<std::string>{"a.tif", "b.tif", "a.tif"}));
  EXPECT_EQ(widths(again), std::vector<int>{10});
}

TEST_F(ImageServerTest, DestroyedWhileLoadingJoinsItsWorkers) {
  enum class Situation { CancelledRead, ReadWithView, ResizeWithView };
  for (const Situation situation :
       {Situation::CancelledRead, Situation::ReadWithView, Situation::ResizeWithView}) {
    SCOPED_TRACE(static_cast<int>(situation));
    const ImageSourceFile a = source("a.tif", 256, 256);
    auto doomed = std::make_unique<VDXImageServer>();
    useScriptedReaders(*doomed, true);
    doomed->setResizerFactory([this] { return std::make_unique<GatedResizer>(script); });
    VDXImageProxy view;
    QSignalSpy readStarted(&view, &VDXProgressProxy::started);
    QSignalSpy changed(&view, &VDXImageProxy::imageChanged);
    show(view, *doomed, a);
    ASSERT_TRUE(waitForSignals(readStarted, 1));
    QPointer<VDXImageServerData> served = doomed->getRunning().first();
    if (situation == Situation::CancelledRead) view.clear();
    if (situation == Situation::ResizeWithView) {
      script.gate.release();
      ASSERT_TRUE(waitForSignals(changed, 1));
      EXPECT_EQ(widths(view), std::vector<int>{256});
    }
    // The worker still runs: let it go, and the reduction that the read
    // may have queued if it ended before the cancel, and destroy the server
    // at once.
    script.gate.release(2);
    doomed.reset();
    EXPECT_TRUE(served.isNull());
    EXPECT_FALSE(view.hasImage());
    script.gate.tryAcquire(script.gate.available());
    // Notices the workers sent before they were joined find nobody.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

}  // namespace
