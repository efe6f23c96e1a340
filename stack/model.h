// Model: a named structure traced through the sections of a stack as
// contours, lines or points, with its attributes, its items' default
// display attributes and its active-contour settings.
#pragma once

#include <memory>
#include <string>

#include "stack/modelitemowner.h"
#include "stack/modelitemproperties.h"
#include "stack/modelproperties.h"
#include "stack/snakeconfig.h"

// A ModelItemOwner listing the model's items over all sections. The stack
// owns its models (Stack::addModel); the model's destructor deletes the
// items it still lists, each of which leaves its section's list. Not
// copyable.
class Model : public ModelItemOwner {
 public:
  // Named "<model>", no items, no snake settings, and the attributes
  // Polygon, Surface, opacity 255, shininess 32, mesh 100 x 100, economic
  // rendering off, caps undefined; item defaults (255, 0, 0), line width
  // 1, point size 3, Sphere, filled, visible.
  Model();
  ~Model() override;

  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  // A copy of p, undefined attributes included.
  void setProperties(const ModelProperties& p) { properties_ = p; }
  const ModelProperties& getProperties() const { return properties_; }
  ModelProperties& getProperties() { return properties_; }
  void setItemProperties(const ModelItemProperties& p) { itemProperties_ = p; }
  const ModelItemProperties& getItemProperties() const { return itemProperties_; }
  ModelItemProperties& getItemProperties() { return itemProperties_; }

  bool hasSnakeConfig() const { return snakeConfig_ != nullptr; }
  // Stores the seven settings of c in the model's own plain SnakeConfig
  // (made by the first call; the fields of a derived class are not kept).
  void setSnakeConfig(const SnakeConfig& c);
  // The model's settings, or null before the first setSnakeConfig.
  const SnakeConfig* getSnakeConfig() const { return snakeConfig_.get(); }

  // Whether some contour of this Polygon model contains a vertex of an item
  // of `other` lying on the same section (ModelItem::partiallyContains);
  // false for any other geometry and when `other` has no items. O(total
  // vertices of the pairs met on common sections).
  bool partiallyContains(const Model& other) const;

 private:
  std::string name_;
  ModelProperties properties_;
  ModelItemProperties itemProperties_;
  std::unique_ptr<SnakeConfig> snakeConfig_;
};
