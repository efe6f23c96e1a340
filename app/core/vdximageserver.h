// VDXImageServer: loads section images off the GUI thread, one at a time
// in first-come order, and shares each loaded image between the views that
// show the same section.
#pragma once

#include <QList>
#include <QObject>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/core/vdxworkerthread.h"
#include "foundation/progressmonitor.h"

class VDXImageProxy;
class VDXImageReader;
class VDXImageResizer;
class VDXImageServerData;

// The server keeps one served image (VDXImageServerData) per image source
// content (the source's serial), in one of four lists: pending (waiting to
// be read), running (being read: at most one), reducing (read, its reduced
// copies being made) and done (loaded). Proxies attach by their key; the
// first attach of a key creates its served image, later ones share it,
// whatever its state. The next read starts whenever running is empty: on
// attach, at the end of a read, on finish, on cancellation and on failure.
// Finding a key, attaching, detaching and moving a served image between
// lists each take constant time, whatever the number of served images, so
// that a view of thousands of sections attaches in time linear in them.
//
// The work runs on two threads of the server's own, started with its first
// load and joined at its destruction: a reader thread reads one image at a
// time in first-come order, a resizer thread reduces them in the same
// order, so the next image is read while the previous one is reduced. A
// served image's reading is queued on the reader thread as soon as it is
// pending, and its reduction is queued by the reader thread as soon as the
// read is done, so neither thread waits for this thread between images; the
// reader waits instead while one read image already waits for the resizer,
// so at most two full-size images are held by loads under way. Results
// still come back by queued signals, in order.
//
// Without a base size the resizer halves each loaded image while both its
// sides are at least 64 pixels (the section editor, the overview); with a
// base size (the panorama's 256 x 256) it reduces the loaded image itself
// to that size, keeping its aspect ratio, when it is more than twice as
// wide.
//
// With automatic deletion on, a served image whose last proxy leaves is
// cancelled and deleted, unless it is loaded and the server keeps loaded
// images (setKeptBytes): it then stays in done, unattached, so that a view
// coming back to it draws at once, while the kept images fit the budget;
// the one left longest ago goes first. With automatic deletion off, served
// images live as long as the server. A served image whose load fails
// leaves the lists (its proxies keep the error text), so a later attach of
// the same source reads it again.
//
// Every served image is a child object of the server, also while its
// worker winds down after a cancellation, so destroying the server stops
// and joins every worker. The server must be destroyed before the
// QApplication. GUI thread only: workers report through queued signals.
class VDXImageServer : public QObject, public ProgressMonitor {
  Q_OBJECT

 public:
  // The seam through which tests replace the workers of every served image
  // created afterwards; an empty function restores the standard worker.
  using ReaderFactory = std::function<std::unique_ptr<VDXImageReader>()>;
  using ResizerFactory = std::function<std::unique_ptr<VDXImageResizer>()>;

  // Empty lists, no base size, automatic deletion on, standard workers.
  VDXImageServer();
  // Destroys the pending, the running and the done served images, then
  // those awaiting their deletion; each stops its worker first.
  ~VDXImageServer() override;

  // Pixels, (width, height); (0, 0) selects halving.
  void setBaseSize(const QSize& size) { baseSize_ = size; }
  const QSize& getBaseSize() const { return baseSize_; }
  void setAutoDelete(bool on) { autoDelete_ = on; }
  bool isAutoDelete() const { return autoDelete_; }
  // With automatic deletion, the bytes of loaded images (pixels, and a
  // fixed charge per served image for its objects) that the server keeps
  // once no proxy holds them; 0, the default, keeps none. Lowering it lets
  // the kept images go, the one left longest ago first, until they fit.
  void setKeptBytes(std::size_t bytes);

  // Gives the proxy the served image of its key, creating a pending one,
  // its read queued, when there is none; starts the next load when none
  // runs. A proxy without source is ignored.
  void attachProxy(VDXImageProxy& proxy);
  // Takes the proxy from the served image that holds it; with automatic
  // deletion, a served image left without proxy is kept (see the class
  // comment) or leaves its list and is cancelled (then deleted on return to
  // the event loop).
  void detachProxy(VDXImageProxy& proxy);

  // A new served image of this server for the proxy's source, with the
  // proxy attached; owned by the server (a child object).
  virtual VDXImageServerData* newData(VDXImageProxy& proxy);
  // The served image of this key in one of the lists, or null.
  VDXImageServerData* findData(std::uint64_t key) const;
  // Index of the first served image of the list with this key, or -1
  // (a linear search).
  int findData(std::uint64_t key, const QList<VDXImageServerData*>& list) const;
  // Moves the first pending served image to running and starts it.
  void runNextPendingData();
  // Called by the running served image once its read has ended well: it
  // goes to reducing and the next read starts.
  void readEnded(VDXImageServerData& data);

  // Deletes every served image of the list, a list of this server's
  // served images (getPending() and the like), each taken out of the
  // server's lists first, and empties the list.
  void destroyDataList(QList<VDXImageServerData*>& list);

  // The lists, in the order the served images entered them.
  QList<VDXImageServerData*> getPending() const;
  QList<VDXImageServerData*> getRunning() const;
  QList<VDXImageServerData*> getReducing() const;
  QList<VDXImageServerData*> getDone() const;

  void setReaderFactory(ReaderFactory factory) { readerFactory_ = std::move(factory); }
  void setResizerFactory(ResizerFactory factory) { resizerFactory_ = std::move(factory); }
  std::unique_ptr<VDXImageReader> createReader() const;
  std::unique_ptr<VDXImageResizer> createResizer() const;

  // The two worker threads, started by the first call.
  VDXWorkerThread& readerThread();
  VDXWorkerThread& resizerThread();

 private slots:
  // A served image (the current subject) completed: to done.
  void subjectFinished(const std::string& message = std::string()) override;
  // A served image (the current subject) was cancelled or failed: out of
  // its list, deleted later.
  void subjectCanceled(const std::string& message = std::string()) override;

 private:
  enum class Stage { Pending, Running, Reducing, Done };
  using Queue = std::list<VDXImageServerData*>;
  // Where a served image of the lists stands: its list and its place in
  // it, and its place among the kept ones while it is kept.
  struct Entry {
    Stage stage;
    Queue::iterator at;
    bool kept;
    Queue::iterator keptAt;
    std::size_t keptCost;
  };

  VDXImageServerData* notifyingData() const;
  void startNextWhenIdle();
  Queue& queueOf(Stage stage);
  const Queue& queueOf(Stage stage) const;
  QList<VDXImageServerData*> snapshot(Stage stage) const;
  // Appends a new served image to a list.
  void enter(VDXImageServerData& data, Stage stage);
  // From its list to the end of another.
  void moveTo(VDXImageServerData& data, Stage stage);
  // Out of every list (and of the kept ones), if it is in one.
  void leave(VDXImageServerData& data);
  // A loaded served image without proxy joins the kept ones, or is
  // cancelled when it alone exceeds the budget.
  void keep(VDXImageServerData& data);
  void unkeep(Entry& entry);
  // Lets the kept images go, the one left longest ago first, until they
  // fit the budget.
  void trimKept();
  // Out of its list and cancelled: deleted once its worker has stopped.
  void discard(VDXImageServerData& data);

  Queue pending_;
  Queue running_;
  Queue reducing_;
  Queue done_;
  // Every served image of the lists, by key and by address.
  std::unordered_map<std::uint64_t, VDXImageServerData*> byKey_;
  std::unordered_map<const VDXImageServerData*, Entry> entries_;
  // Kept served images, the one left longest ago first.
  Queue kept_;
  std::size_t keptBudget_;
  std::size_t keptTotal_;
  QSize baseSize_;
  bool autoDelete_;
  ReaderFactory readerFactory_;
  ResizerFactory resizerFactory_;
  // The resizer thread is joined last: a read may wait for its backlog.
  VDXWorkerThread resizerThread_;
  VDXWorkerThread readerThread_;
};
