// The panorama: its grid for given widths, the changes it holds back while
// hidden and applies when shown, cells kept for reuse, selection, the
// thumbnail size keys and the texts under and over each thumbnail.
#include "app/views/vdxpanorama.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "app/core/vdxeventserver.h"
#include "app/core/vdximageproxy.h"
#include "app/core/vdximagereader.h"
#include "app/core/vdximageserver.h"
#include "app/core/vdximageserverdata.h"
#include "app/core/vdxpreferences.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxstack.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "app/views/vdxpanoramacanvas.h"
#include "app/views/vdxpanoramaitem.h"
#include "app/views/vdxpanoramalabel.h"
#include "app/views/vdxslicewidget.h"
#include "foundation/programerror.h"
#include "foundation/usageerror.h"
#include "support/expecterror.h"
#include "support/panoramacells.h"
#include "support/panoramathumbnails.h"
#include "support/recordingmonitor.h"
#include "support/screenshot.h"
#include "support/showntooltip.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"
#include "support/viewtesting.h"

namespace {

// A stack of n sections named s1, s2, ... on one small image file.
class ThumbnailStack {
 public:
  explicit ThumbnailStack(int n, int width = 64, int height = 48) {
    const ImageSourceFile source = imageSource(dir_ / "section.tif", width, height, {90});
    for (int i = 0; i < n; ++i) appendSlice(stack, &source).setName("s" + std::to_string(i + 1));
  }
  StackSlice& section(int i) { return *stack.getSlice(i); }

  VDXStack stack;

 private:
  TempDir dir_;
};

// The cells in the order made: section order while every section has one
// (cells are reused as rows scroll in and out).
std::vector<VDXPanoramaItem*> cellsOf(VDXPanorama& panorama) {
  std::vector<VDXPanoramaItem*> cells;
  for (VDXPanoramaItem* cell : panorama.widget()->findChildren<VDXPanoramaItem*>(
           QString(), Qt::FindDirectChildrenOnly))
    cells.push_back(cell);
  return cells;
}

// The sections the panorama announced, signal by signal, in order.
struct PanoramaAnnouncements {
  explicit PanoramaAnnouncements(VDXPanorama& panorama) {
    QObject::connect(&panorama, &VDXPanorama::sliceSelected,
                     [this](StackSlice& s) { selected.push_back(&s); });
    QObject::connect(&panorama, &VDXPanorama::sliceActivated,
                     [this](StackSlice& s) { activated.push_back(&s); });
    QObject::connect(&panorama, &VDXPanorama::sliceDeactivated,
                     [this](StackSlice& s) { deactivated.push_back(&s); });
  }
  std::vector<StackSlice*> selected;
  std::vector<StackSlice*> activated;
  std::vector<StackSlice*> deactivated;
};

int visibleCells(VDXPanorama& panorama) {
  int count = 0;
  for (VDXPanoramaItem* cell : cellsOf(panorama)) count += cell->isVisible() ? 1 : 0;
  return count;
}

// The grey of the block of 50 x 50 pixels that holds pixel (x, y) in the
// images of the drawing test.
int blockGrey(int x, int y) { return 10 + 15 * (x / 50) + 7 * (y / 50); }

// A section image of 600 x 400 pixels in blocks of blockGrey, 8-bit, or
// 16-bit with each grey times 240.
ImageSourceFile blockImage(const std::string& path, int depth) {
  const std::unique_ptr<Image> image = makeImage(600, 400, depth, [depth](int x, int y, int) {
    return depth == 16 ? 240 * blockGrey(x, y) : blockGrey(x, y);
  });
  ImageWriter().write(*image, path, true);
  ImageSourceFile source;
  source.setFilename(path);
  return source;
}

// The thumbnail's pixels, (0, 0) its top-left one, from a grab of the cell.
QImage thumbnailPixels(VDXPanoramaItem& cell) {
  const QImage shot = grabWidget(cell);
  VDXPanoramaCanvas& canvas = *cell.findChild<VDXPanoramaCanvas*>();
  return shot.copy(
      QRect(canvas.mapTo(&cell, canvas.contentsRect().topLeft()), canvas.contentsRect().size()));
}

// The edge of the thumbnails, read from the first one (a frame of one
// pixel around it).
int thumbnailEdge(VDXPanorama& panorama) {
  return panorama.widget()->findChild<VDXPanoramaCanvas*>()->width() - 2;
}

TEST(VDXPanorama, LaysCellsOutInAsManyColumnsAsTheWidthHolds) {
  ThumbnailStack fixture(5);
  VDXPanorama panorama(nullptr);
  panorama.setStack(fixture.stack);
  panorama.show();
  const std::vector<VDXPanoramaItem*> cells = cellsOf(panorama);
  ASSERT_EQ(cells.size(), 5u);
  // A thumbnail of 256 in its frame of 1, a margin of 5 and the cell's
  // own frame of 1.
  ASSERT_EQ(cells[0]->width(), 270);
  const int h = cells[0]->height();

  struct Case {
    int width;
    int columns;
  };
  for (const Case c : {Case{600, 2}, Case{570, 2}, Case{560, 1}, Case{841, 3}, Case{840, 2}}) {
    SCOPED_TRACE(c.width);
    panorama.resize(c.width, 400);
    const int rows = (5 + c.columns - 1) / c.columns;
    EXPECT_EQ(panorama.widget()->size(), QSize(10 + c.columns * 280, 10 + rows * (h + 10)));
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(cells[i]->pos(), QPoint(10 + (i % c.columns) * 280, 10 + (i / c.columns) * (h + 10)))
          << "cell " << i;
  }
}

TEST(VDXPanorama, HoldsStackAndSectionBackWhileHiddenAndAppliesThemStackFirstWhenShown) {
  ThumbnailStack fixture(4);
  VDXPanorama panorama(nullptr);
  PanoramaAnnouncements announced(panorama);
  panorama.setStack(fixture.stack);
  panorama.setSlice(fixture.section(2));
  EXPECT_TRUE(cellsOf(panorama).empty());
  EXPECT_TRUE(announced.selected.empty());

  // Any way of becoming visible applies them, not only the show() slot.
  panorama.setVisible(true);
  ASSERT_EQ(cellsOf(panorama).size(), 4u);
  EXPECT_EQ(announced.selected, std::vector<StackSlice*>{&fixture.section(2)});
  EXPECT_EQ(&cellsOf(panorama)[2]->getSlice(), &fixture.section(2));
  EXPECT_EQ(cellsOf(panorama)[2]->frameShadow(), QFrame::Sunken);

  // Visible, a change applies at once; the same section again is nothing.
  panorama.setSlice(fixture.section(0));
  panorama.setSlice(fixture.section(0));
  EXPECT_EQ(announced.selected,
            (std::vector<StackSlice*>{&fixture.section(2), &fixture.section(0)}));
  EXPECT_EQ(cellsOf(panorama)[2]->frameShadow(), QFrame::Raised);

  // Clearing leaves no cell looking selected and hides them all.
  panorama.clear();
  EXPECT_EQ(visibleCells(panorama), 0);
  for (VDXPanoramaItem* cell : cellsOf(panorama)) EXPECT_EQ(cell->frameShadow(), QFrame::Raised);
}

TEST(VDXPanorama, KeepsSurplusCellsHiddenForTheNextLargerStack) {
  ThumbnailStack twenty(20), five(5);
  VDXPanorama panorama(nullptr);
  panorama.show();
  RecordingMonitor monitor;
  panorama.addMonitor(monitor);
  panorama.setStack(twenty.stack);
  const std::vector<VDXPanoramaItem*> first = cellsOf(panorama);
  ASSERT_EQ(first.size(), 20u);
  ASSERT_EQ(monitor.events.size(), 22u);
  EXPECT_EQ(monitor.events[1], "0/20");
  EXPECT_EQ(monitor.events[20], "19/20");

  // Only new cells are reported as steps.
  monitor.events.clear();
  panorama.setStack(five.stack);
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "finished"}));
  EXPECT_EQ(cellsOf(panorama), first);
  EXPECT_EQ(visibleCells(panorama), 5);
  EXPECT_EQ(&first[4]->getSlice(), &five.section(4));
  panorama.setStack(twenty.stack);
  EXPECT_EQ(cellsOf(panorama), first);
  EXPECT_EQ(visibleCells(panorama), 20);
}

// The section views that draw the thumbnails (a GL context each) go to the
// cells in view only, and come back from the cells that leave it: however
// far the grid scrolls, there are never more views than cells in view and
// a row of spares. Every cell's image loads all the same.
TEST(VDXPanorama, LendsViewsOnlyToTheCellsInView) {
  ThumbnailStack fixture(12);
  VDXPanorama panorama(nullptr);
  panorama.resize(600, 400);
  panorama.setStack(fixture.stack);
  panorama.show();
  const std::vector<VDXPanoramaItem*> cells = cellsOf(panorama);
  // No image has arrived yet: no view, the ground of an empty view.
  for (VDXPanoramaItem* cell : cells) EXPECT_FALSE(cell->getCanvas().hasView());
  EXPECT_EQ(countColor(thumbnailPixels(*cells[0]), VDXPreferences::getImageCanvasBackgroundColor()),
            256 * 256);

  ASSERT_TRUE(waitForThumbnails(panorama));
  const QRect viewport(QPoint(0, 0), panorama.viewport()->size());
  auto inView = [&](VDXPanoramaItem* cell) {
    return QRect(cell->mapTo(panorama.viewport(), QPoint(0, 0)), cell->size()).intersects(viewport);
  };
  auto lentViews = [&] {
    std::set<VDXSliceWidget*> views;
    for (VDXPanoramaItem* cell : cells) {
      SCOPED_TRACE(cell->getSlice().getName());
      EXPECT_EQ(cell->getCanvas().hasView(), inView(cell));
      EXPECT_TRUE(cell->getCanvas().getImageProxy().hasImage());
      if (VDXSliceWidget* view = cell->findChild<VDXSliceWidget*>()) {
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(&view->getSlice(), &cell->getSlice());
        views.insert(view);
      }
    }
    return views;
  };
  const std::set<VDXSliceWidget*> atTop = lentViews();
  // Two columns, the second row partly in view.
  ASSERT_EQ(atTop.size(), 4u);

  // Straight to the end, where as many cells are in view: the same views
  // serve them, each drawing at once, its image being there.
  QScrollBar& bar = *panorama.verticalScrollBar();
  bar.setValue(bar.maximum());
  EXPECT_EQ(lentViews(), atTop);

  // Step by step back to the top, the views stay bounded.
  for (int value = bar.maximum(); value >= 0; value -= 150) {
    SCOPED_TRACE(value);
    bar.setValue(value);
    const std::size_t lent = lentViews().size();
    EXPECT_LE(panorama.widget()->findChildren<VDXSliceWidget*>().size(), lent + 2);
  }
}

// Reads of a panorama's thumbnails that wait until the test ends, so that
// every thumbnail stays loading and its served image waiting with its
// proxy; no section view is lent meanwhile.
class HeldThumbnails {
 public:
  explicit HeldThumbnails(VDXStack& stack) : gate_(std::make_shared<QSemaphore>()) {
    stack.getPanoramaImageServer()->setReaderFactory(
        [gate = gate_] { return std::make_unique<HeldReader>(gate); });
  }
  // Before the stack goes: its server waits for the read under way.
  ~HeldThumbnails() { gate_->release(); }

 private:
  class HeldReader : public VDXImageReader {
   public:
    explicit HeldReader(std::shared_ptr<QSemaphore> gate) : gate_(std::move(gate)) {}
    void read(Image& image, const ImageSource& source) override {
      // Once open, open for every read.
      gate_->acquire();
      gate_->release();
      VDXImageReader::read(image, source);
    }

   private:
    std::shared_ptr<QSemaphore> gate_;
  };

  std::shared_ptr<QSemaphore> gate_;
};

// A long stack in one column (a grid of 1.6 million pixels, higher than
// the content widget may be): the cells, and the images the stack's server
// holds for them, follow the screen, not the 5,000 sections, wherever the
// grid is scrolled; each cell in view shows the section of its place in
// the grid, and a section selected from code far down is scrolled into
// view and shown sunken.
TEST(VDXPanorama, CellsFollowTheScreenNotTheLengthOfTheStack) {
  constexpr int sections = 5000;
  ThumbnailStack fixture(sections, 8, 6);
  const HeldThumbnails loading(fixture.stack);
  VDXPanorama panorama(nullptr);
  PanoramaAnnouncements announced(panorama);
  panorama.resize(400, 700);
  panorama.setStack(fixture.stack);
  panorama.show();
  const int pitch = cellsOf(panorama).at(0)->height() + 10;
  QScrollBar& bar = *panorama.verticalScrollBar();
  ASSERT_EQ(bar.maximum(), 10 + sections * pitch - panorama.viewport()->height());

  // What a screen of three rows needs: the rows in view, a screen above and
  // below, and the 64 cells every panorama may have.
  constexpr std::size_t fewCells = 80;
  const VDXImageServer& server = *fixture.stack.getPanoramaImageServer();
  auto servedWithProxies = [&] {
    int count = 0;
    for (const VDXImageServerData* served : server.findChildren<VDXImageServerData*>())
      count += served->numProxys() > 0 ? 1 : 0;
    return count;
  };
  // Each cell in view stands where the grid puts its section.
  auto checkCellsInView = [&] {
    const QRect viewport(QPoint(0, 0), panorama.viewport()->size());
    int shown = 0;
    for (VDXPanoramaItem* cell : cellsOf(panorama)) {
      const QRect at(cell->mapTo(panorama.viewport(), QPoint(0, 0)), cell->size());
      if (cell->isHidden() || !at.intersects(viewport)) continue;
      ++shown;
      const int index = std::stoi(cell->getSlice().getName().substr(1)) - 1;
      EXPECT_EQ(&cell->getSlice(), &fixture.section(index));
      EXPECT_EQ(at.topLeft(), QPoint(10, 10 + index * pitch - bar.value()))
          << cell->getSlice().getName();
    }
    EXPECT_GE(shown, 2);
  };
  for (const int value : {0, bar.maximum() / 3, bar.maximum() / 2 + 7, bar.maximum(), 12345}) {
    SCOPED_TRACE(value);
    bar.setValue(value);
    QCoreApplication::processEvents();
    EXPECT_LE(cellsOf(panorama).size(), fewCells);
    // One load waiting for each cell shown, none for the others.
    EXPECT_EQ(servedWithProxies(), visibleCells(panorama));
    checkCellsInView();
  }
  bar.setValue(bar.maximum());
  const std::vector<VDXPanoramaItem*> cells = cellsOf(panorama);
  const auto last = std::find_if(cells.begin(), cells.end(), [&](VDXPanoramaItem* cell) {
    return !cell->isHidden() && &cell->getSlice() == &fixture.section(sections - 1);
  });
  ASSERT_NE(last, cells.end());
  EXPECT_TRUE((*last)->isVisible());

  // A section far up, from code: brought into view, sunken, announced.
  panorama.setSlice(fixture.section(2500));
  EXPECT_EQ(announced.selected, std::vector<StackSlice*>{&fixture.section(2500)});
  checkCellsInView();
  int sunken = 0;
  for (VDXPanoramaItem* cell : cellsOf(panorama)) {
    if (cell->isHidden() || cell->frameShadow() != QFrame::Sunken) continue;
    ++sunken;
    EXPECT_EQ(&cell->getSlice(), &fixture.section(2500));
    const QPoint centre = cell->mapTo(panorama.viewport(), cell->rect().center());
    EXPECT_TRUE(panorama.viewport()->rect().contains(centre));
  }
  EXPECT_EQ(sunken, 1);
  EXPECT_LE(cellsOf(panorama).size(), fewCells);
}

// Choosing a section, from code as the root window does or by a click on
// the part of its cell that is in view, brings its whole cell into view,
// with its label and its sunken frame: the last section, the first, one in
// the middle, for a stack in a few rows, one whose right column the
// vertical scroll bar covers, and long stacks in several columns and in
// one (shown through a band of the grid).
TEST(VDXPanorama, ChoosingASectionBringsItsWholeCellIntoView) {
  struct Case {
    int sections;
    QSize size;
    int columns;
  };
  for (const Case c : {Case{12, QSize(900, 700), 3}, Case{12, QSize(570, 700), 2},
                       Case{5000, QSize(1300, 800), 4}, Case{5000, QSize(400, 700), 1}}) {
    SCOPED_TRACE(testing::Message()
                 << c.sections << " sections in " << c.size.width() << " x " << c.size.height());
    ThumbnailStack fixture(c.sections, 8, 6);
    const HeldThumbnails loading(fixture.stack);
    VDXPanorama panorama(nullptr);
    panorama.resize(c.size);
    const int last = c.sections - 1;
    // Chosen while the panorama is hidden, as from the editor: applied when
    // it is shown, before its scroll bars come by posted events.
    panorama.setStack(fixture.stack);
    panorama.setSlice(fixture.section(last));
    panorama.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsWholeSelectedCell(panorama, fixture.section(last)));
    for (const int index : {0, last, c.sections / 2, c.columns - 1, last - 1}) {
      panorama.setSlice(fixture.section(index));
      EXPECT_TRUE(showsWholeSelectedCell(panorama, fixture.section(index)));
    }
    // Until the user scrolls, it stays in view as the panorama shrinks.
    panorama.resize(c.size - QSize(0, 100));
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsWholeSelectedCell(panorama, fixture.section(last - 1)));

    // The fourth row's first cell, its top in view and the rest below it.
    const int pitch = cellsOf(panorama).at(0)->height() + 10;
    const int clicked = 3 * c.columns;
    panorama.horizontalScrollBar()->setValue(0);
    panorama.verticalScrollBar()->setValue(10 + 3 * pitch - panorama.viewport()->height() + 60);
    VDXPanoramaItem* cell = nullptr;
    for (VDXPanoramaItem* shown : cellsOf(panorama))
      if (!shown->isHidden() && &shown->getSlice() == &fixture.section(clicked)) cell = shown;
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->mapTo(panorama.viewport(), QPoint(0, 0)).y(),
              panorama.viewport()->height() - 60);
    QTest::mouseClick(&cell->getCanvas(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(showsWholeSelectedCell(panorama, fixture.section(clicked)));
  }
}

TEST(VDXPanorama, ClicksSelectOnceDoubleClicksAndReturnActivateEscapeDeactivates) {
  ThumbnailStack fixture(3);
  VDXPanorama panorama(nullptr);
  panorama.resize(900, 400);
  panorama.setStack(fixture.stack);
  panorama.show();
  ASSERT_TRUE(waitForThumbnails(panorama));
  PanoramaAnnouncements announced(panorama);
  VDXPanoramaItem& cell = *cellsOf(panorama)[1];
  StackSlice* const second = &fixture.section(1);
  // The press lands on the section view's canvas deep inside the
  // thumbnail.
  QWidget& view = *cell.findChild<VDXImageWidgetCanvas*>();
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  QTest::mouseClick(cell.findChild<QLabel*>(), Qt::LeftButton);
  EXPECT_EQ(announced.selected, std::vector<StackSlice*>{second});
  QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
  QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  EXPECT_EQ(announced.activated, std::vector<StackSlice*>{second});
  QTest::keyClick(cell.findChild<VDXPanoramaCanvas*>(), Qt::Key_Return);
  QTest::keyClick(cell.findChild<VDXPanoramaCanvas*>(), Qt::Key_Enter);
  QTest::keyClick(cell.findChild<VDXPanoramaCanvas*>(), Qt::Key_Escape);
  EXPECT_EQ(announced.selected, std::vector<StackSlice*>{second});
  EXPECT_EQ(announced.activated, (std::vector<StackSlice*>{second, second}));
  EXPECT_EQ(announced.deactivated, std::vector<StackSlice*>{second});
  EXPECT_EQ(cell.frameShadow(), QFrame::Sunken);
}

TEST(VDXPanorama, LAndShiftLStepTheThumbnailsBetween64And512) {
  ThumbnailStack fixture(2);
  VDXPanorama panorama(nullptr);
  panorama.setStack(fixture.stack);
  panorama.show();
  const std::vector<int> larger = {320, 384, 448, 512, 512};
  for (int edge : larger) {
    QTest::keyClick(&panorama, Qt::Key_L, Qt::ShiftModifier);
    EXPECT_EQ(thumbnailEdge(panorama), edge);
  }
  const std::vector<int> smaller = {448, 384, 320, 256, 192, 128, 64, 64};
  for (int edge : smaller) {
    QTest::keyClick(&panorama, Qt::Key_L);
    EXPECT_EQ(thumbnailEdge(panorama), edge);
  }
  // The cells follow: two of 64 + 16 pixels side by side.
  EXPECT_EQ(cellsOf(panorama)[1]->pos(), QPoint(10 + 78 + 10, 10));
}

// Each thumbnail is drawn as a section view of its own draws it: the
// server's reduced image at best fit with the full grey range, the
// background colour below it, the items over it, in every canvas mode and
// at other thumbnail sizes; one whose image cannot be read says so. The greys are the
// images' own; the item's pixels were counted on that drawing.
TEST(VDXPanorama, DrawsEachThumbnailAsASectionViewDoes) {
  const QColor ground(0, 0, 255);
  VDXPreferences::setImageCanvasBackgroundColor(ground);
  TempDir dir;
  VDXStack stack;
  const ImageSourceFile eight = blockImage(dir / "eight.tif", 8);
  const ImageSourceFile sixteen = blockImage(dir / "sixteen.tif", 16);
  StackSlice& first = appendSlice(stack, &eight);
  appendSlice(stack, &sixteen);
  // A file gone between the stack's opening and the thumbnail's load.
  const ImageSourceFile gone = imageSource(dir / "gone.tif", 600, 400);
  std::filesystem::remove(dir / "gone.tif");
  appendSlice(stack, &gone);
  Model& model = appendModel(stack, MPrimitive::Polygon);
  model.getItemProperties().setColor(Vector<int>{255, 0, 0});
  model.getItemProperties().setLineWidth(1.0f);
  addItem(model, first, Pixels{{100, 100}, {400, 100}, {400, 300}, {100, 300}});

  VDXPanorama panorama(nullptr);
  panorama.resize(900, 600);
  panorama.setStack(stack);
  panorama.show();
  ASSERT_TRUE(waitForThumbnails(panorama));

  struct Case {
    CanvasMode mode;
    int shrinkSteps;  // presses of L from 256
    int edge;         // thumbnail edge
    int imageRows;    // rows the image fills at best fit
    int itemPixels;   // the item's red pixels where it shows
    QRect itemBounds;
  };
  const QColor red(255, 0, 0);
  const QRect at256(42, 42, 130, 87), at192(32, 32, 97, 65);
  for (const Case c : {Case{CanvasMode::Allground, 0, 256, 171, 428, at256},
                       Case{CanvasMode::Background, 0, 256, 171, 428, at256},
                       Case{CanvasMode::Foreground, 0, 256, 171, 428, at256},
                       Case{CanvasMode::Allground, 1, 192, 128, 319, at192}}) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << ", edge " << c.edge);
    panorama.setCanvasMode(c.mode);
    for (int i = 0; i < c.shrinkSteps; ++i) QTest::keyClick(&panorama, Qt::Key_L);
    ASSERT_TRUE(waitForThumbnails(panorama));
    const double zoom = static_cast<double>(c.imageRows) / 400.0;
    for (int section = 0; section < 2; ++section) {
      SCOPED_TRACE(section);
      const QImage thumbnail = thumbnailPixels(*cellsOf(panorama)[section]);
      ASSERT_EQ(thumbnail.size(), QSize(c.edge, c.edge));
      // The centre of every block, and a point of the ground below.
      for (int by = 0; by < 8; ++by)
        for (int bx = 0; bx < 12; ++bx) {
          const QPoint at(static_cast<int>((50 * bx + 25) * zoom),
                          static_cast<int>((50 * by + 25) * zoom));
          const int grey = blockGrey(50 * bx, 50 * by);
          const int shown = section == 0 ? grey : qRound(240.0 * grey * 255.0 / 65535.0);
          const QColor expected =
              c.mode == CanvasMode::Foreground ? ground : QColor(shown, shown, shown);
          EXPECT_EQ(thumbnail.pixelColor(at), expected) << "block " << bx << ", " << by;
        }
      EXPECT_EQ(thumbnail.pixelColor(c.edge / 2, c.imageRows + 2), ground);
      // The item: on the first section only, hidden with the items.
      const bool item = section == 0 && c.mode != CanvasMode::Background;
      EXPECT_EQ(countColor(thumbnail, red), item ? c.itemPixels : 0);
      EXPECT_EQ(colorBounds(thumbnail, red, thumbnail.rect()), item ? c.itemBounds : QRect());
    }
    // An image that cannot be read is lent no view: its thumbnail is the
    // ground with the reason written over it, not a plain square.
    const QImage failed = thumbnailPixels(*cellsOf(panorama)[2]);
    const VDXPanoramaCanvas& unread = cellsOf(panorama)[2]->getCanvas();
    EXPECT_TRUE(unread.getImageProxy().hasLoadError());
    EXPECT_FALSE(unread.hasView());
    const int groundPixels = countColor(failed, ground);
    EXPECT_LT(groundPixels, c.edge * c.edge);
    EXPECT_GT(groundPixels, c.edge * c.edge / 2);
  }
  VDXPreferences::setImageCanvasBackgroundColor(Qt::darkGray);
}

TEST(VDXPanorama, LabelAndToolTipTellNamePlaceSizeAndDepth) {
  TempDir dir;
  VDXStack stack;
  const ImageSourceFile source = imageSource(dir / "s.tif", 512, 400);
  for (const char* name : {"s1", "s2", "s3"}) appendSlice(stack, &source, 0.5f, 0.5f).setName(name);
  stack.getSlice(2)->setAbsolutePosition(12.5f);
  VDXPanorama panorama(nullptr);
  panorama.setStack(stack);
  panorama.show();
  VDXPanoramaItem& third = *cellsOf(panorama)[2];
  const QList<QLabel*> texts = third.findChildren<QLabel*>();
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[0]->text(), "Slice: s3");
  EXPECT_EQ(texts[1]->text(), "Depth: 12.5");
  EXPECT_EQ(shownToolTipText(third), QString::fromUtf8("#3 - s3\n512 x 400 pixels\n"
                                                       "256 x 200 \u00b5m\nDepth = 12.5 \u00b5m"));

  // A rename reaches the cell; a spacing change of the stack every cell.
  stack.getSlice(2)->setName("renamed");
  VDXSliceNameEvent renamed(*stack.getSlice(2));
  VDXEventServer::notifyEvent(renamed);
  EXPECT_EQ(texts[0]->text(), "Slice: renamed");
  stack.getSlice(2)->setAbsolutePosition(20.0f);
  VDXStackSliceSpacingEvent respaced(stack);
  VDXEventServer::notifyEvent(respaced);
  EXPECT_EQ(texts[1]->text(), "Depth: 20");
}

// Each depth reads with as many digits as tell it from its neighbours'
// and without an exponent: ordinary depths as with 6 significant digits,
// neighbours one unit apart in millions, or a thousandth apart in
// thousands, each with a text of its own. Sections at one depth read alike.
// The tool tip tells the same depth.
TEST(VDXPanorama, DepthLabelsTellNeighbouringSectionsApart) {
  struct Case {
    float depth;
    const char* text;
  };
  const std::vector<Case> cases = {{0.0f, "0"},
                                   {0.5f, "0.5"},
                                   {12.5f, "12.5"},
                                   {1499995.0f, "1499995"},
                                   {1499996.0f, "1499996"},
                                   {1499997.0f, "1499997"},
                                   {1499998.0f, "1499998"},
                                   {1499999.0f, "1499999"},
                                   {1000.001f, "1000.001"},
                                   {1000.002f, "1000.002"},
                                   {1000.003f, "1000.003"},
                                   {0.001f, "0.001"},
                                   {0.002f, "0.002"},
                                   {-12.5f, "-12.5"},
                                   {-1499996.0f, "-1499996"},
                                   {-1499997.0f, "-1499997"},
                                   {7.0f, "7"},
                                   {7.0f, "7"},
                                   {1.0f / 3.0f, "0.333333"},
                                   {2500000.0f, "2500000"}};
  TempDir dir;
  VDXStack stack;
  const ImageSourceFile source = imageSource(dir / "s.tif", 8, 6);
  for (const Case& c : cases) appendSlice(stack, &source).setAbsolutePosition(c.depth);
  VDXPanorama panorama(nullptr);
  panorama.setStack(stack);
  panorama.show();
  const std::vector<VDXPanoramaItem*> cells = cellsOf(panorama);
  ASSERT_EQ(cells.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cells[i]->findChildren<QLabel*>()[1]->text(),
              QStringLiteral("Depth: ") + cases[i].text);
    const QString toolTip = shownToolTipText(*cells[i]);
    EXPECT_TRUE(toolTip.endsWith(QStringLiteral("\nDepth = ") + cases[i].text +
                                 QString::fromUtf8(" \u00b5m")))
        << toolTip.toStdString();
  }
}

// A name is text, not a pattern or markup: "%" and a digit, a tag or an
// entity in it show as they are typed, whatever the fields after it.
TEST(VDXPanorama, NamesWithPercentSignsOrMarkupShowInLabelAndToolTipAsTyped) {
  TempDir dir;
  VDXStack stack;
  const ImageSourceFile source = imageSource(dir / "s.tif", 8, 6);
  const std::vector<std::string> names = {
      "s%5", "%1%2", "%L1 50%", "%%8", "<b>s</b> &amp;", "a<b>c</b>", "x &lt; y", "<i>"};
  for (const std::string& name : names) appendSlice(stack, &source).setName(name);
  VDXPanorama panorama(nullptr);
  panorama.setStack(stack);
  panorama.show();
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    VDXPanoramaItem& cell = *cellsOf(panorama)[i];
    const QString name = QString::fromStdString(names[i]);
    EXPECT_EQ(shownToolTipText(cell),
              QStringLiteral("#%1 - ").arg(i + 1) + name +
                  QStringLiteral("\n8 x 6 pixels\n8 x 6 \u00b5m\nDepth = %1 \u00b5m")
                      .arg(stack.getSlice(static_cast<int>(i))->getAbsolutePosition()));
    EXPECT_EQ(shownPlainText(*cell.findChildren<QLabel*>()[0]), "Slice: " + name);
  }
}

// A cell or a label given only a section finds its place and depth in the
// section's stack, so it tells what the panorama's own cell tells: here a
// depth with the digits that set it apart from its neighbour's.
TEST(VDXPanorama, ACellOrLabelGivenOnlyASectionTellsWhatThePanoramaTells) {
  TempDir dir;
  VDXStack stack;
  const ImageSourceFile source = imageSource(dir / "s.tif", 512, 400);
  for (const char* name : {"s1", "s2", "s3"}) appendSlice(stack, &source, 0.5f, 0.5f).setName(name);
  stack.getSlice(0)->setAbsolutePosition(1000.001f);
  stack.getSlice(1)->setAbsolutePosition(1000.002f);
  stack.getSlice(2)->setAbsolutePosition(12.5f);
  VDXPanorama panorama(nullptr);
  panorama.setStack(stack);
  panorama.show();

  // The two lines of a label, or of the label under a cell's thumbnail.
  const auto texts = [](const QWidget& w) {
    const auto* label = qobject_cast<const VDXPanoramaLabel*>(&w);
    if (label == nullptr) label = w.findChild<VDXPanoramaLabel*>();
    QStringList shown;
    for (const QLabel* line : label->findChildren<QLabel*>()) shown << line->text();
    return shown;
  };
  struct Case {
    int index;
    const char* depth;
  };
  for (const Case c : {Case{1, "1000.002"}, Case{2, "12.5"}}) {
    SCOPED_TRACE(c.index);
    StackSlice& section = *stack.getSlice(c.index);
    VDXPanoramaItem cell(nullptr);
    cell.setSlice(section);
    const QString name = QString::fromStdString(section.getName());
    EXPECT_EQ(texts(cell), QStringList({"Slice: " + name, QStringLiteral("Depth: ") + c.depth}));
    EXPECT_EQ(texts(cell), texts(*cellsOf(panorama)[static_cast<std::size_t>(c.index)]));
    EXPECT_EQ(&cell.getSlice(), &section);
    cell.show();
    EXPECT_EQ(shownToolTipText(cell),
              QStringLiteral("#%1 - ").arg(c.index + 1) + name +
                  QString::fromUtf8("\n512 x 400 pixels\n256 x 200 \u00b5m\nDepth = ") + c.depth +
                  QString::fromUtf8(" \u00b5m"));

    VDXPanoramaLabel label(nullptr);
    label.setSlice(section);
    EXPECT_EQ(texts(label), texts(cell));
  }

  // Outside any stack a section has no place: the cell refuses it and keeps
  // what it showed; a label shows its depth alone when it can be resolved.
  VDXPanoramaItem cell(nullptr);
  cell.setSlice(*stack.getSlice(2));
  const QString toolTip = cell.toolTip();
  StackSlice loose;
  loose.setName("loose");
  expectErrors(
      {{"no stack", [&] { cell.setSlice(loose); }, typeid(ProgramError),
        "void VDXPanoramaItem::setSlice(StackSlice&)", "The section belongs to no open stack"}},
      [&] {
        EXPECT_EQ(&cell.getSlice(), stack.getSlice(2));
        EXPECT_EQ(cell.toolTip(), toolTip);
      });
  VDXPanoramaLabel label(nullptr);
  expectErrorWhat<UsageError>([&] { label.setSlice(loose); }, "The section belongs to no stack");
  loose.setAbsolutePosition(1000.002f);
  label.setSlice(loose);
  EXPECT_EQ(label.findChildren<QLabel*>()[1]->text(), "Depth: 1000");
}

// A name too long to lay out reaches the label and the tool tip cut, with
// the cut mark; the tool tip fits on the screen.
TEST(VDXPanorama, LongNamesReachLabelAndToolTipCut) {
  TempDir dir;
  VDXStack stack;
  const ImageSourceFile source = imageSource(dir / "s.tif", 8, 6);
  appendSlice(stack, &source).setName(std::string(100'000, 'm'));
  VDXPanorama panorama(nullptr);
  panorama.setStack(stack);
  panorama.show();
  VDXPanoramaItem& cell = *cellsOf(panorama)[0];
  const QString name =
      QString(VDXShownText::kNameLength, QLatin1Char('m')) + QChar(VDXShownText::kCutMark);
  const QLabel* const tip = shownToolTip(cell, cell.rect().center());
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(shownPlainText(*tip).startsWith("#1 - " + name + "\n8 x 6 pixels\n"))
      << shownPlainText(*tip).size() << " characters";
  EXPECT_TRUE(tip->screen()->geometry().contains(tip->geometry()))
      << "a tip from x " << tip->x() << ", " << tip->width() << " wide";
  EXPECT_TRUE(cell.findChildren<QLabel*>()[0]->text() == "Slice: " + name)
      << cell.findChildren<QLabel*>()[0]->text().size() << " characters";
}

}  // namespace
