// ModelItemAnalysis: the base of the analyses computed on one model item.
#pragma once

class ModelItem;

// An analysis reads its item (neither owned nor watched): clear() forgets
// the results and run() computes them for the current item.
class ModelItemAnalysis {
 public:
  // No item.
  ModelItemAnalysis();
  ModelItemAnalysis(const ModelItemAnalysis&) = delete;
  ModelItemAnalysis& operator=(const ModelItemAnalysis&) = delete;
  virtual ~ModelItemAnalysis();

  virtual void clear() = 0;
  virtual void run() = 0;

  // Makes item current and clears the results; the current item again
  // changes nothing and keeps them.
  void setModelItem(const ModelItem& item);
  // The current item, or null.
  const ModelItem* getModelItem() const { return item_; }

 private:
  const ModelItem* item_;
};
