// The spot extraction.
#include "app/fusion/vdxspotextractionprocess.h"

#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "app/core/vdxeventbatchguard.h"
#include "app/core/vdxguiguard.h"
#include "app/core/vdxmodelevent.h"
#include "app/core/vdxmodelitemevent.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstepguard.h"
#include "app/fusion/vdxsectionframe.h"
#include "app/fusion/vdxspotextractionconfigdialog.h"
#include "app/fusion/vdxspotmodelsaction.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/widgets/vdxprogressdialog.h"
#include "foundation/progresschain.h"
#include "geometry/colormap.h"
#include "numeric/maths.h"
#include "processing/componentlabelling.h"
#include "processing/gaussianfilter.h"
#include "processing/isotropyfilter.h"
#include "processing/maxfilter.h"
#include "processing/medianfilter.h"
#include "processing/minfilter.h"
#include "processing/sumfilter.h"
#include "processing/thresholding.h"
#include "processing/voxelmatrixdilatation.h"
#include "processing/voxelmatrixerosion.h"
#include "stack/model.h"
#include "stack/modelitem.h"

// Shared by every process instance for the life of the program: it holds the last accepted
// settings, which the next dialog starts from, and every step reads its options from it.
VDXSpotExtractionConfig VDXSpotExtractionProcess::__config;

namespace {

const char* const kFindSpotsTitle = "Find spots";

// The number of spot k in its model's name: at least three digits.
std::string spotNumber(int k) {
  std::string digits = std::to_string(k);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits;
}

// Entry 2 + (k mod 14) of the flag colours: the colours after black and
// white, in turn.
Vector<int> spotColor(const Colormap& flags, int k) {
  // For example k = 0 gives entry 2 and k = 15 gives entry 3, so colours repeat every 14 models.
  const int cell = 2 + k % 14;
  return Vector<int>{flags.getRed()[cell], flags.getGreen()[cell], flags.getBlue()[cell]};
}

// A new item of the model on the section, in both lists, announced.
template <class Fill>
void addSpotItem(Model& model, StackSlice& section, VDXEventClient& announcer, Fill fill) {
  // The fill runs before attach, so vertices and properties are in place when the item is attached
  // and announced; release keeps the unique_ptr from deleting it on return.
  auto item = std::make_unique<ModelItem>();
  item->setModel(model);
  item->setSlice(section);
  fill(*item);
  item->attach();
  VDXModelItemCreateEvent created(*item.release());
  announcer.notifyEvent(created);
}

}  // namespace

// Every filter a run may use, made for the run and destroyed with it; the
// filters go first, then the chain that monitors them.
struct VDXSpotExtractionProcess::Filters {
  ProgressChain chain;
  SumFilter<double> sum;
  MedianFilter<double> median;
  // The sigma of 1.0 is only a starting value; applyGaussianFilter sets it from the smoothing
  // radius.
  GaussianFilter<double> gaussian{1.0};
  MinFilter<double> minimum;
  MaxFilter<double> maximum;
  VoxelMatrixErosion<double> erosion;
  VoxelMatrixDilatation<double> dilatation;
  IsotropyFilter<double> isotropy;
  ComponentLabelling<double> labelling;
};

// The preview model is owned by the process and never added to the stack; its items are drawn as
// yellow dots of size 1 on the canvas.
VDXSpotExtractionProcess::VDXSpotExtractionProcess(QWidget* parent)
    : parent_(parent),
      channel_(ContentGreenOnly),
      stack_(nullptr),
      previewModel_(std::make_unique<Model>()) {
  ModelProperties properties = previewModel_->getProperties();
  properties.setGeometry(MPrimitive::Polypoint);
  properties.setSurfaceOpacity(192.0f);
  previewModel_->setProperties(properties);
  ModelItemProperties itemProperties = previewModel_->getItemProperties();
  itemProperties.setPointSize(1.0f);
  itemProperties.setVertexSymbol(VertexSymbol::Dot);
  itemProperties.setVertexSymbolFilling(true);
  itemProperties.setColor(Vector<int>{255, 255, 0});
  previewModel_->setItemProperties(itemProperties);
}

// Clearing here detaches the preview item from the canvas before previewItem_ frees it, so the
// canvas is not left pointing at a deleted item.
VDXSpotExtractionProcess::~VDXSpotExtractionProcess() { clearPreview(); }

void VDXSpotExtractionProcess::setCanvas(VDXSliceEditWidgetCanvas& canvas) { canvas_ = &canvas; }

void VDXSpotExtractionProcess::run(VDXStack& stack) {
  VDXGuiGuard::run(parent_, [&] { runChecked(stack); });
}

void VDXSpotExtractionProcess::runChecked(VDXStack& stack) {
  // Precondition for the whole run: at least 2 sections on a regular stack; otherwise only a
  // warning is shown and no dialog opens.
  if (stack.getSize() < 2 || !stack.isRegular()) {
    VDXPrompter::current().message(
        QMessageBox::Warning, parent_, QString::fromLatin1(kFindSpotsTitle),
        QStringLiteral("Spot extraction needs a regular stack of at least 2 sections."));
    return;
  }
  VDXSpotExtractionConfigDialog dialog(parent_);
  dialog.setConfig(__config);
  channel_ = stack.colorContent();
  dialog.setChannel(channel_);
  // On Cancel the stored settings and the volume are left as they were.
  if (VDXPrompter::current().exec(dialog) != QDialog::Accepted) return;
  __config = dialog.getConfig();
  channel_ = dialog.getChannel();
  // volume_ is the chosen channel as double voxels; every later step rewrites it in place, ending
  // with the labels the model builders read.
  volume_ = stack.toVoxelMatrix<double>(channel_);
  stack_ = &stack;
  // stack_ is valid only during apply; the guard nulls it on every way out, so previewPlane
  // returns -1 once the run is over.
  const auto forgetStack = qScopeGuard([this] { stack_ = nullptr; });
  apply(stack);
}

void VDXSpotExtractionProcess::apply(VDXStack& stack) {
  const VDXSpotExtractionConfig& config = __config;
  VDXProgressDialog progress(parent_);
  Filters filters;
  // The chain reports the filters' progress to the dialog; the process's own notices, such as the
  // step names, reach it through its own monitor.
  filters.chain.addMonitor(progress);
  addMonitor(progress);
  // The labelling is not part of the chain's bar, but it is the one step
  // besides isotropy that stops when cancelled, and its notices let a
  // click on Cancel through while it runs.
  filters.labelling.addMonitor(progress);
  // On every exit, finished or cancelled, the dialog stops listening and any preview is removed,
  // before progress and filters, declared earlier, are destroyed.
  const auto release = qScopeGuard([&] {
    removeMonitor(progress);
    clearPreview();
  });

  // The chain holds just the filters that will run, in the order they run below: smoothing,
  // erosion, dilatation, isotropy.
  if (config.isSmoothingFilterEnabled()) {
    switch (config.getSmoothingFilterType()) {
      case VDXSpotExtractionSmoothing::Average:
        filters.chain.addSubject(filters.sum);
        break;
      case VDXSpotExtractionSmoothing::Median:
        filters.chain.addSubject(filters.median);
        break;
      case VDXSpotExtractionSmoothing::Gaussian:
        filters.chain.addSubject(filters.gaussian);
        break;
    }
  }
  // Flat uses box minimum and maximum filters; spherical uses grey erosion and dilatation with a
  // structuring element.
  const bool flat = config.getTophatFilterType() == VDXSpotExtractionTopHat::Flat;
  if (config.isTophatFilterEnabled() && flat) {
    filters.chain.addSubject(filters.minimum);
    filters.chain.addSubject(filters.maximum);
  } else if (config.isTophatFilterEnabled()) {
    filters.chain.addSubject(filters.erosion);
    filters.chain.addSubject(filters.dilatation);
  }
  if (config.isIsotropyFilterEnabled()) filters.chain.addSubject(filters.isotropy);
  // Reaching the end of the bar must neither hide the dialog while the run
  // goes on nor forget a Cancel pressed during the last filter.
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  progress.setWindowTitle(QString::fromLatin1(kFindSpotsTitle));
  progress.show();

  // Only the isotropy filter and the labelling stop part way when
  // cancelled; the other steps run to their end and the run stops after
  // them.
  const auto canceled = [&progress] { return progress.wasCanceled(); };
  if (config.isSmoothingFilterEnabled()) {
    switch (config.getSmoothingFilterType()) {
      case VDXSpotExtractionSmoothing::Average:
        applyAverageFilter(filters.sum);
        break;
      case VDXSpotExtractionSmoothing::Median:
        applyMedianFilter(filters.median);
        break;
      case VDXSpotExtractionSmoothing::Gaussian:
        applyGaussianFilter(filters.gaussian);
        break;
    }
  }
  // Cancel during smoothing is only seen here, after the filter has finished.
  if (canceled()) return;
  if (config.isTophatFilterEnabled()) {
    // The top-hat subtracts the opening (erosion then dilatation) from the original: a voxel of 50
    // whose opening is 20 becomes 30, so flat background falls towards 0.
    VoxelMatrix<double> original = volume_;
    // A cancel during the erosion spares the user the dilatation, which
    // takes as long.
    if (flat) {
      erode(filters.minimum);
      if (canceled()) return;
      dilate(filters.maximum);
    } else {
      // Rebuilt on each run since the radius may have changed; the erosion and dilatation read it
      // through structuringElement_.
      structuringElement_ = initializeStrel();
      erode(filters.erosion);
      if (canceled()) return;
      dilate(filters.dilatation);
    }
    if (canceled()) return;
    // The difference is formed in the copy and swapped in, so volume_ takes it without another
    // full copy.
    original -= volume_;
    volume_.swap(original);
  }
  if (config.isIsotropyFilterEnabled()) {
    indexIsotropy(filters.isotropy);
    if (canceled()) return;
  }
  // False when no value reaches 0.5 or the threshold prompt is cancelled; no model is made then.
  if (!threshold()) return;
  labelComponents(filters.labelling);
  if (canceled()) return;
  // The label count from the labelling sets how many spots, and possibly models, are made.
  createModels(filters.labelling.getNumLabels(), stack);
}

void VDXSpotExtractionProcess::applyAverageFilter(SumFilter<double>& filter) {
  notifyProgressed("Running: average filter...");
  const int r = __config.getSmoothingFilterRadius();
  filter.setHalfSize(r);
  filter.apply(volume_);
  // Dividing by the box's voxel count turns the sum into a mean: r = 2 gives a side of 5 and a
  // division by 125.
  const double side = 2.0 * r + 1.0;
  volume_ /= side * side * side;
}

void VDXSpotExtractionProcess::applyMedianFilter(MedianFilter<double>& filter) {
  notifyProgressed("Running: median filter...");
  filter.setHalfSize(__config.getSmoothingFilterRadius());
  filter.setNumIterations(1);
  filter.apply(volume_);
}

void VDXSpotExtractionProcess::applyGaussianFilter(GaussianFilter<double>& filter) {
  notifyProgressed("Running: Gaussian filter...");
  // Its kernel's half width, ceil(2 sigma), is then the radius.
  filter.setSigma(__config.getSmoothingFilterRadius() * 0.5);
  filter.apply(volume_);
}

void VDXSpotExtractionProcess::erode(MinFilter<double>& filter) {
  notifyProgressed("Running: erosion...");
  filter.setHalfSize(__config.getTophatFilterRadius());
  filter.apply(volume_);
}

void VDXSpotExtractionProcess::erode(VoxelMatrixErosion<double>& filter) {
  notifyProgressed("Running: erosion...");
  filter.setStructElt(structuringElement_);
  filter.apply(volume_);
}

void VDXSpotExtractionProcess::dilate(MaxFilter<double>& filter) {
  notifyProgressed("Running: dilatation...");
  filter.setHalfSize(__config.getTophatFilterRadius());
  filter.apply(volume_);
}

void VDXSpotExtractionProcess::dilate(VoxelMatrixDilatation<double>& filter) {
  notifyProgressed("Running: dilatation...");
  filter.setStructElt(structuringElement_);
  filter.apply(volume_);
}

void VDXSpotExtractionProcess::indexIsotropy(IsotropyFilter<double>& filter) {
  notifyProgressed("Running: isotropy filter...");
  // The isotropy filter runs on a copy, and its result then multiplies the volume voxel by voxel,
  // weighting each value.
  VoxelMatrix<double> index = volume_;
  filter.setHalfSize(static_cast<unsigned int>(__config.getIsotropyFilterRadius()));
  filter.apply(index);
  volume_ *= index;
}

void VDXSpotExtractionProcess::labelComponents(ComponentLabelling<double>& filter) {
  notifyProgressed("Labelling connected components...");
  // Rewrites volume_ in place; the model builders afterwards read each voxel as a label number,
  // skipping 0 and below.
  filter.apply(volume_);
}

// A ball of radius r in a cube of side 2r+1, 0 outside; dividing by (r+1)^2 keeps the rim above 0.
// For r = 1 the centre is 200, face neighbours about 173.2, edges and corners 0.
VoxelMatrix<double> VDXSpotExtractionProcess::initializeStrel() const {
  const int r = __config.getTophatFilterRadius();
  const int side = 2 * r + 1;
  const double outer = static_cast<double>(r + 1) * (r + 1);
  VoxelMatrix<double> element(side, side, side);
  for (int c = -r; c <= r; ++c)
    for (int a = -r; a <= r; ++a)
      for (int b = -r; b <= r; ++b) {
        const int d2 = a * a + b * b + c * c;
        element(a + r, b + r, c + r) = d2 <= r * r ? 200.0 * std::sqrt(1.0 - d2 / outer) : 0.0;
      }
  return element;
}

// Proposes a threshold from the histogram, asks the user for one while previewing it on the
// canvas, then binarises the volume to 255 and 0.
bool VDXSpotExtractionProcess::threshold() {
  const auto release = qScopeGuard([this] { clearPreview(); });
  const Vector<double> range = volume_.range();
  const int minimum = Maths::fround(range[0]);
  const int maximum = Maths::fround(range[1]);
  // Below 1 the only threshold left would be 0, which makes the whole
  // volume one spot; and a maximum below -1 would wrap the bin count.
  if (maximum < 1) {
    VDXPrompter::current().message(
        QMessageBox::Warning, parent_, QString::fromLatin1(kFindSpotsTitle),
        QStringLiteral("No spot candidate: every filtered value is below 0.5."));
    return false;
  }
  const Vector<unsigned int> counts =
      volume_.histogram(0.0, 1.0, static_cast<unsigned int>(maximum) + 1u);
  // The first bin at which the histogram rises again after its fall from
  // the background.
  int start = 0;
  // For counts 900, 300, 120, 150 the first rise is at bin 3, which becomes the proposed
  // threshold; with no rise it stays 0.
  for (int i = 1; i < counts.getSize(); ++i)
    if (counts[i - 1] < counts[i]) {
      start = i;
      break;
    }

  QInputDialog dialog(parent_);
  dialog.setWindowTitle(QStringLiteral("Spot extraction"));
  dialog.setInputMode(QInputDialog::IntInput);
  dialog.setIntRange(minimum, maximum);
  dialog.setIntValue(start);
  dialog.setLabelText(
      QStringLiteral("Minimum: %1\nMaximum: %2\n\nThreshold:").arg(minimum).arg(maximum));
  // Each change of the value redraws the preview; the direct call shows the proposed threshold
  // before the dialog opens.
  connect(&dialog, &QInputDialog::intValueChanged, this,
          &VDXSpotExtractionProcess::thresholdChanged);
  thresholdChanged(dialog.intValue());
  if (VDXPrompter::current().exec(dialog) != QDialog::Accepted) return false;

  notifyProgressed("Thresholding...");
  // Voxels on the foreground side of the chosen threshold become 255 and all others 0, ready for
  // the labelling.
  Thresholding<double> binarisation;
  binarisation.setThreshold(dialog.intValue());
  binarisation.setForeground(255.0);
  binarisation.setBackground(0.0);
  binarisation.setForegroundIsAbove(true);
  binarisation.apply(volume_);
  return true;
}

void VDXSpotExtractionProcess::thresholdChanged(int t) {
  VDXGuiGuard::runDeferred([&] { showPreview(t); });
}

void VDXSpotExtractionProcess::showPreview(int t) {
  if (canvas_.isNull()) return;
  // The canvas lets go of the old item before it is freed, so it never holds a deleted pointer.
  canvas_->setExtraItem(nullptr);
  previewItem_.reset();
  const int k = previewPlane();
  if (k >= 0) {
    // A copy of the shown plane; the volume itself stays unthresholded until the user accepts.
    PixelMatrix<double> plane = volume_[k];
    Thresholding<double> binarisation;
    binarisation.setThreshold(t);
    binarisation.setForeground(1.0);
    binarisation.setBackground(0.0);
    binarisation.setForegroundIsAbove(true);
    binarisation.apply(plane);
    const int rows = plane.getSize1();
    const int columns = plane.getSize2();
    int count = 0;
    for (int i = 0; i < rows; ++i)
      count += static_cast<int>(std::count(plane[i].data(), plane[i].data() + columns, 1.0));
    if (count > 0) {
      const VDXSectionFrame frame(*stack_->getSlice(k), rows, columns);
      // Sized by the count above so each foreground pixel fills exactly one point, in row order.
      Vertices<int> points(2, count, 0, 0);
      int next = 0;
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
          if (plane(i, j) == 1.0) {
            Vector<int>& point = points[next++];
            point[0] = frame.column(j);
            point[1] = frame.row(i);
          }
      previewItem_ = std::make_unique<ModelItem>();
      previewItem_->setModel(*previewModel_);
      previewItem_->setVertices(points);
      canvas_->setExtraItem(previewItem_.get());
    }
  }
  // Repainted even with no points, so an earlier preview disappears when nothing passes t.
  canvas_->repaint();
}

void VDXSpotExtractionProcess::clearPreview() {
  // Detaches only while the canvas still shows this process's item, leaving any other extra item
  // in place.
  if (!canvas_.isNull() && previewItem_ != nullptr &&
      canvas_->getExtraItem() == previewItem_.get()) {
    canvas_->setExtraItem(nullptr);
    canvas_->update();
  }
  previewItem_.reset();
}

// -1 when there is no canvas or shown section, no run in progress, a section of another stack, or
// an index past the volume's planes.
int VDXSpotExtractionProcess::previewPlane() const {
  if (canvas_.isNull() || !canvas_->hasSlice() || stack_ == nullptr) return -1;
  const StackSlice& shown = canvas_->getSlice();
  if (shown.getStack() != static_cast<const Stack*>(stack_)) return -1;
  const int k = stack_->findSlice(shown);
  return k >= 0 && k < volume_.getSize3() ? k : -1;
}

// With separate models, n spots give n models named basename000 onwards, one per label; otherwise
// all spots go to one model.
void VDXSpotExtractionProcess::createModels(int n, VDXStack& stack) {
  notifyStarted("Adding " + std::to_string(n) + " spots");
  const bool separate = __config.isSeparateModelsEnabled();
  const int modelCount = separate ? n : 1;
  // Only separate mode with n = 0 skips model creation; the finish notice is sent either way.
  if (modelCount > 0) {
    ModelProperties properties;
    properties.setDefaults();
    properties.setGeometry(MPrimitive::Polypoint);
    ModelItemProperties itemProperties;
    itemProperties.setDefaults();
    itemProperties.setVertexSymbol(__config.isEquivalentSpheresEnabled() ? VertexSymbol::Sphere
                                                                         : VertexSymbol::Cube);
    itemProperties.setPointSize(1.0f);

    VDXActionHistory& history = *stack.history();
    // All models and items form one undo step, closed explicitly once everything is added.
    VDXStepGuard step(history);
    // One refresh of the views for all the models, however many there are.
    std::optional<VDXEventBatchGuard> batch;
    if (!VDXEventClient::eventBatchEnabled()) batch.emplace();
    auto recorded = std::make_unique<VDXSpotModelsAction>(stack);
    VDXSpotModelsAction& action = *recorded;
    // Pushed before any model exists; each model is then recorded in it as it is added.
    history.push(std::move(recorded), false);

    const Colormap flags = Colormap::flag();
    const std::string& basename = __config.getBasename();
    std::vector<Model*> models;
    for (int k = 0; k < modelCount; ++k) {
      auto model = std::make_unique<Model>();
      model->setName(separate ? basename + spotNumber(k) : basename);
      model->setProperties(properties);
      ModelItemProperties own = itemProperties;
      // Only separate models get a flag colour; a single model keeps the default item colour.
      if (separate) own.setColor(spotColor(flags, k));
      model->setItemProperties(own);
      Model& added = stack.addModel(std::move(model));
      action.addModel(added);
      models.push_back(&added);
      VDXModelCreateEvent created(added);
      notifyEvent(created);
    }
    if (__config.isEquivalentSpheresEnabled())
      createSphereItems(n, stack, models);
    else
      createVoxelItems(n, stack, models);
    if (batch) batch->close();
    step.close();
  }
  notifyFinished("");
}

// For each plane, counts each label's pixels, fills a buffer of exactly that size with their
// section coordinates, and adds one item per label present on that plane.
void VDXSpotExtractionProcess::createVoxelItems(int n, VDXStack& stack,
                                                const std::vector<Model*>& models) {
  const int rows = volume_.getSize1();
  const int columns = volume_.getSize2();
  const int planes = volume_.getSize3();
  // The points of each label on the plane at hand, and how many are in.
  std::vector<std::unique_ptr<Vertices<int>>> points(static_cast<std::size_t>(n) + 1);
  std::vector<int> filled(static_cast<std::size_t>(n) + 1);
  std::vector<int> present;
  for (int p = 0; p < planes; ++p) {
    const PixelMatrix<double>& plane = volume_[p];
    StackSlice& section = *stack.getSlice(p);
    const VDXSectionFrame frame(section, rows, columns);
    const Vector<unsigned int> counts =
        plane.histogram(0.0, 1.0, static_cast<unsigned int>(n) + 1u);
    for (int l = 1; l <= n; ++l)
      if (counts[l] > 0) {
        points[l] = std::make_unique<Vertices<int>>(2, static_cast<int>(counts[l]), 0, 0);
        filled[l] = 0;
        present.push_back(l);
      }
    for (int i = 0; i < rows; ++i) {
      const double* row = plane[i].data();
      for (int j = 0; j < columns; ++j) {
        const int label = static_cast<int>(row[j]);
        if (label <= 0 || label > n) continue;
        Vector<int>& point = (*points[label])[filled[label]++];
        point[0] = frame.column(j);
        point[1] = frame.row(i);
      }
    }
    for (const int l : present) {
      // Label l goes to model l-1 in separate mode, otherwise to the single model.
      Model& model = *models[models.size() == 1 ? 0 : static_cast<std::size_t>(l) - 1];
      addSpotItem(model, section, *this, [&](ModelItem& item) { item.setVertices(*points[l]); });
      points[l].reset();
    }
    present.clear();
    notifyProgressed(static_cast<unsigned int>(p + 1), static_cast<unsigned int>(planes));
  }
}

// Each label's voxel centroid and count give one item per spot: a single vertex on the section
// nearest the centroid's plane, sized as the sphere of equal volume.
void VDXSpotExtractionProcess::createSphereItems(int n, VDXStack& stack,
                                                 const std::vector<Model*>& models) {
  const int rows = volume_.getSize1();
  const int columns = volume_.getSize2();
  const int planes = volume_.getSize3();
  const std::size_t labels = static_cast<std::size_t>(n);
  std::vector<float> rowSums(labels), columnSums(labels), planeSums(labels), counts(labels);
  for (int k = 0; k < planes; ++k)
    for (int i = 0; i < rows; ++i) {
      const double* row = volume_[k][i].data();
      for (int j = 0; j < columns; ++j) {
        if (!(row[j] > 0.0)) continue;
        const int l = static_cast<int>(row[j]) - 1;
        if (l >= n) continue;
        rowSums[l] += static_cast<float>(i);
        columnSums[l] += static_cast<float>(j);
        planeSums[l] += static_cast<float>(k);
        counts[l] += 1.0f;
      }
    }

  // A display voxel's size: pixels are widened by the image's size over
  // the display size, so a spot's volume is that of the sections' pixels.
  const PixelCalibration& calibration = stack.getDefaultPixelCalibration();
  const VDXSectionFrame firstFrame(*stack.getSlice(0), rows, columns);
  const float pixelWidth = calibration.getPixelWidth();
  const float voxelWidth = pixelWidth * static_cast<float>(firstFrame.columnScale());
  const float voxelHeight =
      calibration.getPixelHeight() * static_cast<float>(firstFrame.rowScale());
  // The depth of a voxel is the stack's default relative position.
  const float voxelVolume = voxelWidth * voxelHeight * stack.getDefaultRelativePosition();
  for (std::size_t l = 0; l < labels; ++l) {
    const float count = counts[l];
    const int p = std::clamp(Maths::fround(planeSums[l] / count), 0, planes - 1);
    StackSlice& section = *stack.getSlice(p);
    const VDXSectionFrame frame(section, rows, columns);
    const Vector<int> centre{frame.column(columnSums[l] / count), frame.row(rowSums[l] / count)};
    const float volume = count * voxelVolume;
    // Sphere radius from volume, r = (3V / 4 pi)^(1/3): a volume of 33.51 gives 3 * 33.51 / 12.566
    // = 8 and r = 2.
    const float radius = powf(3.0f * volume / 12.566370614359172f, 0.33333334f);
    ModelItemProperties own;
    // Point size is the radius in pixel widths, at least 1: r = 2 with pixel width 0.5 gives 4.
    own.setPointSize(static_cast<float>(std::max(1, Maths::fround(radius / pixelWidth))));
    // Index l holds label l+1, so it maps to model l in separate mode, as in createVoxelItems.
    Model& model = *models[models.size() == 1 ? 0 : l];
    addSpotItem(model, section, *this, [&](ModelItem& item) {
      item.appendVertex(centre);
      item.setProperties(own);
    });
  }
}
