// The stack: its sections, models, standard images and section images.
#include "stack/stack.h"

#include "foundation/sizeerror.h"
#include "foundation/system.h"
#include "image/imagereader.h"
#include "image/pixelmatrix.h"
#include "stack/modelitem.h"

namespace {

// The index of the element holding `object`, or -1.
template <class T>
int indexOf(const std::vector<std::unique_ptr<T>>& list, const T& object) {
  // Compares addresses, not contents, so an equal copy of an element held elsewhere gives -1.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &object) return static_cast<int>(i);
  return -1;
}

// The index of the first element named `name`, or -1.
template <class T>
int indexOf(const std::vector<std::unique_ptr<T>>& list, const std::string& name) {
  // The scan stops at the first match, so with duplicate names the later ones are never returned.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]->getName() == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

Stack::Stack() : absoluteImagesPathPolicy_(false), defaultSliceSpacing_(0.0f) {
  LengthUnit micrometre;
  micrometre.setScale(-6);
  defaultPixelCalibration_.setLengthUnit(micrometre);
}

Stack::~Stack() {
  // Sections first, in order: their items leave the models, which are then
  // empty when they go.
  for (auto& slice : slices_) slice.reset();
  for (auto& model : models_) model.reset();
  for (auto& image : standardImages_) image.reset();
}

void Stack::setImagesPath(const std::string& path) {
  imagesPath_ = path;
  System::ensureDirSeparator(imagesPath_);
}

void Stack::setLengthUnit(const LengthUnit& u) {
  defaultPixelCalibration_.setLengthUnit(u);
  for (auto& slice : slices_) {
    // The calibration is changed through a copy that is set back, so each section keeps its own
    // pixel sizes and only the unit is replaced.
    PixelCalibration c = slice->getPixelCalibration();
    c.setLengthUnit(u);
    slice->setPixelCalibration(c);
  }
}

int Stack::findSlice(const std::string& name) const { return indexOf(slices_, name); }

int Stack::findSlice(const StackSlice& s) const { return indexOf(slices_, s); }

StackSlice& Stack::getNextSlice(StackSlice& s) {
  // The const overload holds the logic and returns either s or an element of slices_; this
  // overload only casts that result back to non-const.
  return const_cast<StackSlice&>(static_cast<const Stack&>(*this).getNextSlice(s));
}

const StackSlice& Stack::getNextSlice(const StackSlice& s) const {
  const int i = findSlice(s);
  // i < 0 covers both a section not in the stack and an empty stack; with 3 sections, s at index 2
  // returns s itself.
  return i < 0 || i == getNumSlices() - 1 ? s : *slices_[i + 1];
}

StackSlice& Stack::getPreviousSlice(StackSlice& s) {
  return const_cast<StackSlice&>(static_cast<const Stack&>(*this).getPreviousSlice(s));
}

const StackSlice& Stack::getPreviousSlice(const StackSlice& s) const {
  if (slices_.empty()) return s;
  const int i = findSlice(s);
  if (i < 0) return *slices_.back();
  return i == 0 ? s : *slices_[i - 1];
}

StackSlice& Stack::addSlice(std::unique_ptr<StackSlice> s) {
  return addSlice(std::move(s), getNumSlices());
}

StackSlice& Stack::addSlice(std::unique_ptr<StackSlice> s, int i) {
  // The reference is taken before the move, because s is empty once its pointer is inserted.
  StackSlice& added = *s;
  // Inserts before index i, so i must lie in 0..n; i = n appends.
  slices_.insert(slices_.begin() + i, std::move(s));
  return added;
}

std::unique_ptr<StackSlice> Stack::removeSlice(int i) {
  const int n = getNumSlices();
  // The depths are read before the erase because section i+1's depth depends on section i. For
  // example, depths 0, 10 and 25 with index 1 removed give section 2 the relative position 25 - 0
  // = 25, so it stays at 25.
  if (0 < i && i < n - 1 && slices_[i + 1]->useRelativePosition()) {
    const float next = slices_[i + 1]->getAbsolutePosition();
    const float before = slices_[i - 1]->getAbsolutePosition();
    slices_[i + 1]->setRelativePosition(next - before);
  }
  std::unique_ptr<StackSlice> removed = std::move(slices_[i]);
  slices_.erase(slices_.begin() + i);
  return removed;
}

Stack::Positions Stack::resolvePositions() const {
  // A section's own relative position and an absolute section's depth are
  // stored values, so each step costs O(1); the additions and subtractions
  // are those of the recursive definition, in the same order.
  const int n = getNumSlices();
  Positions p;
  p.absolute.resize(n);
  p.relative.resize(n);
  for (int i = 0; i < n; ++i) {
    const StackSlice& s = *slices_[i];
    if (s.useRelativePosition()) {
      p.relative[i] = s.getRelativePosition();
      // A relative first section is placed at depth 0, whatever its stored relative position.
      p.absolute[i] = i == 0 ? 0.0f : p.absolute[i - 1] + p.relative[i];
    } else {
      p.absolute[i] = s.getAbsolutePosition();
      // Absolute sections at 5 and 12 give the second one the relative position 12 - 5 = 7.
      p.relative[i] = i == 0 ? 0.0f : p.absolute[i] - p.absolute[i - 1];
    }
  }
  return p;
}

bool Stack::isRegular() const {
  const int n = getNumSlices();
  if (n == 0) return false;
  const StackSlice& first = *slices_.front();
  const unsigned int width = first.width();
  const unsigned int height = first.height();
  // The loop starts at 1, so the first section's registration is never tested.
  for (int i = 1; i < n; ++i) {
    const StackSlice& s = *slices_[i];
    if (s.width() != width || s.height() != height) return false;
    if (!s.getRegistration().isNull()) return false;
  }
  // With one or two sections there is no pair of spacings to compare.
  if (n < 3) return true;
  const float spacing = slices_[1]->getRelativePosition();
  // Exact float comparison, so spacings that differ only by rounding make the stack irregular.
  for (int i = 2; i < n; ++i)
    if (slices_[i]->getRelativePosition() != spacing) return false;
  return true;
}

int Stack::findModel(const std::string& name) const { return indexOf(models_, name); }

int Stack::findModel(const Model& m) const { return indexOf(models_, m); }

Model& Stack::addModel(std::unique_ptr<Model> m) {
  Model& added = *m;
  models_.push_back(std::move(m));
  // Items are re-attached in the model's order, after the model is already in models_.
  for (int k = 0; k < added.getNumItems(); ++k) added.getItem(k)->attachToSlice();
  return added;
}

std::unique_ptr<Model> Stack::removeModel(Model& m) {
  const int i = findModel(m);
  if (i < 0) return nullptr;
  // Items leave their sections while the model is still in models_; only then is it unlinked.
  for (int k = 0; k < m.getNumItems(); ++k) m.getItem(k)->detachFromSlice();
  std::unique_ptr<Model> removed = std::move(models_[i]);
  models_.erase(models_.begin() + i);
  return removed;
}

void Stack::deleteModel(int i) {
  // The model is destroyed when doomed goes out of scope, after the erase, so models_ no longer
  // holds it during its destruction.
  std::unique_ptr<Model> doomed = std::move(models_[i]);
  models_.erase(models_.begin() + i);
}

bool Stack::hasGeometryModelItems(MPrimitive g) const {
  for (const auto& model : models_)
    if (model->getProperties().getGeometry() == g && model->getNumItems() > 0) return true;
  return false;
}

StandardImage& Stack::addStandardImage(std::unique_ptr<StandardImage> img) {
  StandardImage& added = *img;
  standardImages_.push_back(std::move(img));
  return added;
}

CalibrationCurve* Stack::getCalibration(const std::string& name) const {
  for (const auto& image : standardImages_) {
    CalibrationCurve* curve = image->getCalibrationCurve();
    if (curve != nullptr && curve->getName() == name) return curve;
  }
  return nullptr;
}

ImageColorContent Stack::colorContent() const {
  if (slices_.empty()) return ContentUndefined;
  ImageReader reader;
  Image image;
  // One reader and one Image are reused for every section, and each read replaces the previous
  // content.
  reader.read(image, slices_.front()->getImageSource());
  const ImageColorContent first = image.colorContent();
  for (std::size_t i = 1; i < slices_.size(); ++i) {
    reader.read(image, slices_[i]->getImageSource());
    // Returns at the first disagreement, without reading the remaining sections.
    if (image.colorContent() != first) return ContentColor;
  }
  return first;
}

template <class T>
VoxelMatrix<T> Stack::toVoxelMatrix(ImageColorContent c) const {
  VoxelMatrix<T> volume;
  if (slices_.empty()) return volume;
  const unsigned int width = slices_.front()->width();
  const unsigned int height = slices_.front()->height();
  for (const auto& slice : slices_) {
    if (slice->width() != width || slice->height() != height)
      throwError<SizeError>("VoxelMatrix<T> Stack::toVoxelMatrix(ImageColorContent) const",
                            "Sections differ in display size");
  }
  const int planes = getNumSlices();
  // The arguments are rows (height), columns (width) and planes.
  volume.setSize(static_cast<int>(height), static_cast<int>(width), planes);
  VoxelCalibration calibration;
  calibration.setLengthUnit(defaultPixelCalibration_.getLengthUnit());
  calibration.setVoxelWidth(defaultPixelCalibration_.getPixelWidth());
  calibration.setVoxelHeight(defaultPixelCalibration_.getPixelHeight());
  calibration.setVoxelDepth(defaultSliceSpacing_);
  volume.setVoxelCalibration(calibration);
  for (int k = 0; k < planes; ++k) {
    // Zeroing first means any content other than grey or a single channel leaves the plane at 0.
    volume[k].setZeros();
    Image image;
    slices_[k]->load(image);
    switch (c) {
      case ContentGray:
        image.make8bitsGrayscale();
        volume[k].convertFromImage(image);
        break;
      case ContentRedOnly:
      case ContentGreenOnly:
      case ContentBlueOnly:
        // The channel is the content's offset from ContentRedOnly; for example, ContentGreenOnly
        // gives offset 1.
        volume[k].convertFromImage(image, static_cast<ImageChannel>(c - ContentRedOnly));
        break;
      default:
        break;
    }
  }
  return volume;
}

// Explicit instantiation: the template is defined only in this file, so only double is available
// to other files.
template VoxelMatrix<double> Stack::toVoxelMatrix<double>(ImageColorContent) const;
