// The normalisation window on the X server: its states and titles, runs
// on its worker, the colours of the results, the attribute panel and the
// animation on the selection, the summary, the export, and its density
// maps against the estimators called directly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "app/fusion/vdxdensitymap.h"
#include "app/fusion/vdxdensitymappingwidget.h"
#include "app/fusion/vdxdensitymapviewconfigeditor.h"
#include "app/fusion/vdxdensitymapviewdialog.h"
#include "app/fusion/vdxfusion.h"
#include "app/fusion/vdxfusionshapeviewerpaintergl.h"
#include "app/fusion/vdxfusionsummarydialog.h"
#include "app/fusion/vdxfusionwindow.h"
#include "app/render/shapepaintergl.h"
#include "app/render/shapeviewerattributeseditor.h"
#include "app/render/trimeshpaintergl.h"
#include "app/render/vieweranimation.h"
#include "app/render/viewercanvasgl.h"
#include "app/render/viewerposepanel.h"
#include "geometry/trimesh.h"
#include "statistics/poissondensityestimator.h"
#include "support/fusiondriving.h"
#include "support/movedspecimens.h"
#include "support/openstacks.h"
#include "support/renderstacks.h"
#include "support/scratchfolder.h"
#include "support/scriptedprompter.h"

namespace {

std::vector<int> colourOf(const VDXFusionShapeViewerPainterGL& painter) {
  const Vector<int> c = painter.getProxy()->getAttributes().getColor();
  return {c[0], c[1], c[2]};
}

// Every edge of a closed triangle mesh belongs to exactly two triangles.
bool isClosed(const TriMesh<float>& mesh) {
  std::map<std::pair<unsigned, unsigned>, int> edges;
  for (unsigned t = 0; t < mesh.getNumTriangles(); ++t) {
    const Vector<unsigned int>& v = mesh.getTriangleIndexes(t);
    for (int e = 0; e < 3; ++e) {
      const unsigned a = v[e], b = v[(e + 1) % 3];
      ++edges[{std::min(a, b), std::max(a, b)}];
    }
  }
  for (const auto& edge : edges)
    if (edge.second != 2) return false;
  return !edges.empty();
}

// Whether the widget lies whole across the area's viewport, from side to
// side (a panel taller than its area scrolls up and down).
bool shownWhole(const QScrollArea& area, const QWidget& widget) {
  const int left = widget.mapTo(area.viewport(), QPoint(0, 0)).x();
  return left >= 0 && left + widget.width() <= area.viewport()->width();
}

// Whether the button's text fits between its frame's sides.
bool textFits(const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  const QRect contents =
      button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
  return contents.width() >= button.fontMetrics().horizontalAdvance(button.text());
}

// Checks that every field and button the panel shows is whole in the
// area: a value field or list at least as wide as it asks, a button wide
// enough for its text.
void expectFieldsWhole(const QScrollArea& area, const QWidget& panel) {
  for (const QWidget* const field : panel.findChildren<QWidget*>()) {
    const bool valueField = qobject_cast<const QAbstractSpinBox*>(field) != nullptr ||
                            qobject_cast<const QComboBox*>(field) != nullptr;
    const auto* const button = qobject_cast<const QPushButton*>(field);
    if ((!valueField && button == nullptr) || !field->isVisibleTo(&panel)) continue;
    SCOPED_TRACE(field->metaObject()->className() +
                 (button != nullptr ? " " + button->text().toStdString() : std::string()));
    if (valueField) {
      EXPECT_GE(field->width(), field->sizeHint().width());
    }
    if (button != nullptr) {
      EXPECT_TRUE(textFits(*button));
    }
    EXPECT_TRUE(shownWhole(area, *field));
  }
}

std::string fileBytes(const QString& name) {
  std::ifstream in(name.toStdString(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

class FusionWindowTest : public ::testing::Test {
 protected:
  FusionWindowTest() : window_(new VDXFusionWindow) {
    const SpecimenMotion motions[] = {
        {0.0, 0.0, 0.0, 0, 0.1}, {30.0, 8.0, -5.0, 1, 0.125}, {-20.0, -6.0, 9.0, 2, 0.08}};
    for (int k = 0; k < 3; ++k)
      OpenStacksScope::server().addStack(
          makePointedSpecimenStack("w" + std::to_string(k), motions[k]));
    window_->show();
  }
  ~FusionWindowTest() override { delete window_.data(); }

  VDXFusionWindowMediator& mediator() const { return window_->mediator(); }

  // Runs a normalisation of the three specimens through the window.
  void normalize() {
    prompter_.dialogs.push_back(normalizationAnswer({"w0", "w1", "w2"}));
    mediator().fusionAction().trigger();
    ASSERT_TRUE(waitForFusionResults(mediator()));
  }

  // Selects the rows of the results at these positions of the list (the
  // table sorts its rows once the results are in).
  void selectResults(std::initializer_list<int> results) const {
    VDXFusionWindowShapeTable& table = window_->shapeTable();
    table.clearSelection();
    for (const int result : results)
      for (int row = 0; row < table.rowCount(); ++row)
        if (VDXFusionWindowShapeTable::painterOf(*table.item(row, 0)) ==
            mediator().getPainters()[result])
          table.selectionModel()->select(table.model()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  OpenStacksScope stacks_;
  ScriptedPrompter prompter_;
  QPointer<VDXFusionWindow> window_;
};

// A cancelled configuration leaves the window empty and Ready, titled
// with the product's name (the window's first title, "Normalization",
// goes with the clear), and counts no normalisation; the name proposed
// counts every one the program started.
TEST_F(FusionWindowTest, ACancelledConfigurationLeavesItReadyAndCountsNothing) {
  EXPECT_EQ(window_->windowTitle(), "Normalization");
  const int started = VDXFusionWindowMediator::numFusions();
  QString proposed;
  prompter_.dialogs.push_back([&](QDialog& d) {
    proposed = dynamic_cast<VDXFusionConfigDialog&>(d).nameEdit().text();
    return int(QDialog::Rejected);
  });
  mediator().fusionAction().trigger();
  EXPECT_EQ(proposed, QStringLiteral("normalization%1").arg(started + 1));
  EXPECT_EQ(VDXFusionWindowMediator::numFusions(), started);
  EXPECT_EQ(window_->windowTitle(), "Veldra - Fusion");
  EXPECT_FALSE(mediator().summaryAction().isEnabled());
  EXPECT_FALSE(mediator().exportAction().isEnabled());
  EXPECT_FALSE(window_->shapeTable().isEnabled());
  EXPECT_EQ(window_->shapeTable().rowCount(), 0);
}

// The title follows the state: the configuration's name from the start
// of a run, kept while its results show, the product's name once a new
// "Normalization..." clears them and its dialog is cancelled.
TEST_F(FusionWindowTest, TheTitleFollowsTheState) {
  EXPECT_EQ(window_->windowTitle(), "Normalization");
  prompter_.dialogs.push_back([](QDialog& d) {
    dynamic_cast<VDXFusionConfigDialog&>(d).nameEdit().setText("specimens <w>");
    return normalizationAnswer({"w0", "w1", "w2"})(d);
  });
  mediator().fusionAction().trigger();
  // Running: the completion is queued, so it waits for the event loop.
  ASSERT_TRUE(mediator().getFusion() != nullptr);
  EXPECT_FALSE(mediator().fusionAction().isEnabled());
  EXPECT_EQ(window_->windowTitle(), "specimens <w>");
  ASSERT_TRUE(waitForFusionResults(mediator()));
  EXPECT_EQ(window_->windowTitle(), "specimens <w>");

  prompter_.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
  mediator().fusionAction().trigger();
  EXPECT_EQ(window_->windowTitle(), "Veldra - Fusion");
}

// A choice the run could not use starts no run: one stack, or two of
// which one has no contour of the structure, are refused in the dialog,
// which says why, and the window stays Ready without a box; a valid choice
// then runs.
TEST_F(FusionWindowTest, ARefusedChoiceStartsNoRunAndAValidOneRuns) {
  OpenStacksScope::server().addStack(makeRenderStack("bare", 4));
  const int started = VDXFusionWindowMediator::numFusions();
  const struct {
    QStringList stacks;
    QString reason;
  } cases[] = {
      {{"w0"}, "The registration needs two stacks or more, and only \"w0\" was chosen."},
      {{"w0", "bare"}, "Stack \"bare\" has no contour of \"s0\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stacks.join(", ").toStdString());
    QString shown;
    prompter_.dialogs.push_back([&](QDialog& d) {
      const int result = normalizationAnswer(c.stacks)(d);
      shown = dynamic_cast<VDXFusionConfigDialog&>(d).reasonLabel().text();
      return result;
    });
    mediator().fusionAction().trigger();
    EXPECT_TRUE(prompter_.dialogs.empty());
    EXPECT_TRUE(shown.contains(c.reason)) << shown.toStdString();
    EXPECT_EQ(VDXFusionWindowMediator::numFusions(), started);
    EXPECT_FALSE(mediator().isRunning());
    EXPECT_TRUE(mediator().fusionAction().isEnabled());
    EXPECT_FALSE(mediator().summaryAction().isEnabled());
    EXPECT_EQ(window_->shapeTable().rowCount(), 0);
  }
  EXPECT_TRUE(prompter_.askedOf("message").empty());

  normalize();
  EXPECT_EQ(VDXFusionWindowMediator::numFusions(), started + 1);
  EXPECT_EQ(window_->shapeTable().rowCount(), 7);
}

// Every result shape and the mean's mesh get a row, in a colour of the
// flag map from red on; a second run starts at red again.
TEST_F(FusionWindowTest, ResultsAreShownInColoursFromRedAndTheSummaryShowsTheLog) {
  normalize();
  const std::vector<VDXFusionShapeViewerPainterGL*>& painters = mediator().getPainters();
  ASSERT_EQ(painters.size(), 7u);  // p and s0 of three stacks, the mean s0
  EXPECT_EQ(colourOf(*painters[0]), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(colourOf(*painters[1]), (std::vector<int>{85, 0, 255}));
  EXPECT_EQ(colourOf(*painters[6]), (std::vector<int>{0, 170, 255}));
  EXPECT_EQ(painters[6]->getStackName(), "mean");
  EXPECT_EQ(painters[0]->getProxy()->getAttributes().getSymbolSize(), 5.0f);
  EXPECT_EQ(painters[1]->getProxy()->getAttributes().getSymbolSize(), 3.0f);
  EXPECT_EQ(window_->shapeTable().rowCount(), 7);
  EXPECT_TRUE(window_->shapeTable().isEnabled());
  EXPECT_TRUE(mediator().exportAction().isEnabled());
  EXPECT_EQ(window_->windowTitle(), mediator().getFusionConfig().getName());

  mediator().summaryAction().trigger();
  auto* const summary = window_->findChild<VDXFusionSummaryDialog*>();
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->windowTitle(), mediator().getFusionConfig().getName() + " - Summary");
  EXPECT_TRUE(summary->textView().toPlainText().contains("Error after alignment:"));

  normalize();
  EXPECT_EQ(colourOf(*mediator().getPainters()[0]), (std::vector<int>{255, 0, 0}));
}

// In a window of 1067 pixels the view is as wide as it is high, so its
// square scene is not cut at the sides, and the panels keep a usable width.
// A summary without a size of the user's shows the whole log, its error
// pairs under the headings of their columns; the specimens, equal up to
// their motions, end registered below the error they started from.
TEST_F(FusionWindowTest, TheViewTakesItsRoomAndTheSummaryShowsTheWholeLog) {
  QSettings().remove("fusionSummaryDialog");
  window_->resize(1067, 800);
  prompter_.dialogs.push_back([](QDialog& d) {
    dynamic_cast<VDXFusionConfigDialog&>(d).strategyPanel().registrationStep().setChecked(true);
    return normalizationAnswer({"w0", "w1", "w2"})(d);
  });
  mediator().fusionAction().trigger();
  ASSERT_TRUE(waitForFusionResults(mediator()));
  QApplication::processEvents();
  const ViewerCanvasGL& canvas = window_->canvas();
  EXPECT_GE(canvas.width(), canvas.height());
  EXPECT_GE(window_->posePanel().parentWidget()->parentWidget()->width(),
            VDXFusionWindow::kMinimumPanelWidth);
  EXPECT_GE(window_->tabs().parentWidget()->parentWidget()->width(),
            VDXFusionWindow::kMinimumPanelWidth);
  EXPECT_LE(window_->width(), 1067);

  mediator().summaryAction().trigger();
  auto* const summary = window_->findChild<VDXFusionSummaryDialog*>();
  ASSERT_NE(summary, nullptr);
  QApplication::processEvents();
  const QTextEdit& text = summary->textView();
  EXPECT_EQ(text.horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(text.verticalScrollBar()->maximum(), 0);
  const QString plain = text.toPlainText();
  EXPECT_TRUE(plain.contains("Mean\nStandard error\nError before alignment:"))
      << plain.toStdString();
  EXPECT_TRUE(plain.contains("Convergence reached at iteration ")) << plain.toStdString();
  const auto mean = [&plain](const QString& label) {
    QRegularExpressionMatchIterator rows =
        QRegularExpression(label + " \n([^\n]+)\n").globalMatch(plain);
    double last = -1.0;
    while (rows.hasNext()) last = rows.next().captured(1).toDouble();
    return last;
  };
  const double start = mean("Error before alignment:");
  const double end = mean("Registration error at step \\d+:");
  EXPECT_GT(start, 1.0);
  EXPECT_GE(end, 0.0);
  EXPECT_LT(end, 0.1);
}

// Until the user sizes a summary, each one fits its own log: a longer log
// after a shorter one shows whole too. A summary the user resized gives
// its size to the next ones.
TEST_F(FusionWindowTest, EachSummaryFitsItsLogUntilTheUserSizesOne) {
  QSettings().remove("fusionSummaryDialog");
  const auto openSummary = [this]() -> VDXFusionSummaryDialog& {
    mediator().summaryAction().trigger();
    QApplication::processEvents();
    const QList<VDXFusionSummaryDialog*> summaries =
        window_->findChildren<VDXFusionSummaryDialog*>();
    EXPECT_EQ(summaries.size(), 1);
    return *summaries.back();
  };
  const auto closeSummary = [](VDXFusionSummaryDialog& summary) {
    summary.accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  const auto showsWholeLog = [](const VDXFusionSummaryDialog& summary) {
    const QTextEdit& text = summary.textView();
    return text.horizontalScrollBar()->maximum() == 0 && text.verticalScrollBar()->maximum() == 0;
  };

  normalize();
  VDXFusionSummaryDialog& alignedOnly = openSummary();
  EXPECT_TRUE(showsWholeLog(alignedOnly));
  const int shortLog = alignedOnly.height();
  closeSummary(alignedOnly);

  prompter_.dialogs.push_back([](QDialog& d) {
    dynamic_cast<VDXFusionConfigDialog&>(d).strategyPanel().registrationStep().setChecked(true);
    return normalizationAnswer({"w0", "w1", "w2"})(d);
  });
  mediator().fusionAction().trigger();
  ASSERT_TRUE(waitForFusionResults(mediator()));
  VDXFusionSummaryDialog& registered = openSummary();
  EXPECT_TRUE(showsWholeLog(registered));
  EXPECT_GT(registered.height(), shortLog);

  registered.resize(300, 200);
  QApplication::processEvents();
  EXPECT_FALSE(showsWholeLog(registered));
  closeSummary(registered);
  const VDXFusionSummaryDialog& next = openSummary();
  EXPECT_EQ(next.size(), QSize(300, 200));
}

// The window narrows and widens at once to the widths asked for, down to a
// small one. At each width either the view is at least as wide as it is
// high, or the side panels are down to their least width and scroll.
TEST_F(FusionWindowTest, TheWindowNarrowsAndWidensAsAsked) {
  const auto& poseArea =
      dynamic_cast<const QScrollArea&>(*window_->posePanel().parentWidget()->parentWidget());
  const auto& tabsArea =
      dynamic_cast<const QScrollArea&>(*window_->tabs().parentWidget()->parentWidget());
  const ViewerCanvasGL& canvas = window_->canvas();
  // The view's room: the canvas in it is never narrower than high.
  const QWidget& room = *canvas.parentWidget();
  constexpr int least = VDXFusionWindow::kMinimumPanelWidth;
  for (const int width : {1200, 900, 600, 400, 1300}) {
    SCOPED_TRACE(width);
    window_->resize(width, 800);
    QApplication::processEvents();
    EXPECT_EQ(window_->width(), width);
    EXPECT_GE(poseArea.width(), least);
    EXPECT_GE(tabsArea.width(), least);
    if (room.width() < std::min(room.height(), VDXFusionWindow::kMinimumViewWidth)) {
      EXPECT_EQ(poseArea.width(), least);
      EXPECT_EQ(tabsArea.width(), least);
      EXPECT_GT(tabsArea.horizontalScrollBar()->maximum(), 0);
    }
  }
  EXPECT_GE(canvas.width(), canvas.height());
}

// At its first size (two thirds of the screen) the window shows the pose
// panel whole, without scrolling: each value field is as wide as it asks
// and as its text. The view stays as wide as it is high.
TEST_F(FusionWindowTest, AtItsFirstSizeThePosePanelShowsItsFieldsWhole) {
  QSettings().remove("fusionWindow");
  VDXFusionWindow fresh;
  fresh.show();
  QApplication::processEvents();
  const auto& poseArea =
      dynamic_cast<const QScrollArea&>(*fresh.posePanel().parentWidget()->parentWidget());
  EXPECT_EQ(poseArea.horizontalScrollBar()->maximum(), 0);
  const QList<QSpinBox*> fields = fresh.posePanel().findChildren<QSpinBox*>();
  ASSERT_FALSE(fields.empty());
  for (const QSpinBox* const field : fields) {
    SCOPED_TRACE(field->text().toStdString());
    EXPECT_GE(field->width(), field->sizeHint().width());
    const QLineEdit& edit = *field->findChild<QLineEdit*>();
    EXPECT_GE(edit.contentsRect().width(), edit.fontMetrics().horizontalAdvance(field->text()));
    const QRect shown(field->mapTo(poseArea.viewport(), QPoint(0, 0)), field->size());
    EXPECT_TRUE(poseArea.viewport()->rect().contains(shown));
  }
  EXPECT_GE(fresh.canvas().width(), fresh.canvas().height());
}

// At 1067 x 667, its first size on a screen of 1600 x 1000, the window
// shows both side panels whole across, without scrolling sideways: the
// fields and buttons of every tab and of the pose panel, the tabs' titles
// and the columns of the shape table. The view stays as wide as it is high.
TEST_F(FusionWindowTest, AtItsFirstSizeBothPanelsShowTheirFieldsTabsAndColumnsWhole) {
  window_->resize(1067, 667);
  settleLayouts();
  const auto areaOf = [](const QWidget& panel) -> const QScrollArea& {
    return dynamic_cast<const QScrollArea&>(*panel.parentWidget()->parentWidget());
  };
  const QScrollArea& poseArea = areaOf(window_->posePanel());
  const QScrollArea& tabsArea = areaOf(window_->tabs());
  EXPECT_EQ(poseArea.horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(tabsArea.horizontalScrollBar()->maximum(), 0);
  expectFieldsWhole(poseArea, window_->posePanel());
  QTabWidget& tabs = window_->tabs();
  for (int page = tabs.count() - 1; page >= 0; --page) {
    SCOPED_TRACE(tabs.tabText(page).toStdString());
    tabs.setCurrentIndex(page);
    settleLayouts();
    expectFieldsWhole(tabsArea, *tabs.currentWidget());
  }

  const QTabBar& bar = *tabs.tabBar();
  EXPECT_TRUE(shownWhole(tabsArea, bar));
  for (int tab = 0; tab < bar.count(); ++tab) {
    SCOPED_TRACE(bar.tabText(tab).toStdString());
    EXPECT_TRUE(bar.rect().contains(bar.tabRect(tab)));
    EXPECT_GE(bar.tabRect(tab).width(), bar.fontMetrics().horizontalAdvance(bar.tabText(tab)));
  }
  for (const QToolButton* const scroll : bar.findChildren<QToolButton*>())
    EXPECT_FALSE(scroll->isVisible());

  const VDXFusionWindowShapeTable& table = window_->shapeTable();
  EXPECT_TRUE(shownWhole(tabsArea, table));
  const QHeaderView& header = *table.horizontalHeader();
  for (int column = 0; column < table.columnCount(); ++column) {
    SCOPED_TRACE(column);
    EXPECT_GE(header.sectionSize(column), header.sectionSizeHint(column));
    EXPECT_LE(header.sectionViewportPosition(column) + header.sectionSize(column),
              table.viewport()->width());
  }
  EXPECT_GE(window_->canvas().width(), window_->canvas().height());
}

// Two shapes of different colours: the colour shows undefined, and a
// display mode applied reaches both, colours kept.
TEST_F(FusionWindowTest, TheAttributePanelEditsWhatTheSelectedShapesShare) {
  normalize();
  selectResults({1, 3});
  ShapeViewerAttributesEditor& editor = window_->attributeEditor();
  EXPECT_TRUE(editor.isEnabled());
  EXPECT_FALSE(editor.getAttributes().useColor());
  editor.displayModeBox().setCurrentText("Mesh");
  emit editor.displayModeBox().activated(editor.displayModeBox().currentIndex());
  for (const int result : {1, 3})
    EXPECT_EQ(mediator().getPainters()[result]->getProxy()->getAttributes().getDisplayMode(),
              DisplayModeGL::Mesh);
  EXPECT_EQ(colourOf(*mediator().getPainters()[1]), (std::vector<int>{85, 0, 255}));
  selectResults({});
  EXPECT_FALSE(editor.isEnabled());
}

// The animation steps through the selected results only, one at a time.
TEST_F(FusionWindowTest, TheAnimationStepsThroughTheSelectedResults) {
  normalize();
  selectResults({1, 2, 3});
  prompter_.inputs = {1, 1000000};
  mediator().toggleAnimation();
  const std::vector<VDXFusionShapeViewerPainterGL*>& painters = mediator().getPainters();
  const auto visible = [&](int i) {
    const ShapePainterAttributesGL& a = painters[i]->getProxy()->getAttributes();
    return !a.useVisibility() || a.getVisibility();
  };
  for (const int shown : {1, 2, 3, 1}) {
    for (const int i : {1, 2, 3}) EXPECT_EQ(visible(i), i == shown) << shown << " " << i;
    EXPECT_TRUE(visible(0));
    EXPECT_TRUE(visible(4));
    mediator().animation().makeOneStep();
  }
}

// The animation keeps no painter that a new normalisation destroyed.
TEST_F(FusionWindowTest, AnAnimationOutlivesTheResultsItStepsThrough) {
  normalize();
  selectResults({0, 1});
  prompter_.inputs = {1, 1000000};
  mediator().toggleAnimation();
  mediator().fusionAction().trigger();  // cancelled: the window is empty
  EXPECT_TRUE(mediator().animation().getPainters().empty());
  mediator().toggleAnimation();
  mediator().toggleAnimation();
}

// Closing the window during a run cancels it and waits for its thread.
TEST_F(FusionWindowTest, ClosingDuringARunEndsItBeforeTheWindowGoes) {
  prompter_.dialogs.push_back(normalizationAnswer({"w0", "w1", "w2"}));
  mediator().fusionAction().trigger();
  EXPECT_EQ(window_->windowTitle(), mediator().getFusionConfig().getName());
  window_->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window_.isNull());
}

// The stacks may close while the run goes on: it never reads them, and
// its results keep their names.
TEST_F(FusionWindowTest, StacksClosedDuringARunLeaveItsResultsWhole) {
  prompter_.dialogs.push_back(normalizationAnswer({"w0", "w1", "w2"}));
  mediator().fusionAction().trigger();
  while (OpenStacksScope::server().getNumStacks() > 0)
    OpenStacksScope::server().removeStack(*OpenStacksScope::server().getStack(0));
  ASSERT_TRUE(waitForFusionResults(mediator()));
  EXPECT_EQ(mediator().getPainters().size(), 7u);
  EXPECT_EQ(mediator().getPainters()[2]->getStackName(), "w1");
}

// Names become one path component each; an existing file is asked about,
// and No to All keeps it while the other files are written.
TEST_F(FusionWindowTest, ExportKeepsNamesInsideTheFolderAndAsksBeforeReplacing) {
  normalize();
  mediator().getPainters()[0]->setStackName("../up");
  ScratchFolder folder;
  const QDir dir(QString::fromStdString(folder.path()));
  const QString existing = dir.absoluteFilePath("w1-s0.qm");
  {
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
  }
  prompter_.dialogs.push_back([](QDialog&) { return int(QMessageBox::NoToAll); });
  mediator().exportResults(dir);
  ASSERT_EQ(prompter_.askedOf("dialog").size(), 2u);
  EXPECT_EQ(prompter_.askedOf("dialog")[1].text, "File " + existing + " already exists.");
  EXPECT_EQ(fileBytes(existing), "kept");
  EXPECT_TRUE(QFile::exists(dir.absoluteFilePath("___up-p.vs")));
  EXPECT_TRUE(QFile::exists(dir.absoluteFilePath("w2-s0.qm")));
  EXPECT_TRUE(QFile::exists(dir.absoluteFilePath("mean-s0.qm")));
}

// A Poisson map made in the window is the estimator's own map, bit for
// bit; its percentile surface is closed; saved, it reads back the same;
// saving again without leave to replace changes no byte.
TEST_F(FusionWindowTest, DensityMapsAreTheEstimatorsAndSaveWhole) {
  normalize();
  VDXDensityMappingWidget& panel = window_->densityMappingWidget();
  prompter_.dialogs.push_back(densityMapAnswer(2, 2.0f));
  panel.newButton().click();
  ASSERT_EQ(panel.maps().size(), 1u);
  const VDXDensityMap& map = *panel.maps()[0];
  const VDXDensityMappingConfig& config = map.getConfig();
  ASSERT_EQ(config.getShapes().size(), 3u);
  ASSERT_FALSE(config.getMaskShapes().empty());

  PoissonDensityEstimator<float> direct;
  direct.setShapes(config.getShapes());
  direct.setMaskShapes(config.getMaskShapes());
  direct.setNeighbourRank(config.getNeighbourRank());
  VoxelMatrix<float> expected;
  expected.setSize(config.getGrid().getSize());
  direct.compute(expected, config.getGrid().getBoundingBox());
  EXPECT_TRUE(map.getVoxelMatrix() == expected);

  panel.tree().topLevelItem(0)->setSelected(true);
  prompter_.dialogs.push_back([](QDialog& d) {
    auto& dialog = dynamic_cast<VDXDensityMapViewDialog&>(d);
    VDXDensityMapViewConfig view;
    view.setName("half");
    view.setViewType(VDXDensityMapViewConfig::__viewTypePercentile);
    view.setPercentile(50);
    dialog.setConfig(view);
    return int(QDialog::Accepted);
  });
  panel.viewButton().click();
  ASSERT_EQ(map.getViews().size(), 1u);
  const auto* const surface = dynamic_cast<const TriMeshPainterGL<float>*>(map.getViews()[0]);
  ASSERT_NE(surface, nullptr);
  const auto& mesh = static_cast<const TriMesh<float>&>(surface->getShape());
  EXPECT_TRUE(isClosed(mesh));

  ScratchFolder folder;
  const QString name = QString::fromStdString(folder.path() + "/m.vm");
  prompter_.files.push_back({name});
  panel.saveButton().click();
  EXPECT_TRUE(VoxelMatrix<float>(name.toStdString()) == map.getVoxelMatrix());
  const TriMesh<float> back((name + "-00.tm").toStdString());
  ASSERT_EQ(back.getSize(), mesh.getSize());
  EXPECT_EQ(back.getNumTriangles(), mesh.getNumTriangles());
  // Shape files keep six significant digits.
  for (int v = 0; v < mesh.getSize(); ++v)
    for (int k = 0; k < 3; ++k)
      ASSERT_NEAR(back[v][k], mesh[v][k], 5e-6 * std::max(1.0f, std::abs(mesh[v][k])));

  const std::string volume = fileBytes(name), iso = fileBytes(name + "-00.tm");
  prompter_.files.push_back({name});
  prompter_.buttons.push_back(QMessageBox::No);
  panel.saveButton().click();
  ASSERT_FALSE(prompter_.askedOf("message").empty());
  EXPECT_EQ(prompter_.askedOf("message").back().text, "Replace the 1 existing iso-surface files?");
  EXPECT_EQ(fileBytes(name), volume);
  EXPECT_EQ(fileBytes(name + "-00.tm"), iso);
}

// After a new normalisation a map no longer reaches the shapes it was
// computed from, and a percentile view of it is refused.
TEST_F(FusionWindowTest, APercentileOfAMapWhoseShapesWentIsRefused) {
  normalize();
  VDXDensityMappingWidget& panel = window_->densityMappingWidget();
  prompter_.dialogs.push_back(densityMapAnswer(0, 2.0f, false));
  panel.newButton().click();
  ASSERT_EQ(panel.maps().size(), 1u);
  normalize();
  panel.tree().topLevelItem(0)->setSelected(true);
  prompter_.dialogs.push_back([](QDialog& d) {
    VDXDensityMapViewConfig view;
    view.setViewType(VDXDensityMapViewConfig::__viewTypePercentile);
    dynamic_cast<VDXDensityMapViewDialog&>(d).setConfig(view);
    return int(QDialog::Accepted);
  });
  panel.viewButton().click();
  ASSERT_FALSE(prompter_.askedOf("message").empty());
  EXPECT_EQ(prompter_.askedOf("message").back().title, "Density maps");
  EXPECT_EQ(prompter_.askedOf("message").back().text,
            "The shapes of this map are no longer available.");
  EXPECT_TRUE(panel.maps()[0]->getViews().empty());
}
