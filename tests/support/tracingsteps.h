// What a user does to trace on a section, step by step, for the tests that
// trace from end to end: a model made in the model dialog, a contour drawn
// with clicks, and a vertex of it dragged.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <stdexcept>
#include <utility>

#include "app/models/vdxmodelnameeditor.h"
#include "support/menupathprompter.h"
#include "support/slicecanvasdriver.h"
#include "support/stackfixtures.h"

// The button of the dialog that shows the text.
inline QPushButton& tracingButton(QWidget& dialog, const QString& text) {
  for (QPushButton* const b : dialog.findChildren<QPushButton*>())
    if (b->text() == text) return *b;
  throw std::logic_error("no button " + text.toStdString());
}

// Answers the model dialog: "New", the name typed over the proposed one,
// "Apply", "Close".
inline std::function<int(QDialog&)> newModelInDialog(const QString& model) {
  return [model](QDialog& dialog) {
    QTest::mouseClick(&tracingButton(dialog, "New"), Qt::LeftButton);
    QLineEdit* const name = dialog.findChild<VDXModelNameEditor*>()->findChild<QLineEdit*>();
    name->selectAll();
    QTest::keyClicks(name, model);
    QTest::mouseClick(&tracingButton(dialog, "Apply"), Qt::LeftButton);
    QTest::mouseClick(&tracingButton(dialog, "Close"), Qt::LeftButton);
    return dialog.result();
  };
}

// A contour of the model drawn with a click at each vertex, from the
// editor's "Draw" menu opened at `menuAt`, and ended with Return. False
// when nothing consumed the menu's event.
inline bool drawWithClicks(SliceCanvasDriver& editor, MenuPathPrompter& prompter,
                           const QString& model, const Pixels& vertices,
                           std::pair<int, int> menuAt) {
  prompter.menuPaths = {"Draw/Manual/" + model};
  if (!editor.contextMenu(menuAt.first, menuAt.second)) return false;
  for (const auto& [x, y] : vertices) editor.click(x, y);
  editor.key(Qt::Key_Return);
  return true;
}

// A vertex of the selected contour dragged along `path` in the vertex
// edition the E key starts, which Escape ends.
inline void dragVertex(SliceCanvasDriver& editor, const Pixels& path) {
  editor.key(Qt::Key_E);
  editor.drag(path);
  editor.key(Qt::Key_Escape);
}
