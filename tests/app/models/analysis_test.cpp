// The analysis window and its sheets: the tables' titles, values and
// order, saving and copying the sheet on display, the stored geometry, the
// list of models following the model dialog, and the long sheets that stop
// cleanly when cancelled, when the stack changes or closes, or when the
// window closes meanwhile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/vdxstack.h"
#include "app/models/vdxanalysiswindow.h"
#include "app/models/vdxmodeldialog.h"
#include "app/models/vdxmodelitemanalysistable.h"
#include "app/models/vdxmodelnameeditor.h"
#include "app/models/vdxsliceanalysistable.h"
#include "app/views/vdxmodellistwidget.h"
#include "stack/stackreader.h"
#include "support/openstacks.h"
#include "support/scriptedprompter.h"
#include "support/stackfile.h"
#include "support/tempdir.h"
#include "support/widgetdriving.h"

namespace {

// Runs f when the event loop next gets control: inside the first round of
// events that a sheet's computation lets run.
template <class F>
void whenEventsRun(F f) {
  QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection);
}

// What happens while a sheet computes.
struct Interruption {
  const char* what;
  std::function<void(VDXStack&)> interrupt;
};

// Destroys the windows that closed.
void dropClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Five sections a0..a4 of 64 x 64 pixels of 1 µm at depths 0..4, and the
// models, in this order:
//   B  contours: the square of columns and rows 10..20 on a0 and a1;
//   A  points: 3 on a2 and 5 on a4, centred on the image centre;
//   C  contours: two triangles on a3, which make no single surface;
//   L  lines: the row 40 from column 10 to 30 on a1 and a2.
// World x is the column and world y the row turned upward, both about the
// image centre (32, 32); z is the depth.
class Analysis : public ::testing::Test {
 protected:
  Analysis() {
    auto made = std::make_unique<VDXStack>();
    made->setName("measured");
    appendImageSections(*made, dir / "section.tif", 5, 64, 64, "a");
    stack = &OpenStacksScope::server().addStack(std::move(made));
    const Pixels square{{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    Model& b = appendModel(*stack, MPrimitive::Polygon, "B");
    addItem(b, *stack->getSlice(0), square);
    addItem(b, *stack->getSlice(1), square);
    Model& a = appendModel(*stack, MPrimitive::Polypoint, "A");
    addItem(a, *stack->getSlice(2), Pixels{{32, 32}, {33, 32}, {31, 32}});
    addItem(a, *stack->getSlice(4), Pixels{{32, 32}, {32, 33}, {32, 31}, {30, 32}, {34, 32}});
    Model& c = appendModel(*stack, MPrimitive::Polygon, "C");
    addItem(c, *stack->getSlice(3), Pixels{{40, 40}, {50, 40}, {45, 50}});
    addItem(c, *stack->getSlice(3), Pixels{{5, 5}, {15, 5}, {10, 15}});
    Model& l = appendModel(*stack, MPrimitive::Polyline, "L");
    addItem(l, *stack->getSlice(1), Pixels{{10, 40}, {30, 40}});
    addItem(l, *stack->getSlice(2), Pixels{{10, 40}, {30, 40}});
    stack->updateReconstruction();
  }

  // A window on the stack, interrupted in its first round of events.
  QPointer<VDXAnalysisWindow> openInterrupted(const Interruption& c) {
    whenEventsRun([this, &c] { c.interrupt(*stack); });
    return VDXAnalysisWindow::open(*stack);
  }

  // The text "Save ..." writes for the sheet on display.
  std::string saved(VDXAnalysisWindow& window) {
    const std::string path = dir / "sheet.txt";
    prompter.files.push_back({QString::fromStdString(path)});
    trigger(window, "Save ...");
    return fileText(path);
  }
  // The commands of the window's menus, in menu order.
  static QList<QAction*> commands(VDXAnalysisWindow& window) {
    QList<QAction*> found;
    for (QAction* menu : window.findChild<QMenuBar*>()->actions()) found += menu->menu()->actions();
    return found;
  }
  static void trigger(VDXAnalysisWindow& window, const QString& command) {
    for (QAction* action : commands(window))
      if (action->text() == command) return action->trigger();
    ADD_FAILURE() << "no command " << command.toStdString();
  }
  static QTabWidget& tabs(VDXAnalysisWindow& window) {
    return *window.findChildren<QTabWidget*>().first();
  }

  TempDir dir;
  OpenStacksScope stacks;
  VDXStack* stack = nullptr;
  ScriptedPrompter prompter;
};

TEST_F(Analysis, TheWindowOpensOnItsStackWithTheItemsSheetInFront) {
  QSettings().remove("analysisWindow");
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  QPointer<VDXAnalysisWindow> window = VDXAnalysisWindow::open(*stack);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Veldra - Analysis");
  EXPECT_EQ(window->size(),
            QSize(static_cast<int>(std::floor(desktop.width() * 2.0 / 3.0 + 0.5)),
                  static_cast<int>(std::floor(desktop.height() * 2.0 / 3.0 + 0.5))));
  QTabWidget& sheets = tabs(*window);
  ASSERT_EQ(sheets.count(), 3);
  const char* const titles[][2] = {{"Items", "Displays analysis of 2D individual items"},
                                   {"Slices", "Displays analysis of 2D slices contents"},
                                   {"Models", "Displays analysis of 3D models"}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(sheets.tabText(k), titles[k][0]);
    EXPECT_EQ(sheets.tabToolTip(k), titles[k][1]);
  }
  EXPECT_EQ(sheets.currentIndex(), 0);
  QStringList shown;
  for (QAction* action : commands(*window))
    shown << action->text() + " " + action->shortcut().toString();
  EXPECT_EQ(shown.join(", ").toStdString(), "Close Ctrl+W, Save ... Ctrl+S, Copy Ctrl+C");

  // A later window opens where the last one was moved and resized.
  window->resize(611, 433);
  window->move(70, 40);
  trigger(*window, "Close");
  dropClosedWindows();
  EXPECT_FALSE(window);
  window = VDXAnalysisWindow::open(*stack);
  EXPECT_EQ(window->size(), QSize(611, 433));
  EXPECT_EQ(window->pos(), QSettings().value("analysisWindow/pos").toPoint());
  window->close();
  dropClosedWindows();
}

TEST_F(Analysis, TheSlicesSheetCountsItemsAndPointsPerSection) {
  QPointer<VDXAnalysisWindow> window = VDXAnalysisWindow::open(*stack);
  tabs(*window).setCurrentIndex(1);
  EXPECT_EQ(saved(*window),
            "\"Slice\"\t\"B\"\t\"A\"\t\"C\"\t\"L\"\n"
            "a0\t1\t0\t0\t0\n"
            "a1\t1\t0\t0\t1\n"
            "a2\t0\t3\t0\t1\n"
            "a3\t0\t0\t2\t0\n"
            "a4\t0\t5\t0\t0");
  window->close();
  dropClosedWindows();
}

TEST_F(Analysis, TheModelsSheetMeasuresEachGeometryInItsOwnTab) {
  QPointer<VDXAnalysisWindow> window = VDXAnalysisWindow::open(*stack);
  QTabWidget& sheets = tabs(*window);
  sheets.setCurrentIndex(2);
  QTabWidget& geometries = *sheets.widget(2)->findChild<QTabWidget*>();
  const QString units = "\"AverageX [\u00b5m]\"\t\"AverageY [\u00b5m]\"\t\"AverageZ [\u00b5m]\"";
  // B: 40 µm of perimeter between depths 0 and 1, two 100 µm² slabs.
  // C: centre (27.5 - 32, 32 - 155 / 6).
  const struct {
    const char* tab;
    QString text;
  } expected[] = {
      {"Closed surfaces", "\"Model\"\t\"Vertices\"\t" + units +
                              "\t\"Contours\"\t\"Area [\u00b5m^2]\"\t\"Volume [\u00b5m^3]\"\n"
                              "B\t8\t-17\t17\t0.5\t2\t40\t200\n"
                              "C\t6\t-4.5\t6.16667\t3\t2\tNA\tNA"},
      {"Open surfaces", "\"Model\"\t\"Vertices\"\t" + units +
                            "\t\"Contours\"\t\"Area [\u00b5m^2]\"\n"
                            "L\t4\t-12\t-8\t1.5\t2\t20"},
      {"Point clouds", "\"Model\"\t\"Vertices\"\t" + units + "\nA\t8\t0\t0\t3.25"},
  };
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(expected[k].tab);
    EXPECT_EQ(geometries.tabText(k), expected[k].tab);
    geometries.setCurrentIndex(k);
    EXPECT_EQ(saved(*window), expected[k].text.toStdString());
  }
  window->close();
  dropClosedWindows();
}

TEST_F(Analysis, TheItemsSheetMeasuresTheItemsOfTheFirstChosenModel) {
  // The square of B drawn the other way round.
  addItem(appendModel(*stack, MPrimitive::Polygon, "D"), *stack->getSlice(0),
          Pixels{{10, 10}, {10, 20}, {20, 20}, {20, 10}});
  QPointer<VDXAnalysisWindow> window = VDXAnalysisWindow::open(*stack);
  auto& models = *window->findChild<VDXModelListWidget*>();
  auto& table = *window->findChild<VDXModelItemAnalysisTable*>();
  EXPECT_EQ(rowTexts(models), (QStringList{"A", "B", "C", "D", "L"}));
  EXPECT_EQ(table.columnCount(), 0);

  const std::string contourTitles =
      "\"Slice\"\t\"Vertices\"\t\"Length [\u00b5m]\"\t\"Area [\u00b5m^2]\"\t"
      "\"AverageX [\u00b5m]\"\t\"AverageY [\u00b5m]\"\t\"Z [\u00b5m]\"";
  ASSERT_TRUE(clickListRow(models, "B"));
  EXPECT_EQ(saved(*window),
            contourTitles + "\na0\t4\t40\t100\t15\t15\t0\na1\t4\t40\t100\t15\t15\t1");
  ASSERT_TRUE(clickListRow(models, "D"));
  EXPECT_EQ(saved(*window), contourTitles + "\na0\t4\t40\t-100\t15\t15\t0");
  ASSERT_TRUE(clickListRow(models, "L"));
  EXPECT_EQ(saved(*window),
            "\"Slice\"\t\"Vertices\"\t\"Length [\u00b5m]\"\t\"AverageX [\u00b5m]\"\t"
            "\"AverageY [\u00b5m]\"\t\"Z [\u00b5m]\"\na1\t2\t20\t20\t40\t1\na2\t2\t20\t20\t40\t2");
  // Points, one per row, sharing their section's depth; C chosen second
  // changes nothing.
  ASSERT_TRUE(clickListRow(models, "A"));
  ASSERT_TRUE(clickListRow(models, "C", Qt::ControlModifier));
  EXPECT_EQ(saved(*window),
            "\"Slice\"\t\"X [\u00b5m]\"\t\"Y [\u00b5m]\"\t\"Z [\u00b5m]\"\n"
            "a2\t32\t32\t2\na2\t33\t32\t2\na2\t31\t32\t2\n"
            "a4\t32\t32\t4\na4\t32\t33\t4\na4\t32\t31\t4\na4\t30\t32\t4\na4\t34\t32\t4");

  // Copy takes the selected block only.
  QClipboard& clipboard = *QApplication::clipboard();
  clipboard.setText("stale");
  trigger(*window, "Copy");
  EXPECT_EQ(clipboard.text(), "");
  table.setRangeSelected(QTableWidgetSelectionRange(1, 1, 2, 2), true);
  // Ctrl+C on the table is the window's Copy, not the view's own.
  window->activateWindow();
  QApplication::setActiveWindow(window);
  table.setFocus();
  QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard.text(), "\"X [\u00b5m]\"\t\"Y [\u00b5m]\"\n33\t32\n31\t32");

  // No model chosen: an empty table.
  ASSERT_TRUE(clickListRow(models, "A", Qt::ControlModifier));
  ASSERT_TRUE(clickListRow(models, "C", Qt::ControlModifier));
  EXPECT_EQ(table.columnCount(), 0);
  EXPECT_EQ(table.rowCount(), 0);
  window->close();
  dropClosedWindows();
}

// An item without vertices, as a stack file brings it back: its centre is
// not a number, and every sheet, saved or copied, reads "NA" for it and no
// other value that is not a finite number.
TEST_F(Analysis, AnItemWithoutVerticesReadBackFromAFileHasItsCentreNotAvailable) {
  Stack written;
  written.setName("gap");
  appendImageSections(written, dir / "gap.tif", 5, 64, 64, "a");
  const Pixels square{{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  Model& e = appendModel(written, MPrimitive::Polygon, "E");
  for (const int s : {0, 1, 3, 4}) addItem(e, *written.getSlice(s), square);
  addItem(e, *written.getSlice(2), Pixels{});
  const std::string file = dir / "gap.sdf";
  stackFileText(written, file);
  auto read = std::make_unique<VDXStack>();
  StackReader reader;
  ASSERT_TRUE(reader.read(*read, file));
  ASSERT_EQ(reader.getNumFatalErrors(), 0);
  ASSERT_EQ(read->getNumModels(), 1);
  ASSERT_EQ(read->getModel(0)->getNumItems(), 5);
  VDXStack& opened = OpenStacksScope::server().addStack(std::move(read));

  QPointer<VDXAnalysisWindow> window = VDXAnalysisWindow::open(opened);
  QTabWidget& sheets = tabs(*window);
  ASSERT_TRUE(clickListRow(*window->findChild<VDXModelListWidget*>(), "E"));
  const std::string items = saved(*window);
  EXPECT_EQ(items,
            "\"Slice\"\t\"Vertices\"\t\"Length [\u00b5m]\"\t\"Area [\u00b5m^2]\"\t"
            "\"AverageX [\u00b5m]\"\t\"AverageY [\u00b5m]\"\t\"Z [\u00b5m]\"\n"
            "a0\t4\t40\t100\t15\t15\t0\na1\t4\t40\t100\t15\t15\t1\n"
            "a2\t0\t0\t0\tNA\tNA\t2\n"
            "a3\t4\t40\t100\t15\t15\t3\na4\t4\t40\t100\t15\t15\t4");
  auto& table = *window->findChild<VDXModelItemAnalysisTable*>();
  table.setRangeSelected(QTableWidgetSelectionRange(2, 4, 2, 5), true);
  trigger(*window, "Copy");
  EXPECT_EQ(QApplication::clipboard()->text(),
            "\"AverageX [\u00b5m]\"\t\"AverageY [\u00b5m]\"\nNA\tNA");

  // Every sheet and every tab of the models' sheet.
  std::vector<std::string> texts{items};
  sheets.setCurrentIndex(1);
  texts.push_back(saved(*window));
  sheets.setCurrentIndex(2);
  QTabWidget& geometries = *sheets.widget(2)->findChild<QTabWidget*>();
  for (int k = 0; k < geometries.count(); ++k) {
    geometries.setCurrentIndex(k);
    texts.push_back(saved(*window));
  }
  for (const std::string& text : texts) {
    const QString lower = QString::fromStdString(text).toLower();
    EXPECT_FALSE(lower.contains("nan") || lower.contains("inf")) << text;
  }
  window->close();
  dropClosedWindows();
}

// The "Items" list follows what the model dialog does meanwhile. A model
// deleted leaves the list at once: when its items were shown the table
// empties and nothing stays chosen, else the table stays. A model renamed
// keeps its row and its choice under the new name, and chosen again shows
// its items. A new model joins the list.
TEST_F(Analysis, TheItemsListFollowsModelsDeletedRenamedAndAdded) {
  QPointer<VDXAnalysisWindow> window = VDXAnalysisWindow::open(*stack);
  auto& models = *window->findChild<VDXModelListWidget*>();
  auto& table = *window->findChild<VDXModelItemAnalysisTable*>();
  VDXModelDialog dialog(nullptr);
  dialog.setStack(*stack);
  dialog.show();
  auto& edited = *dialog.findChild<VDXModelListWidget*>();
  const auto press = [&dialog](const QString& text) {
    QPushButton* const button = childWithText<QPushButton>(dialog, text);
    ASSERT_NE(button, nullptr) << text.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  };
  const auto typeName = [&dialog](const QString& name) {
    QLineEdit& field = *dialog.findChild<VDXModelNameEditor*>()->findChild<QLineEdit*>();
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, name);
  };
  const auto confirmDeletion = [this] {
    prompter.dialogs.push_back([](QDialog& box) {
      childWithText<QPushButton>(box, "Delete")->click();
      return 0;
    });
  };

  ASSERT_TRUE(clickListRow(models, "B"));
  ASSERT_EQ(table.rowCount(), 2);
  confirmDeletion();
  ASSERT_TRUE(clickListRow(edited, "B"));
  press("Delete");
  ASSERT_EQ(stack->findModel("B"), -1);
  EXPECT_EQ(rowTexts(models), (QStringList{"A", "C", "L"}));
  EXPECT_TRUE(models.selectedItems().isEmpty());
  EXPECT_EQ(table.rowCount(), 0);
  EXPECT_EQ(table.columnCount(), 0);

  ASSERT_TRUE(clickListRow(models, "L"));
  confirmDeletion();
  ASSERT_TRUE(clickListRow(edited, "A"));
  press("Delete");
  EXPECT_EQ(rowTexts(models), (QStringList{"C", "L"}));
  EXPECT_EQ(selectedRowTexts(models), QStringList{"L"});
  EXPECT_EQ(table.rowCount(), 2);

  ASSERT_TRUE(clickListRow(edited, "L"));
  typeName("Axons");
  press("Apply");
  EXPECT_EQ(rowTexts(models), (QStringList{"Axons", "C"}));
  EXPECT_EQ(selectedRowTexts(models), QStringList{"Axons"});
  EXPECT_EQ(table.rowCount(), 2);
  ASSERT_TRUE(clickListRow(models, "C"));
  ASSERT_TRUE(clickListRow(models, "Axons"));
  EXPECT_EQ(table.rowCount(), 2);

  ASSERT_TRUE(clickListRow(edited, "Axons", Qt::ControlModifier));
  press("New");
  typeName("N");
  press("Apply");
  ASSERT_GE(stack->findModel("N"), 0);
  EXPECT_EQ(rowTexts(models), (QStringList{"Axons", "C", "N"}));
  ASSERT_TRUE(clickListRow(models, "N"));
  EXPECT_GT(table.columnCount(), 0);
  EXPECT_EQ(table.rowCount(), 0);
  window->close();
  dropClosedWindows();
}

// The model whose items are being measured is deleted meanwhile: the
// measuring stops without reading it again, and it leaves the list.
TEST_F(Analysis, TheModelShownDeletedWhileItsItemsAreMeasured) {
  QPointer<VDXAnalysisWindow> window = VDXAnalysisWindow::open(*stack);
  auto& models = *window->findChild<VDXModelListWidget*>();
  whenEventsRun([this] { stack->discardModel(*stack->getModel(stack->findModel("A"))); });
  ASSERT_TRUE(clickListRow(models, "A"));
  EXPECT_EQ(rowTexts(models), (QStringList{"B", "C", "L"}));
  EXPECT_EQ(window->findChild<VDXModelItemAnalysisTable*>()->rowCount(), 0);
  ASSERT_TRUE(clickListRow(models, "B"));
  EXPECT_EQ(window->findChild<VDXModelItemAnalysisTable*>()->rowCount(), 2);
  window->close();
  dropClosedWindows();
}

// Models of one name (two spot extractions with one basename make them)
// are rows of their own, in the stack's model order, and each row shows
// the items of its own model, also after the other one left.
TEST_F(Analysis, RowsOfOneNameShowTheItemsOfTheirOwnModels) {
  const Pixels square{{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  Model& first = appendModel(*stack, MPrimitive::Polygon, "twin");
  addItem(first, *stack->getSlice(4), square);
  Model& second = appendModel(*stack, MPrimitive::Polygon, "twin");
  addItem(second, *stack->getSlice(2), square);
  addItem(second, *stack->getSlice(3), square);
  QPointer<VDXAnalysisWindow> window = VDXAnalysisWindow::open(*stack);
  auto& models = *window->findChild<VDXModelListWidget*>();
  ASSERT_EQ(rowTexts(models), (QStringList{"A", "B", "C", "L", "twin", "twin"}));
  // The sections of the items shown, top to bottom.
  const auto shownSections = [&window] {
    auto& table = *window->findChild<VDXModelItemAnalysisTable*>();
    QStringList sections;
    for (int row = 0; row < table.rowCount(); ++row) sections << table.item(row, 0)->text();
    return sections;
  };
  clickListRow(models, *models.item(5));
  EXPECT_EQ(shownSections(), (QStringList{"a2", "a3"}));
  clickListRow(models, *models.item(4));
  EXPECT_EQ(shownSections(), QStringList{"a4"});
  stack->discardModel(first);
  ASSERT_EQ(rowTexts(models), (QStringList{"A", "B", "C", "L", "twin"}));
  clickListRow(models, *models.item(4));
  EXPECT_EQ(shownSections(), (QStringList{"a2", "a3"}));
  window->close();
  dropClosedWindows();
}

TEST_F(Analysis, StacksWithoutModelsOrSectionsGiveEmptyTables) {
  for (const bool sections : {true, false}) {
    SCOPED_TRACE(sections ? "no models" : "no sections");
    VDXStack bare;
    if (sections) appendImageSections(bare, dir / "bare.tif", 2, 8, 8, "b");
    QPointer<VDXAnalysisWindow> window = VDXAnalysisWindow::open(bare);
    EXPECT_EQ(window->findChild<VDXModelListWidget*>()->count(), 0);
    tabs(*window).setCurrentIndex(1);
    EXPECT_EQ(saved(*window), sections ? "\"Slice\"\nb0\nb1" : "\"Slice\"");
    tabs(*window).setCurrentIndex(2);
    EXPECT_EQ(saved(*window),
              "\"Model\"\t\"Vertices\"\t\"AverageX [\u00b5m]\"\t\"AverageY [\u00b5m]\"\t"
              "\"AverageZ [\u00b5m]\"\t\"Contours\"\t\"Area [\u00b5m^2]\"\t\"Volume [\u00b5m^3]\"");
    window->close();
    dropClosedWindows();
  }
}

// The tables of the "Models" sheet, as (column count, row count) each.
std::vector<std::pair<int, int>> modelTableShapes(QWidget& window) {
  std::vector<std::pair<int, int>> shapes;
  QTabWidget& sheets = *window.findChildren<QTabWidget*>().first();
  QTabWidget& geometries = *sheets.widget(2)->findChild<QTabWidget*>();
  for (int k = 0; k < geometries.count(); ++k) {
    auto* table = qobject_cast<QTableWidget*>(geometries.widget(k));
    shapes.emplace_back(table->columnCount(), table->rowCount());
  }
  return shapes;
}

QProgressDialog* sheetProgress() {
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* progress = qobject_cast<QProgressDialog*>(widget)) return progress;
  return nullptr;
}

TEST_F(Analysis, CancelOrAChangeOfTheStackLeavesTheModelsSheetWithTitlesOnly) {
  const std::vector<std::pair<int, int>> titlesOnly{{8, 0}, {7, 0}, {5, 0}};
  const Interruption cases[] = {
      {"cancel",
       [](VDXStack&) {
         QProgressDialog* progress = sheetProgress();
         ASSERT_NE(progress, nullptr);
         EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
         progress->findChild<QPushButton*>()->click();
       }},
      // C is measured after B: it must not be read once deleted.
      {"change", [](VDXStack& s) { s.discardModel(*s.getModel(s.findModel("C"))); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QPointer<VDXAnalysisWindow> window = openInterrupted(c);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(modelTableShapes(*window), titlesOnly);
    EXPECT_EQ(window->findChild<VDXSliceAnalysisTable*>()->rowCount(), 5);
    // The next computation runs to its end.
    ASSERT_TRUE(clickListRow(*window->findChild<VDXModelListWidget*>(), "B"));
    EXPECT_EQ(window->findChild<VDXModelItemAnalysisTable*>()->rowCount(), 2);
    window->close();
    dropClosedWindows();
  }
}

TEST_F(Analysis, TheWindowClosesOnceItsSheetsHaveStopped) {
  const Interruption cases[] = {
      {"window closed",
       [](VDXStack&) {
         for (QWidget* widget : QApplication::topLevelWidgets())
           if (auto* analysis = qobject_cast<VDXAnalysisWindow*>(widget)) analysis->close();
       }},
      {"stack closed", [](VDXStack& s) { OpenStacksScope::server().removeStack(s); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QPointer<VDXAnalysisWindow> window = openInterrupted(c);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    dropClosedWindows();
    EXPECT_FALSE(window);
  }
}

TEST_F(Analysis, ClosingTheStackWhileTheItemsSheetComputesClosesTheWindow) {
  QPointer<VDXAnalysisWindow> window = VDXAnalysisWindow::open(*stack);
  whenEventsRun([&] { OpenStacksScope::server().removeStack(*stack); });
  ASSERT_TRUE(clickListRow(*window->findChild<VDXModelListWidget*>(), "A"));
  dropClosedWindows();
  EXPECT_FALSE(window);
}

}  // namespace
