// VDXSplitter: a splitter that remembers its handles' positions in the
// settings store under a key of its own.
#pragma once

#include <QList>
#include <QSplitter>
#include <QString>

// The owner makes it with its key, adds its widgets, each with its initial
// size or none, then calls restore(). Every move of a handle writes the
// state to the store at once (not only at exit).
class VDXSplitter : public QSplitter {
  Q_OBJECT

 public:
  VDXSplitter(QWidget* parent, const QString& key);

  // Adds the widget and remembers `size` (pixels along the splitter) as
  // its initial size.
  void addWidget(QWidget* widget, int size);
  // Adds the widget without an initial size.
  void addWidget(QWidget* widget);
  // The stored state when the store holds the key and it can be restored.
  // Otherwise the initial sizes when every widget was given one; else the
  // sizes stay as Qt lays them out, since sizes for only some widgets
  // would squeeze the others to nothing.
  void restore();
  // Writes the state to the store under the key now, as a moved handle
  // does; for sizes set in code, which move no handle.
  void store() const;

 private slots:
  void splitterMove();

 private:
  QString key;
  QList<int> initialSizes;
};
