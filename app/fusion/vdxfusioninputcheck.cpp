// What keeps a normalisation from running, and how the user is told.
#include "app/fusion/vdxfusioninputcheck.h"

#include <algorithm>
#include <cmath>

#include "app/core/vdxshowntext.h"
#include "geometry/curvestack.h"
#include "geometry/vertexstack.h"

namespace {

using InputSnapshots = std::vector<VDXFusionStackSnapshot>;
using InputStructures = std::vector<VDXFusionSurfaceStructure<float>>;

// The farthest coordinate of the levels from the origin along any axis;
// NaN when one is not a number, infinity when one is infinite.
float farthestInputCoordinate(const VertexStack<float>& levels) {
  // farthest starts at 0, so a model without any vertex yields 0 and passes the range test. For
  // example, vertices (3, -5, 2) and (1, 0, -7) give 7.
  float farthest = 0.0f;
  for (int level = 0; level < levels.getHeight(); ++level) {
    const Vertices<float>& vertices = levels[level];
    for (int v = 0; v < vertices.getNumVertices(); ++v) {
      const Vector<float>& vertex = vertices[v];
      for (int i = 0; i < vertex.getSize(); ++i) {
        const float c = std::abs(vertex[i]);
        // NaN must be returned here. std::max(farthest, NaN) tests farthest < NaN, which is false,
        // so it keeps farthest and the NaN is lost. An infinity instead wins every std::max and
        // comes out at the end.
        if (std::isnan(c)) return c;
        farthest = std::max(farthest, c);
      }
    }
  }
  return farthest;
}

// Two or more stacks pass. Otherwise the names of the zero or one chosen stacks go to
// tooFewStacks, which words those two cases differently.
QString stackCountFault(const InputSnapshots& stacks) {
  if (stacks.size() >= 2) return QString();
  std::vector<std::string> chosen;
  for (const VDXFusionStackSnapshot& stack : stacks) chosen.push_back(stack.getName());
  return VDXFusionInputCheck::tooFewStacks(chosen) +
         "\nChoose more stacks, or turn \"Step 2. Registration\" off.";
}

// For the first stack without contours of a reference structure.
QString referenceContourFault(const InputSnapshots& stacks, const InputStructures& structures) {
  // Stacks are the outer loop, so the fault names the first stack, in snapshot order, that lacks
  // any reference structure, and within it the first such structure in configuration order.
  for (const VDXFusionStackSnapshot& stack : stacks)
    for (const VDXFusionSurfaceStructure<float>& structure : structures) {
      if (!structure.isReference()) continue;
      const VDXFusionStackSnapshot::ModelRecord* const model = stack.findModel(structure.getName());
      // A missing model, a null reconstruction (a contour model with no level left) and a point
      // model all fail this cast and are reported alike, since a null pointer casts to null.
      if (model != nullptr &&
          dynamic_cast<const CurveStack<float>*>(model->reconstruction.get()) != nullptr)
        continue;
      const QString name = VDXFusionInputCheck::quoted(structure.getName());
      return VDXFusionInputCheck::noContour(stack.getName(), "the reference structure " + name) +
             "\nDraw its contours in that stack, leave the stack out, or uncheck " + name +
             " among the reference structures.";
    }
  return QString();
}

// For the first model that the run takes whose coordinates are not finite
// or lie too far for it.
QString coordinateFault(const InputSnapshots& stacks, const InputStructures& structures) {
  for (const VDXFusionStackSnapshot& stack : stacks)
    for (const VDXFusionStackSnapshot::ModelRecord& model : stack.getModels()) {
      // The run takes the first model of a name only.
      if (model.reconstruction == nullptr || stack.findModel(model.name) != &model) continue;
      const float farthest = farthestInputCoordinate(*model.reconstruction);
      // NaN and infinity fail std::isfinite. A finite farthest passes up to and including
      // kFarthestCoordinate, so exactly 1e8 runs and 1.5e8 stops.
      if (std::isfinite(farthest) && farthest <= VDXFusionInputCheck::kFarthestCoordinate) continue;
      // The wording depends only on whether some configured structure bears the model's name,
      // reference or not. Any other model is called a Model.
      const bool structure = std::any_of(structures.begin(), structures.end(),
                                         [&model](const VDXFusionSurfaceStructure<float>& s) {
                                           return s.getName() == model.name;
                                         });
      const QString fault =
          std::isfinite(farthest)
              ? " lies more than " +
                    QString::number(VDXFusionInputCheck::kFarthestCoordinate, 'g', 6) +
                    " units from the origin, too far for the normalization to compute with."
              : QStringLiteral(" has coordinates that are not finite numbers.");
      const QString stackName = VDXFusionInputCheck::quoted(stack.getName());
      return (structure ? "Structure " : "Model ") + VDXFusionInputCheck::quoted(model.name) +
             " of stack " + stackName + fault +
             "\nCheck the pixel size and the section positions of " + stackName +
             " (\"Stack properties...\", \"Slice properties...\").";
    }
  return QString();
}

}  // namespace

QString VDXFusionInputCheck::fault(const VDXFusionConfig<float>& config,
                                   const std::vector<VDXFusionStackSnapshot>& stacks) {
  const VDXFusionStrategy& strategy = config.getStrategy();
  if (!strategy.isAlignment() && !strategy.isRegistration() && !strategy.isWarping())
    return QString();
  // Each later check runs only while reason is still empty, so the first fault in the order stack
  // count, reference contours, coordinates is the one returned. The count check runs only when
  // registration is on.
  QString reason = strategy.isRegistration() ? stackCountFault(stacks) : QString();
  if (reason.isEmpty()) reason = referenceContourFault(stacks, config.getStructures());
  if (reason.isEmpty()) reason = coordinateFault(stacks, config.getStructures());
  return reason;
}

QString VDXFusionInputCheck::tooFewStacks(const std::vector<std::string>& chosen) {
  return "The registration needs two stacks or more, and " +
         (chosen.empty() ? QStringLiteral("none was chosen")
                         : "only " + quoted(chosen.front()) + " was chosen") +
         ".";
}

QString VDXFusionInputCheck::noContour(const std::string& stack, const QString& what) {
  return "Stack " + quoted(stack) + " has no contour of " + what + ".";
}

QString VDXFusionInputCheck::quoted(const std::string& name) {
  return "\"" + VDXShownText::name(name) + "\"";
}
