// The summary dialog of a normalisation.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTextEdit>

#include "app/fusion/vdxfusionsummarydialog.h"
#include "support/widgetdriving.h"

// Tests the normalisation summary dialog: it shows a log as read-only, unwrapped rich text, and OK
// accepts it while its size is saved under "fusionSummaryDialog" in QSettings for the next dialog.
// The fixture clears that group before and after each test, so no saved geometry carries between
// tests.
class FusionSummaryTest : public ::testing::Test {
 protected:
  FusionSummaryTest() { QSettings().remove("fusionSummaryDialog"); }
  ~FusionSummaryTest() override { QSettings().remove("fusionSummaryDialog"); }
};

TEST_F(FusionSummaryTest, ShowsTheLogAsRichTextReadOnly) {
  VDXFusionSummaryDialog dialog(nullptr);
  EXPECT_FALSE(dialog.isModal());
  EXPECT_TRUE(dialog.textView().isReadOnly());
  EXPECT_EQ(dialog.textView().lineWrapMode(), QTextEdit::NoWrap);
  EXPECT_TRUE(dialog.textView().toPlainText().isEmpty());
  // The escaped &lt;b&gt; must come out as the literal text "<b>", not as bold markup.
  dialog.setLog("<b>Spatial normalization summary</b><br >Name: <i>&lt;b&gt;</i><br >");
  // Line breaks come out as line feeds or Unicode line separators.
  EXPECT_EQ(dialog.textView().toPlainText().replace(QChar::LineSeparator, '|').replace('\n', '|'),
            "Spatial normalization summary|Name: <b>|");
  // A null string empties the view again.
  dialog.setLog(QString());
  EXPECT_TRUE(dialog.textView().toPlainText().isEmpty());
}

TEST_F(FusionSummaryTest, OkAcceptsAndTheGeometryIsKept) {
  {
    VDXFusionSummaryDialog dialog(nullptr);
    dialog.show();
    dialog.move(40, 60);
    dialog.resize(321, 234);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    childWithText<QPushButton>(dialog, "OK")->click();
    EXPECT_EQ(accepted.count(), 1);
  }
  // Read after the block: the dialog was destroyed there, and its size must already be stored.
  EXPECT_EQ(QSettings().value("fusionSummaryDialog/size").toSize(), QSize(321, 234));
  EXPECT_TRUE(QSettings().contains("fusionSummaryDialog/pos"));
  const VDXFusionSummaryDialog next(nullptr);
  EXPECT_EQ(next.size(), QSize(321, 234));
}
