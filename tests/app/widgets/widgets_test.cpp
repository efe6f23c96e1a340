// The small widgets: the slider and spin box input, the black and white
// level slider, the colour swatch, the remembering splitter, the menu, the
// field that cuts long texts short, the transparency mode choice, the snake
// settings editor and the contour dialogs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/core/vdxshowntext.h"
#include "app/widgets/blackwhitedoubleslider.h"
#include "app/widgets/colorselector.h"
#include "app/widgets/qinputbox.h"
#include "app/widgets/vdxcurveresamplingdialog.h"
#include "app/widgets/vdxelidedlabel.h"
#include "app/widgets/vdxfourierdialog.h"
#include "app/widgets/vdximagetransparencymodecombobox.h"
#include "app/widgets/vdxmenu.h"
#include "app/widgets/vdxsnakeconfigeditor.h"
#include "app/widgets/vdxsplitter.h"
#include "app/widgets/vdxvertexeditiontoolbar.h"
#include "support/qtprinting.h"
#include "support/shownmenu.h"
#include "support/showntooltip.h"

namespace {

TEST(QInputBox, StartsInRangeAndAnnouncesOnlyUserChanges) {
  for (const auto& [minimum, maximum, start] :
       {std::tuple{100, 110, 100}, std::tuple{1, 5, 1}, std::tuple{-180, 180, 0}}) {
    QInputBox box("x", nullptr, minimum, maximum, "");
    EXPECT_EQ(box.getValue(), start);
  }
  QInputBox box("Angle", nullptr, 5, 1000, "deg");
  QSignalSpy spy(&box, &QInputBox::valueChanged);
  box.setValue(500);
  EXPECT_EQ(box.findChild<QSpinBox*>()->value(), 500);
  box.setValue(2000);
  EXPECT_EQ(box.findChild<QSlider*>()->value(), 1000);
  box.setMaximum(700);
  EXPECT_EQ(spy.count(), 0);

  int seen = -1;
  QObject::connect(&box, &QInputBox::valueChanged, [&](int) { seen = box.getValue(); });
  box.findChild<QSpinBox*>()->setValue(45);
  EXPECT_EQ(seen, 45);
  EXPECT_EQ(box.findChild<QSlider*>()->value(), 45);
  box.findChild<QSlider*>()->setValue(46);
  EXPECT_EQ(box.findChild<QSpinBox*>()->value(), 46);
  EXPECT_EQ(spy.count(), 2);
}

// Sends a mouse event with the left button held (or released).
void mouse(QWidget& w, QEvent::Type type, int x, int y) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(x, y), w.mapToGlobal(QPointF(x, y)), Qt::LeftButton, held,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &event);
}

void drag(QWidget& w, int fromX, int toX) {
  mouse(w, QEvent::MouseButtonPress, fromX, 5);
  mouse(w, QEvent::MouseMove, toX, 5);
  mouse(w, QEvent::MouseButtonRelease, toX, 5);
}

TEST(BlackWhiteDoubleSlider, DragsPushTheOtherCursorAlong) {
  BlackWhiteDoubleSlider slider;
  QSignalSpy spy(&slider, &BlackWhiteDoubleSlider::valuesChanged);
  drag(slider, 50, 60);  // between the cursors: nothing caught, still emitted
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy[0][0].toFloat(), 0.0f);
  EXPECT_EQ(spy[0][1].toFloat(), 1.0f);
  drag(slider, 0, 120);
  EXPECT_EQ(slider.getBlackValue(), 0.99f);
  EXPECT_EQ(slider.getWhiteValue(), 1.0f);
  slider.reset();
  drag(slider, 100, 50);
  drag(slider, 0, 70);
  EXPECT_EQ(slider.getBlackValue(), 0.7f);
  EXPECT_EQ(slider.getWhiteValue(), 0.71f);
  slider.reset();
  drag(slider, 0, 50);
  drag(slider, 100, -5);
  EXPECT_EQ(slider.getWhiteValue(), 0.01f);
  EXPECT_EQ(slider.getBlackValue(), 0.0f);
  spy.clear();
  mouse(slider, QEvent::MouseButtonDblClick, 30, 5);
  EXPECT_EQ(slider.getBlackValue(), 0.0f);
  EXPECT_EQ(slider.getWhiteValue(), 1.0f);
  EXPECT_EQ(spy.count(), 1);
}

// Whatever columns the two cursors are dragged to, in either order, the
// white level stays above the black one (a section view divides by their
// difference).
TEST(BlackWhiteDoubleSlider, WhiteStaysAboveBlackForEveryPairOfColumns) {
  BlackWhiteDoubleSlider slider;
  for (int b = 0; b <= 100; ++b) {
    for (int x = 0; x <= 100; ++x) {
      for (const bool blackFirst : {true, false}) {
        slider.reset();
        if (blackFirst) {
          drag(slider, 0, b);
          drag(slider, static_cast<int>(slider.getWhiteValue() * 100 + 0.5f), x);
        } else {
          drag(slider, 100, x);
          drag(slider, static_cast<int>(slider.getBlackValue() * 100 + 0.5f), b);
        }
        ASSERT_GT(slider.getWhiteValue(), slider.getBlackValue())
            << "black at " << b << ", white at " << x << (blackFirst ? ", black first" : "");
      }
    }
  }
}

TEST(ColorSelector, StartsRedAndSetsSilently) {
  ColorSelector selector;
  EXPECT_EQ(selector.value(), QColor(255, 0, 0));
  QPushButton& button = *selector.findChild<QPushButton*>();
  EXPECT_EQ(button.styleSheet(), "background-color:rgb(255,0,0)");
  QSignalSpy spy(&selector, &ColorSelector::valueChanged);
  selector.setValue(Qt::blue);
  EXPECT_EQ(button.styleSheet(), "background-color:rgb(0,0,255)");
  EXPECT_EQ(spy.count(), 0);
}

// A splitter of two labels with the initial sizes 250 and 750, restored.
void fillAndRestore(VDXSplitter& splitter) {
  splitter.resize(1000, 100);
  splitter.addWidget(new QLabel("a"), 250);
  splitter.addWidget(new QLabel("b"), 750);
  splitter.restore();
  splitter.show();
}

TEST(VDXSplitter, OpensWithTheInitialSizesThenWithTheMovedOnes) {
  QSettings(QStringLiteral("KORA"), QStringLiteral("Veldra")).remove("testSplitter");
  QList<int> moved;
  {
    VDXSplitter splitter(nullptr, "testSplitter");
    fillAndRestore(splitter);
    EXPECT_EQ(splitter.sizes()[0] * 3, splitter.sizes()[1]);
    splitter.setSizes({600, 400});
    moved = splitter.sizes();
    emit splitter.splitterMoved(600, 1);
  }
  VDXSplitter again(nullptr, "testSplitter");
  fillAndRestore(again);
  EXPECT_EQ(again.sizes(), moved);
  QSettings(QStringLiteral("KORA"), QStringLiteral("Veldra")).remove("testSplitter");
}

// A splitter 900 pixels wide of three labels, shown: label i added with
// the initial size sizes[i], or without one for -1.
void fillAndShow(VDXSplitter& splitter, const std::vector<int>& sizes) {
  splitter.resize(900, 100);
  for (const int size : sizes) {
    auto* const label = new QLabel("x");
    if (size < 0)
      splitter.addWidget(label);
    else
      splitter.addWidget(label, size);
  }
  splitter.restore();
  splitter.show();
}

// Unless every widget was given a size, nothing stored leaves the sizes as
// Qt lays them out: the sizes of some widgets alone would squeeze the
// others to nothing. A moved handle is remembered all the same.
TEST(VDXSplitter, WithoutASizeForEveryWidgetOpensAsQtLaysItOut) {
  QSplitter plain;
  plain.resize(900, 100);
  for (int i = 0; i < 3; ++i) plain.addWidget(new QLabel("x"));
  plain.show();
  const QList<int> laidOut = plain.sizes();
  ASSERT_EQ(laidOut.size(), 3);
  ASSERT_GT(*std::min_element(laidOut.begin(), laidOut.end()), 0);

  const std::pair<const char*, std::vector<int>> cases[] = {
      {"none", {-1, -1, -1}}, {"the first", {600, -1, -1}}, {"the last two", {-1, 100, 100}}};
  for (const auto& [given, sizes] : cases) {
    SCOPED_TRACE(given);
    QSettings(QStringLiteral("KORA"), QStringLiteral("Veldra")).remove("testSplitter");
    QList<int> moved;
    {
      VDXSplitter splitter(nullptr, "testSplitter");
      fillAndShow(splitter, sizes);
      EXPECT_EQ(splitter.sizes(), laidOut);
      splitter.setSizes({100, 200, 600});
      moved = splitter.sizes();
      emit splitter.splitterMoved(100, 1);
    }
    VDXSplitter again(nullptr, "testSplitter");
    fillAndShow(again, sizes);
    EXPECT_EQ(again.sizes(), moved);
  }
  QSettings(QStringLiteral("KORA"), QStringLiteral("Veldra")).remove("testSplitter");
}

// A plain entry keeps Qt's "&" mnemonic; a literal entry shows its text
// whole. Both announce the text they were added with.
TEST(VDXMenu, AnnouncesTheTriggeredEntryByItsText) {
  VDXMenu menu("Recent", nullptr);
  QAction* plain = menu.addAction("&Models");
  QAction* literal = menu.addLiteralEntry("/data/R&D/a&&b.sdf");
  EXPECT_EQ(plain->iconText(), "Models");
  EXPECT_EQ(literal->iconText(), "/data/R&D/a&&b.sdf");
  QSignalSpy spy(&menu, qOverload<const QString&>(&VDXMenu::triggered));
  plain->trigger();
  literal->trigger();
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy[0][0].toString(), "&Models");
  EXPECT_EQ(spy[1][0].toString(), "/data/R&D/a&&b.sdf");
}

// The entries named "e000000", "e000001", ... up to `count`, every third
// one disabled, each keyed by its number.
std::vector<VDXMenu::Entry> numberedEntries(int count) {
  std::vector<VDXMenu::Entry> entries;
  for (int k = 0; k < count; ++k) entries.push_back({QString::asprintf("e%06d", k), k % 3 != 2, k});
  return entries;
}

// The texts of a menu's entries, announced as shown first.
QStringList shownTexts(QMenu& menu) {
  QStringList texts;
  for (const QAction* const entry : shownEntries(menu))
    texts << entry->text() + (entry->isEnabled() ? "" : " [off]");
  return texts;
}

// A listed menu asks for its entries only when about to show, and every
// time it is: a changed list shows changed, enabled states follow, and a
// name with "&" is shown and announced as it stands.
TEST(VDXMenu, ListsItsEntriesEachTimeItIsAboutToShow) {
  VDXMenu menu("Manual", nullptr);
  std::vector<VDXMenu::Entry> entries{{"b"}, {"R&D", false}};
  int asked = 0;
  menu.listOnShow([&] {
    ++asked;
    return entries;
  });
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(menu.actions().isEmpty());
  EXPECT_EQ(shownTexts(menu), QStringList({"b", "R&&D [off]"}));
  entries[1].enabled = true;
  EXPECT_EQ(shownTexts(menu), QStringList({"b", "R&&D"}));
  entries.push_back({"c"});
  EXPECT_EQ(shownTexts(menu), QStringList({"b", "R&&D", "c"}));
  entries.clear();
  EXPECT_EQ(shownTexts(menu), QStringList());
  EXPECT_EQ(asked, 4);

  // An entry hands over the key it is listed with now, also when only the
  // keys changed (texts may repeat: the key tells them apart).
  entries = {{"R&D", true, 1}, {"R&D", true, 2}};
  QSignalSpy spy(&menu, qOverload<const QString&>(&VDXMenu::triggered));
  QSignalSpy keys(&menu, &VDXMenu::chosen);
  shownEntries(menu).back()->trigger();
  entries[1].key = 3;
  shownEntries(menu).back()->trigger();
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy[0][0].toString(), "R&D");
  ASSERT_EQ(keys.count(), 2);
  EXPECT_EQ(keys[0][0].toInt(), 2);
  EXPECT_EQ(keys[1][0].toInt(), 3);
}

// A listed menu inside another announces its entries; the outer one, which
// Qt also tells of them, announces none.
TEST(VDXMenu, AListedMenuInsideAnotherAnnouncesItsOwnEntries) {
  VDXMenu outer("Create", nullptr);
  outer.listOnShow([] { return std::vector<VDXMenu::Entry>{{"a", true, 1}}; });
  // A child, as the software-painted editor's "Manual" is of "Create".
  auto* const inner = new VDXMenu("Manual", &outer);
  inner->listOnShow([] { return std::vector<VDXMenu::Entry>{{"b", true, 7}}; });
  shownEntries(outer);
  QSignalSpy outerKeys(&outer, &VDXMenu::chosen);
  QSignalSpy outerTexts(&outer, qOverload<const QString&>(&VDXMenu::triggered));
  QSignalSpy innerKeys(inner, &VDXMenu::chosen);
  shownEntries(*inner).front()->trigger();
  ASSERT_EQ(innerKeys.count(), 1);
  EXPECT_EQ(innerKeys[0][0].toInt(), 7);
  EXPECT_EQ(outerKeys.count(), 0);
  EXPECT_EQ(outerTexts.count(), 0);
}

// A long name shows cut to the menu's width for a name, with the cut mark,
// and its tool tip holds the whole name as far as a name is shown; a short
// one shows whole without a tool tip. An empty name shows as "", also in
// the title of a submenu it starts.
TEST(VDXMenu, LongNamesShowCutWithTheWholeAsToolTipAndAnEmptyNameReads) {
  const QString longName = "L" + QString(4999, QLatin1Char('o'));
  VDXMenu menu("Manual", nullptr);
  std::vector<VDXMenu::Entry> entries{{"short"}, {longName}, {""}};
  menu.listOnShow([&] { return entries; });
  const QList<QAction*> shown = shownEntries(menu);
  ASSERT_EQ(shown.size(), 3);
  EXPECT_EQ(shown[0]->text(), "short");
  EXPECT_EQ(shown[0]->toolTip(), "short") << "no tool tip of its own";
  const QString cut = shown[1]->text();
  EXPECT_TRUE(cut.startsWith("Loo")) << cut.toStdString();
  EXPECT_TRUE(cut.endsWith(QChar(VDXShownText::kCutMark)));
  EXPECT_LE(menu.fontMetrics().horizontalAdvance(cut),
            menu.fontMetrics().averageCharWidth() * VDXMenu::kShownCharacters);
  EXPECT_EQ(shown[1]->toolTip(), VDXShownText::toolTip(VDXShownText::name(longName)));
  EXPECT_EQ(shown[2]->text(), "\"\"");
  EXPECT_TRUE(menu.toolTipsVisible());

  // "", then the 498 names from "e000000" and two "dup": the first
  // submenu ends with one "dup", the second holds the other.
  entries = {{""}};
  for (int k = 0; k < 498; ++k) entries.push_back({QString::asprintf("e%06d", k)});
  entries.push_back({"dup"});
  entries.push_back({"dup"});
  QStringList titles;
  for (const QAction* const page : shownEntries(menu)) titles << page->text();
  EXPECT_EQ(titles, QStringList({"\"\" \u2013 dup", "dup"}));
}

// The tool tip of a name cut in the menu shows the name as far as a name is
// shown, as plain text (markup and entities as typed, runs of blanks
// kept), and fits on the screen: wrapped, also where the name has no blank
// to break at.
TEST(VDXMenu, ToolTipsShowLongNamesAsPlainTextOnTheScreen) {
  for (const QString& name : {"<b>bold</b>  two  blanks " + QString("word ").repeated(60),
                              "&lt;i&gt;" + QString(300, QLatin1Char('x'))}) {
    SCOPED_TRACE(name.left(16).toStdString());
    VDXMenu menu("Manual", nullptr);
    menu.listOnShow([&] { return std::vector<VDXMenu::Entry>{{name}}; });
    menu.popup(QPoint(0, 0));
    ASSERT_EQ(menu.actions().size(), 1);
    QLabel* const tip = shownToolTip(menu, menu.actionGeometry(menu.actions()[0]).center());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(shownPlainText(*tip), VDXShownText::name(name));
    EXPECT_TRUE(tip->screen()->geometry().contains(tip->geometry()))
        << "a tip from x " << tip->x() << ", " << tip->width() << " wide, on a screen "
        << tip->screen()->geometry().width() << " wide";
  }
}

// Every entry under a menu, in order, each menu announced as shown first;
// no menu may hold more than a page, and a submenu's title names its first
// and last entry. `depth` is the deepest level of submenus met.
QStringList entriesBelow(QMenu& menu, int& depth, int level = 0) {
  depth = std::max(depth, level);
  QStringList found;
  const QStringList texts = shownTexts(menu);
  EXPECT_LE(texts.size(), VDXMenu::kPageEntries);
  const QList<QAction*> actions = menu.actions();
  for (int k = 0; k < actions.size(); ++k) {
    if (actions[k]->menu() == nullptr) {
      found << texts[k];
      continue;
    }
    const QStringList inner = entriesBelow(*actions[k]->menu(), depth, level + 1);
    found << inner;
    QStringList names = inner;
    names.replaceInStrings(" [off]", "");
    EXPECT_EQ(actions[k]->text(),
              names.size() == 1 ? names.front() : names.front() + " \u2013 " + names.back());
  }
  return found;
}

// A list longer than a page is split into submenus of consecutive entries,
// each filled when shown; past a page of those they are split again. Every
// entry is in exactly one place, in order, with its state, and an entry
// chosen deep down is announced by the listed menu with its whole text and
// its key.
TEST(VDXMenu, SplitsALongListIntoPagesOfConsecutiveEntries) {
  constexpr int page = VDXMenu::kPageEntries;
  struct Case {
    int count;
    int depth;
  };
  for (const Case c :
       {Case{page, 0}, Case{page + 1, 1}, Case{3 * page + 7, 1}, Case{page * page + 1, 2}}) {
    SCOPED_TRACE(c.count);
    const std::vector<VDXMenu::Entry> entries = numberedEntries(c.count);
    VDXMenu menu("Manual", nullptr);
    menu.listOnShow([&] { return entries; });
    QStringList expected;
    for (const VDXMenu::Entry& e : entries) expected << e.text + (e.enabled ? "" : " [off]");
    if (c.count < page * page) {
      int depth = 0;
      EXPECT_EQ(entriesBelow(menu, depth), expected);
      EXPECT_EQ(depth, c.depth);
    }

    // An entry deep down (the quarter million's only through its path),
    // reached through the titles as a user would.
    int chosen = c.count - 2;
    while (!entries[chosen].enabled) --chosen;
    QSignalSpy spy(&menu, qOverload<const QString&>(&VDXMenu::triggered));
    QSignalSpy keys(&menu, &VDXMenu::chosen);
    QMenu* level = &menu;
    int depth = 0;
    for (QAction* entry = nullptr; level != nullptr; level = entry->menu(), ++depth) {
      const QStringList titles = shownTexts(*level);
      entry = nullptr;
      for (int k = 0; k < titles.size() && entry == nullptr; ++k) {
        const QString last = titles[k].section(" \u2013 ", -1).remove(" [off]");
        if (last >= entries[chosen].text) entry = level->actions()[k];
      }
      ASSERT_NE(entry, nullptr);
      if (entry->menu() == nullptr) {
        EXPECT_EQ(entry->text(), entries[chosen].text);
        entry->trigger();
        break;
      }
    }
    EXPECT_EQ(depth, c.depth);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), entries[chosen].text);
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys[0][0].toInt(), chosen);
  }
}

// Given the width it asks for, a field shows its whole text and has no
// tool tip; narrower, it shows the text cut short and the whole as its tool
// tip, as plain text and on the screen. It never asks for more than its
// frame as a minimum, whatever the text.
TEST(VDXElidedLabel, ShowsWhatFitsAndTheWholeTextAsToolTip) {
  VDXElidedLabel label(nullptr);
  label.setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label.show();
  const int frameOnly = label.minimumSizeHint().width();
  for (const QString& text :
       {QString(" 60%"), QString("Cannot read image"), QString("512 x 512"), QString("(1,1)=0.1"),
        QString("Cannot read TIFF row 0: %1").arg(QString(200, QLatin1Char('x'))),
        QString("<b>s1</b> &amp; s2")}) {
    SCOPED_TRACE(text.toStdString());
    label.setText(text);
    EXPECT_EQ(label.text(), text);
    EXPECT_EQ(label.minimumSizeHint().width(), frameOnly);
    label.resize(label.sizeHint());
    EXPECT_EQ(label.toolTip(), "");
    label.resize(label.sizeHint().width() / 2, label.sizeHint().height());
    QLabel* const tip = shownToolTip(label, label.rect().center());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(shownPlainText(*tip), text);
    EXPECT_TRUE(tip->screen()->geometry().contains(tip->geometry()))
        << "a tip from x " << tip->x() << ", " << tip->width() << " wide";
  }
}

TEST(VDXImageTransparencyModeComboBox, ChoosingMinimumAnnouncesMode3) {
  VDXImageTransparencyModeComboBox box(nullptr);
  const QStringList texts{"Addition", "Subtraction", "Multiplication", "Minimum", "Maximum"};
  ASSERT_EQ(box.count(), texts.size());
  for (int k = 0; k < box.count(); ++k) {
    EXPECT_EQ(box.itemText(k), texts[k]);
    EXPECT_EQ(static_cast<int>(box.itemData(k).value<ImageTransparencyMode>()), k);
  }
  ImageTransparencyMode chosen = ImageTransparencyMode::Addition;
  QObject::connect(&box,
                   qOverload<ImageTransparencyMode>(&VDXImageTransparencyModeComboBox::activated),
                   [&](ImageTransparencyMode m) { chosen = m; });
  emit box.QComboBox::activated(3);
  EXPECT_EQ(static_cast<int>(chosen), 3);
}

TEST(VDXVertexEditionToolBar, IsAToolWindowThatStaysOnTop) {
  VDXVertexEditionToolBar bar;
  EXPECT_EQ(bar.windowTitle(), "Vertex edition tools");
  EXPECT_EQ(bar.parent(), nullptr);
  EXPECT_EQ(bar.windowType(), Qt::Tool);
  EXPECT_TRUE(bar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// "Use propagation" follows the state of "Run on every slice" through the
// editor's slot, which also answers to its name, as a slot connected by
// its signature does.
TEST(VDXSnakeConfigEditor, PropagationFollowsTheEverySliceStateThroughTheSlot) {
  VDXSnakeConfigEditor editor(nullptr);
  QCheckBox* propagation = nullptr;
  for (QCheckBox* const box : editor.findChildren<QCheckBox*>())
    if (box->text() == "Use propagation") propagation = box;
  ASSERT_NE(propagation, nullptr);
  ASSERT_FALSE(propagation->isEnabled());
  const std::pair<Qt::CheckState, bool> cases[] = {{Qt::Checked, true},
                                                   {Qt::PartiallyChecked, false},
                                                   {Qt::Checked, true},
                                                   {Qt::Unchecked, false}};
  for (const auto& [state, enabled] : cases) {
    SCOPED_TRACE(state);
    ASSERT_TRUE(QMetaObject::invokeMethod(&editor, "allSliceBoxChanged", Q_ARG(int, state)));
    EXPECT_EQ(propagation->isEnabled(), enabled);
  }
}

TEST(ContourDialogs, ValuesSetFromCodeEmitNothingAndUserMovesDo) {
  VDXFourierDialog fourier(nullptr);
  EXPECT_EQ(fourier.windowTitle(), "Contour smoothing");
  QStringList labels;
  for (const QLabel* label : fourier.findChildren<QLabel*>()) labels << label->text();
  EXPECT_EQ(labels, (QStringList{"Fidelity", "%", "Descriptors", ""}));
  QSignalSpy fidelity(&fourier, &VDXFourierDialog::fidelityChanged);
  QSignalSpy descriptors(&fourier, &VDXFourierDialog::numDescriptorsChanged);
  fourier.setFidelity(100);
  fourier.setNumDescriptors(20, 20);
  EXPECT_EQ(fidelity.count() + descriptors.count(), 0);
  const QList<QInputBox*> boxes = fourier.findChildren<QInputBox*>();
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes[1]->getValue(), 20);
  boxes[1]->findChild<QSpinBox*>()->setValue(7);
  ASSERT_EQ(descriptors.count(), 1);
  EXPECT_EQ(descriptors[0][0].toInt(), 7);

  VDXCurveResamplingDialog resampling(nullptr, "Contour resampling", "Vertices");
  EXPECT_EQ(resampling.windowTitle(), "Contour resampling");
  QSignalSpy vertices(&resampling, &VDXCurveResamplingDialog::numVerticesChanged);
  resampling.setMinimum(3);
  resampling.setMaximum(50);
  resampling.setValue(10);
  EXPECT_EQ(vertices.count(), 0);
  resampling.findChild<QSlider*>()->setValue(12);
  ASSERT_EQ(vertices.count(), 1);
  EXPECT_EQ(vertices[0][0].toInt(), 12);
}

}  // namespace
