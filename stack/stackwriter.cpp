// Writing stack description files.
#include "stack/stackwriter.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/atomicfilewriter.h"
#include "foundation/fileinfo.h"
#include "foundation/filereaderror.h"
#include "foundation/filewriteerror.h"
#include "image/imagesourcefile.h"
#include "image/imagesourcefilemosaic.h"
#include "image/imagesourcevoxelmatrixplane.h"
#include "stack/calibrationcurve.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/pose.h"
#include "stack/stack.h"
#include "stack/standardimage.h"
#include "stack/standardsample.h"
#include "stack/statementsyntax.h"
#include "stack/statementtokens.h"

namespace {

using Keyword = StackIO::Keyword;

const char* const kWhere = "bool StackWriter::write(const Stack&, const string&)";

// Ends every statement.
const char kEOL[] = ";\n";

// One statement: the keyword and its arguments, each after one blank, then
// the terminator. A statement with a text is read back with the reader's
// own rules before it is written, so that no text is stored that would
// read back otherwise.
class Statement {
 public:
  explicit Statement(Keyword keyword) : text_(StackIO::getString(keyword)) {
    expected_.push_back(text_);
  }

  // A name, file name, directory or annotation, quoted and escaped;
  // `object` names it in the refusal.
  Statement& text(const std::string& value, const char* object) {
    text_ += " \"";
    text_ += StackIO::exportString(value);
    text_ += '"';
    expected_.push_back(value);
    if (object_ == nullptr) {
      object_ = object;
      value_ = &value;
    }
    return *this;
  }
  Statement& word(const std::string& value) { return bare(value); }
  Statement& integer(long long value) {
    std::string number;
    detail::appendInteger(number, value);
    return bare(number);
  }
  template <class Real>
  Statement& real(Real value) {
    std::string number;
    detail::appendReal(number, value);
    return bare(number);
  }
  Statement& boolean(bool value) { return bare(value ? "true" : "false"); }

  void writeTo(std::ostream& out) {
    if (object_ != nullptr) check();
    text_ += kEOL;
    out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  }

 private:
  Statement& bare(const std::string& value) {
    text_ += ' ';
    text_ += value;
    expected_.push_back(value);
    return *this;
  }

  void check() const {
    std::string statement = text_ + kEOL;
    detail::normaliseStatement(statement);
    StatementTokens tokens;
    tokens.split(statement);
    bool same = tokens.size() == expected_.size();
    for (std::size_t k = 0; same && k < tokens.size(); ++k)
      same = StackIO::importString(tokens[k]) == expected_[k];
    if (!same)
      throwError<FileWriteError>(kWhere, std::string("The ") + object_ + " \"" + *value_ +
                                             "\" cannot be written in a stack file");
  }

  std::string text_;
  std::vector<std::string> expected_;
  // The first text of the statement, named when the statement is refused.
  const char* object_ = nullptr;
  const std::string* value_ = nullptr;
};

// A directory written as stored: repeated "/" collapsed, since each read
// joins a "/" of its own.
std::string collapsedSlashes(const std::string& path) {
  std::string collapsed;
  for (const char c : path)
    if (c != '/' || collapsed.empty() || collapsed.back() != '/') collapsed += c;
  return collapsed;
}

// The images directory to write for image directory `dir`.
std::string imagesPathFor(const Stack& stack, const std::string& baseDir, const std::string& dir) {
  if (stack.getAbsoluteImagesPathPolicy()) return collapsedSlashes(dir);
  try {
    return FileInfo::relativePath(baseDir.empty() ? "./" : baseDir, dir);
  } catch (const FileReadError&) {
    // The images have moved or gone: their directory as it stands still
    // tells the user where they were, and saving must not fail for it.
    return collapsedSlashes(dir);
  }
}

// Refuses, before anything is written, a stack whose file could not be
// read back as it: a section without image source or with one no statement
// can name, an item without section.
void requireWritable(const Stack& stack, const std::string& filename) {
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const StackSlice& slice = *stack.getSlice(i);
    const int type = slice.hasImageSource() ? slice.getImageSource().getType() : -1;
    if (type < 0 || type > 2)
      throwFileError<FileWriteError>(
          kWhere, "The section \"" + slice.getName() + "\" has no image file to write", filename);
  }
  for (int m = 0; m < stack.getNumModels(); ++m) {
    const Model& model = *stack.getModel(m);
    for (int k = 0; k < model.getNumItems(); ++k)
      if (model.getItem(k)->getSlice() == nullptr)
        throwFileError<FileWriteError>(
            kWhere, "An item of the model \"" + model.getName() + "\" lies on no section",
            filename);
  }
}

// The item's vertices, seven "x,y" to a line after the keyword's own line.
void writeVertices(const Vertices<int>& vertices, std::string& buffer, std::ostream& out) {
  buffer = StackIO::getString(Keyword::ModelItemData);
  buffer += '\n';
  const int n = vertices.getNumVertices();
  for (int j = 0; j < n; ++j) {
    // Read without making vertex vectors: saving adds no memory to a stack.
    const int* v = vertices.coordinates(j);
    buffer += ' ';
    detail::appendInteger(buffer, v[0]);
    buffer += ',';
    detail::appendInteger(buffer, v[1]);
    if ((j + 1) % 7 == 0 && j != n - 1) buffer += '\n';
  }
  buffer += kEOL;
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

// "COLOR" with components 0, 1 and 2 (a missing one as 0).
void writeColor(const Vector<int>& color, std::ostream& out) {
  Statement statement(Keyword::Color);
  for (int k = 0; k < 3; ++k)
    statement.integer(k < static_cast<int>(color.getSize()) ? color[k] : 0);
  statement.writeTo(out);
}

}  // namespace

StackWriter::StackWriter() = default;

StackWriter::~StackWriter() = default;

bool StackWriter::write(const Stack& stack, const std::string& filename) {
  clearLog();
  // Saving through a link rewrites the file it names; the link stays.
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(filename, error);
  const std::string target = error ? filename : resolved.string();
  requireWritable(stack, target);
  AtomicFileWriter writer(target, kWhere, "Cannot write file", "Cannot open file for writing");
  std::ostream& out = writer.stream();
  try {
    std::string version;
    detail::appendFixed2(version, getFileFormatVersion());
    Statement(Keyword::FileFormatVersion).word(version).writeTo(out);
    Statement(Keyword::Stack).text(stack.getName(), "stack name").writeTo(out);
    Statement(Keyword::LengthUnitScale).integer(stack.getLengthUnit().getScale()).writeTo(out);
    const PixelCalibration& calibration = stack.getDefaultPixelCalibration();
    Statement(Keyword::PixAspect).real(calibration.getAspectRatio()).writeTo(out);
    Statement(Keyword::PixWidth).real(calibration.getPixelWidth()).writeTo(out);
    Statement(Keyword::RelPosition).real(stack.getDefaultRelativePosition()).writeTo(out);
    Statement(Keyword::LastSegmentedSlice)
        .text(stack.getLastSegmentedSlice(), "last segmented section")
        .writeTo(out);
    Statement(Keyword::LastRegisteredSlice)
        .text(stack.getLastRegisteredSlice(), "last registered section")
        .writeTo(out);
    Statement(Keyword::Annotation).text(stack.getAnnotation(), "stack annotation").writeTo(out);
    Statement(Keyword::AbsoluteImagesPathPolicy)
        .boolean(stack.getAbsoluteImagesPathPolicy())
        .writeTo(out);
    // The reader resolves image directories against the folder of the name
    // it is given, the link's for a link.
    writeSlices(stack, FileInfo::dirName(filename), out);
    writeModels(stack, out);
    writePoses(stack, out);
    writeStandardImages(stack, out);
  } catch (FileError& e) {
    if (e.getFile().empty()) e.setFile(target);
    throw;
  }
  writer.commit();
  return true;
}

void StackWriter::writeSlices(const Stack& stack, const std::string& baseDir, std::ostream& out) {
  std::string currentPath;
  const auto imagesPathRule = [&](const std::string& dir) {
    const std::string path = imagesPathFor(stack, baseDir, dir);
    if (path == currentPath) return;
    currentPath = path;
    Statement(Keyword::ImagesPath).text(path, "images directory").writeTo(out);
    out << '\n';
  };
  const PixelCalibration& defaults = stack.getDefaultPixelCalibration();
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const StackSlice& slice = *stack.getSlice(i);
    const ImageSource& source = slice.getImageSource();
    out << '\n';
    switch (source.getType()) {
      case 0: {
        const auto& file = dynamic_cast<const ImageSourceFile&>(source);
        imagesPathRule(FileInfo::dirName(file.getFilename()));
        Statement(Keyword::Slice)
            .text(slice.getName(), "section name")
            .text(FileInfo::fileName(file.getFilename()), "image file")
            .writeTo(out);
        break;
      }
      case 1: {
        // Each tile's directory is written before the tile when it differs
        // from the one in force, so that tiles of several folders are
        // found again.
        const auto& mosaic = dynamic_cast<const ImageSourceFileMosaic&>(source);
        const auto tile = [&](int t) {
          return mosaic.getFilename(t / mosaic.getCols(), t % mosaic.getCols());
        };
        std::vector<int> filled;
        for (int t = 0; t < mosaic.getRows() * mosaic.getCols(); ++t)
          if (!tile(t).empty()) filled.push_back(t);
        if (!filled.empty()) imagesPathRule(FileInfo::dirName(tile(filled.front())));
        Statement(Keyword::Slice)
            .text(slice.getName(), "section name")
            .integer(mosaic.getRows())
            .integer(mosaic.getCols())
            .writeTo(out);
        for (const int t : filled) {
          imagesPathRule(FileInfo::dirName(tile(t)));
          Statement(Keyword::Image)
              .integer(t / mosaic.getCols() + 1)
              .integer(t % mosaic.getCols() + 1)
              .text(FileInfo::fileName(tile(t)), "image file")
              .writeTo(out);
        }
        break;
      }
      default: {
        const auto& plane = dynamic_cast<const ImageSourceVoxelMatrixPlane&>(source);
        imagesPathRule(FileInfo::dirName(plane.getVoxelMatrixFilename()));
        Statement(Keyword::StackSlice)
            .text(slice.getName(), "section name")
            .text(FileInfo::fileName(plane.getVoxelMatrixFilename()), "volume file")
            .integer(plane.getPlane())
            .writeTo(out);
        break;
      }
    }
    Statement(Keyword::SliceSize1).integer(source.getSize1()).writeTo(out);
    Statement(Keyword::SliceSize2).integer(source.getSize2()).writeTo(out);
    if (!slice.useRelativePosition())
      Statement(Keyword::Position).real(slice.getAbsolutePosition()).writeTo(out);
    else if (!(slice.getRelativePosition() == stack.getDefaultRelativePosition()))
      Statement(Keyword::RelPosition).real(slice.getRelativePosition()).writeTo(out);
    const PixelCalibration& calibration = slice.getPixelCalibration();
    if (!(calibration.getAspectRatio() == defaults.getAspectRatio()))
      Statement(Keyword::PixAspect).real(calibration.getAspectRatio()).writeTo(out);
    if (!(calibration.getPixelWidth() == defaults.getPixelWidth()))
      Statement(Keyword::PixWidth).real(calibration.getPixelWidth()).writeTo(out);
    const Registration& registration = slice.getRegistration();
    if (!(registration.getRotationAngle() == 0.0f))
      Statement(Keyword::Rotate).real(registration.getRotationAngle()).writeTo(out);
    if (registration.getHorShift() != 0 || registration.getVerShift() != 0)
      Statement(Keyword::Shift)
          .integer(registration.getHorShift())
          .integer(registration.getVerShift())
          .writeTo(out);
    if (!slice.getAnnotation().empty())
      Statement(Keyword::Annotation).text(slice.getAnnotation(), "section annotation").writeTo(out);
  }
}

void StackWriter::writeModels(const Stack& stack, std::ostream& out) {
  std::string buffer;
  for (int m = 0; m < stack.getNumModels(); ++m) {
    const Model& model = *stack.getModel(m);
    // An attribute left undefined is written with its default, so that
    // the file stays complete.
    ModelProperties p;
    p.setDefaults();
    p.update(model.getProperties());
    ModelItemProperties defaults;
    defaults.setDefaults();
    const ModelItemProperties i = model.getItemProperties() + defaults;
    out << '\n';
    Statement(Keyword::Model).text(model.getName(), "model name").writeTo(out);
    Statement(Keyword::Brilliancy).real(p.getSurfaceShininess()).writeTo(out);
    writeColor(i.getColor(), out);
    Statement(Keyword::EcoRendering).boolean(p.getEconomicRendering()).writeTo(out);
    Statement(Keyword::FilledIn).boolean(i.getVertexSymbolFilling()).writeTo(out);
    Statement(Keyword::Hidden3D).boolean(!i.getRenderingVisibility()).writeTo(out);
    Statement(Keyword::PointSize).real(i.getPointSize()).writeTo(out);
    Statement(Keyword::Primitive).word(ModelProperties::toString(p.getGeometry())).writeTo(out);
    Statement(Keyword::RenderingMode)
        .word(ModelProperties::toString(p.getRenderingMode()))
        .writeTo(out);
    Statement(Keyword::Resampling)
        .integer(p.getQuadMeshWidth())
        .integer(p.getQuadMeshHeight())
        .writeTo(out);
    Statement(Keyword::Thickness).real(i.getLineWidth()).writeTo(out);
    Statement(Keyword::Transparency).real(p.getSurfaceOpacity()).writeTo(out);
    Statement(Keyword::VertexSymbol)
        .word(ModelItemProperties::toString(i.getVertexSymbol()))
        .writeTo(out);
    const ModelProperties& own = model.getProperties();
    if (own.hasBeginCapFlag())
      Statement(Keyword::BeginCap).boolean(own.getBeginCapFlag()).writeTo(out);
    if (own.hasEndCapFlag()) Statement(Keyword::EndCap).boolean(own.getEndCapFlag()).writeTo(out);

    for (int k = 0; k < model.getNumItems(); ++k) {
      const ModelItem& item = *model.getItem(k);
      const ModelItemProperties& j = item.getProperties();
      out << '\n';
      Statement(Keyword::ModelItem)
          .text(model.getName(), "model name")
          .text(item.getSlice()->getName(), "section name")
          .writeTo(out);
      if (j.definesColor()) writeColor(j.getColor(), out);
      if (j.definesVertexSymbolFilling())
        Statement(Keyword::FilledIn).boolean(j.getVertexSymbolFilling()).writeTo(out);
      if (j.definesRenderingVisibility())
        Statement(Keyword::Hidden3D).boolean(!j.getRenderingVisibility()).writeTo(out);
      if (j.definesPointSize()) Statement(Keyword::PointSize).real(j.getPointSize()).writeTo(out);
      if (j.definesLineWidth()) Statement(Keyword::Thickness).real(j.getLineWidth()).writeTo(out);
      if (j.definesVertexSymbol())
        Statement(Keyword::VertexSymbol)
            .word(ModelItemProperties::toString(j.getVertexSymbol()))
            .writeTo(out);
      // A statement without vertex would be refused on reading; an item
      // without it simply keeps none.
      if (item.getSize() > 0) writeVertices(item.getVertices(), buffer, out);
    }
  }
}

void StackWriter::writePoses(const Stack& stack, std::ostream& out) {
  for (int i = 0; i < stack.getNumPoses(); ++i) {
    const Pose& pose = *stack.getPose(i);
    out << '\n';
    Statement(Keyword::Pose).text(pose.getName(), "pose name").writeTo(out);
    Statement(Keyword::PoseRotation)
        .integer(pose.getXRotation())
        .integer(pose.getYRotation())
        .integer(pose.getZRotation())
        .writeTo(out);
    Statement(Keyword::PoseShift)
        .integer(pose.getXTranslation())
        .integer(pose.getYTranslation())
        .writeTo(out);
    Statement(Keyword::PoseZoom).integer(pose.getZoom()).writeTo(out);
    Statement(Keyword::AmbientLight).integer(pose.getAmbientLight()).writeTo(out);
    Statement(Keyword::DiffuseLight).integer(pose.getDiffuseLight()).writeTo(out);
    Statement(Keyword::SpecularLight).integer(pose.getSpecularLight()).writeTo(out);
  }
}

void StackWriter::writeStandardImages(const Stack& stack, std::ostream& out) {
  for (int i = 0; i < stack.getNumStandardImages(); ++i) {
    const StandardImage& image = *stack.getStandardImage(i);
    out << '\n';
    Statement(Keyword::StandardImage)
        .text(image.getName(), "standard image name")
        .text(image.getTag(), "standard image tag")
        .writeTo(out);
    const CalibrationCurve* curve = image.getCalibrationCurve();
    if (curve == nullptr) continue;
    Statement(Keyword::CalibrationCurve)
        .text(curve->getName(), "calibration curve name")
        .writeTo(out);
    if (curve->getFit() >= 0 && curve->getFit() <= 2)
      Statement(Keyword::Fit).word(detail::kFitNames[curve->getFit()]).writeTo(out);
    for (int k = 0; k < curve->getNumSamples(); ++k) {
      const StandardSample& sample = *curve->getSample(k);
      Statement(Keyword::Sample).text(sample.name, "sample name").writeTo(out);
      const Vector<int>& a = sample.box.getVertex1();
      const Vector<int>& b = sample.box.getVertex2();
      if (a.getSize() >= 2 && b.getSize() >= 2)
        Statement(Keyword::SampleCoords)
            .integer(a[0])
            .integer(a[1])
            .integer(b[0])
            .integer(b[1])
            .writeTo(out);
      Statement(Keyword::SampleValue).real(sample.value).writeTo(out);
    }
  }
}
