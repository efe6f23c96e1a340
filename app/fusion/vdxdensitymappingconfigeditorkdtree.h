// VDXDensityMappingConfigEditorKdTree: the setting of the Poisson method,
// the neighbour rank k.
#pragma once

#include <QWidget>

class QSpinBox;

// "Neighbour rank (k)", 1 to 20 (1 at first); the dialog lowers the upper
// bound to the fewest vertices of the chosen shapes, since the estimate
// needs the k-th nearest vertex of every shape.
class VDXDensityMappingConfigEditorKdTree : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxRank = 20;

  explicit VDXDensityMappingConfigEditorKdTree(QWidget* parent);

  int neighbourRank() const;
  // The upper bound becomes min(20, rank), at least 1.
  void setMaximumNeighbourRank(int rank);
  QSpinBox& rankBox() const { return *rank_; }

 private:
  QSpinBox* rank_;
};
