// VDXStackImageListEditor: the list of image files that become the
// sections of a new stack, with "Add..." and "Remove".
#pragma once

#include <QFrame>
#include <QStringList>

class QListWidget;
class QPushButton;

// The list (group box "Images") keeps its entries sorted by text and lets
// the user select several with Shift and Ctrl; a name added twice is
// listed twice. Entries are the absolute names the file dialog returns.
class VDXStackImageListEditor : public QFrame {
  Q_OBJECT

 public:
  explicit VDXStackImageListEditor(QWidget* parent);

  // The entries in row order, which is sorted order.
  QStringList getImageList() const;

 public slots:
  // The "Select image files" dialog ("*.tif *.TIF *.img", several existing
  // files, from the input directory, 400 x 300); the chosen names join the
  // list and the dialog's directory becomes the input directory.
  void addImages();
  // Takes out every selected entry.
  void removeSelection();
  // Enables "Remove" exactly while an entry is selected.
  void selectionChange();

 private:
  QListWidget* list;
  QPushButton* removeButton;
};
