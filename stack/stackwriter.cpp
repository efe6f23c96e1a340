// Writing stack description files.
#include "stack/stackwriter.h"

#include <cstddef>
#include <filesystem>
#include <string_view>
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
#include "stack/stackfiletext.h"
#include "stack/standardimage.h"
#include "stack/standardsample.h"
#include "stack/statementsyntax.h"

namespace {

using Keyword = StackIO::Keyword;

const char* const kWriteWhere = "bool StackWriter::write(const Stack&, const string&)";

// Ends every statement.
const char kEOL[] = ";\n";

// Long output (a text, an item's vertices) is handed to the stream in
// blocks of at most about this many bytes: one statement may run to
// hundreds of MB.
constexpr std::size_t kBlockBytes = std::size_t(1) << 16;

void put(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// One statement, written into the stream as it is made: the keyword and
// its arguments, each after one blank, then the terminator (end). No text
// is copied whole: a text that a file cannot give back as it is is refused
// before any of it is written, and it goes into the stream escaped, a
// block at a time.
class Statement {
 public:
  Statement(std::ostream& out, Keyword keyword) : out_(out) {
    put(out_, StackIO::getString(keyword));
  }

  // A name, file name, directory or annotation, quoted and escaped;
  // `object` names it in the refusal, which quotes at most
  // StackIO::kQuotedBytes of it (an annotation may run to hundreds of MB).
  Statement& text(std::string_view value, const char* object) {
    if (!stackFileHoldsText(value))
      throwError<FileWriteError>(kWriteWhere, std::string("The ") + object + " \"" +
                                                  detail::quotedPart(value, StackIO::kQuotedBytes) +
                                                  "\" cannot be written in a stack file");
    // The escape words and the short runs between them are gathered: a
    // stream call each would cost more than copying them.
    std::string block = " \"";
    detail::forEachExportedPiece(value, [&](std::string_view piece) {
      if (block.size() + piece.size() > kBlockBytes) {
        put(out_, block);
        block.clear();
      }
      if (piece.size() >= kBlockBytes)
        put(out_, piece);
      else
        block += piece;
    });
    block += '"';
    put(out_, block);
    return *this;
  }
  Statement& word(std::string_view value) {
    out_ << ' ';
    put(out_, value);
    return *this;
  }
  Statement& integer(long long value) {
    number_.clear();
    detail::appendInteger(number_, value);
    return word(number_);
  }
  template <class Real>
  Statement& real(Real value) {
    number_.clear();
    detail::appendReal(number_, value);
    return word(number_);
  }
  Statement& boolean(bool value) { return word(value ? "true" : "false"); }

  void end() { put(out_, kEOL); }

 private:
  std::ostream& out_;
  std::string number_;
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
          kWriteWhere, "The section \"" + slice.getName() + "\" has no image file to write",
          filename);
  }
  for (int m = 0; m < stack.getNumModels(); ++m) {
    const Model& model = *stack.getModel(m);
    for (int k = 0; k < model.getNumItems(); ++k)
      if (model.getItem(k)->getSlice() == nullptr)
        throwFileError<FileWriteError>(
            kWriteWhere, "An item of the model \"" + model.getName() + "\" lies on no section",
            filename);
  }
}

// The item's vertices, seven "x,y" to a line after the keyword's own line,
// handed to the stream a block at a time.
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
    if (buffer.size() >= kBlockBytes) {
      put(out, buffer);
      buffer.clear();
    }
  }
  buffer += kEOL;
  put(out, buffer);
}

// "COLOR" with components 0, 1 and 2 (a missing one as 0).
void writeColor(const Vector<int>& color, std::ostream& out) {
  Statement statement(out, Keyword::Color);
  for (int k = 0; k < 3; ++k)
    statement.integer(k < static_cast<int>(color.getSize()) ? color[k] : 0);
  statement.end();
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
  AtomicFileWriter writer(target, kWriteWhere, "Cannot write file", "Cannot open file for writing");
  std::ostream& out = writer.stream();
  try {
    std::string version;
    detail::appendFixed2(version, getFileFormatVersion());
    Statement(out, Keyword::FileFormatVersion).word(version).end();
    Statement(out, Keyword::Stack).text(stack.getName(), "stack name").end();
    Statement(out, Keyword::LengthUnitScale).integer(stack.getLengthUnit().getScale()).end();
    const PixelCalibration& calibration = stack.getDefaultPixelCalibration();
    Statement(out, Keyword::PixAspect).real(calibration.getAspectRatio()).end();
    Statement(out, Keyword::PixWidth).real(calibration.getPixelWidth()).end();
    Statement(out, Keyword::RelPosition).real(stack.getDefaultRelativePosition()).end();
    Statement(out, Keyword::LastSegmentedSlice)
        .text(stack.getLastSegmentedSlice(), "last segmented section")
        .end();
    Statement(out, Keyword::LastRegisteredSlice)
        .text(stack.getLastRegisteredSlice(), "last registered section")
        .end();
    Statement(out, Keyword::Annotation).text(stack.getAnnotation(), "stack annotation").end();
    Statement(out, Keyword::AbsoluteImagesPathPolicy)
        .boolean(stack.getAbsoluteImagesPathPolicy())
        .end();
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
    Statement(out, Keyword::ImagesPath).text(path, "images directory").end();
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
        Statement(out, Keyword::Slice)
            .text(slice.getName(), "section name")
            .text(FileInfo::fileName(file.getFilename()), "image file")
            .end();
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
        Statement(out, Keyword::Slice)
            .text(slice.getName(), "section name")
            .integer(mosaic.getRows())
            .integer(mosaic.getCols())
            .end();
        for (const int t : filled) {
          imagesPathRule(FileInfo::dirName(tile(t)));
          Statement(out, Keyword::Image)
              .integer(t / mosaic.getCols() + 1)
              .integer(t % mosaic.getCols() + 1)
              .text(FileInfo::fileName(tile(t)), "image file")
              .end();
        }
        break;
      }
      default: {
        const auto& plane = dynamic_cast<const ImageSourceVoxelMatrixPlane&>(source);
        imagesPathRule(FileInfo::dirName(plane.getVoxelMatrixFilename()));
        Statement(out, Keyword::StackSlice)
            .text(slice.getName(), "section name")
            .text(FileInfo::fileName(plane.getVoxelMatrixFilename()), "volume file")
            .integer(plane.getPlane())
            .end();
        break;
      }
    }
    Statement(out, Keyword::SliceSize1).integer(source.getSize1()).end();
    Statement(out, Keyword::SliceSize2).integer(source.getSize2()).end();
    if (!slice.useRelativePosition())
      Statement(out, Keyword::Position).real(slice.getAbsolutePosition()).end();
    else if (!(slice.getRelativePosition() == stack.getDefaultRelativePosition()))
      Statement(out, Keyword::RelPosition).real(slice.getRelativePosition()).end();
    const PixelCalibration& calibration = slice.getPixelCalibration();
    if (!(calibration.getAspectRatio() == defaults.getAspectRatio()))
      Statement(out, Keyword::PixAspect).real(calibration.getAspectRatio()).end();
    if (!(calibration.getPixelWidth() == defaults.getPixelWidth()))
      Statement(out, Keyword::PixWidth).real(calibration.getPixelWidth()).end();
    const Registration& registration = slice.getRegistration();
    if (!(registration.getRotationAngle() == 0.0f))
      Statement(out, Keyword::Rotate).real(registration.getRotationAngle()).end();
    if (registration.getHorShift() != 0 || registration.getVerShift() != 0)
      Statement(out, Keyword::Shift)
          .integer(registration.getHorShift())
          .integer(registration.getVerShift())
          .end();
    if (!slice.getAnnotation().empty())
      Statement(out, Keyword::Annotation).text(slice.getAnnotation(), "section annotation").end();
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
    Statement(out, Keyword::Model).text(model.getName(), "model name").end();
    Statement(out, Keyword::Brilliancy).real(p.getSurfaceShininess()).end();
    writeColor(i.getColor(), out);
    Statement(out, Keyword::EcoRendering).boolean(p.getEconomicRendering()).end();
    Statement(out, Keyword::FilledIn).boolean(i.getVertexSymbolFilling()).end();
    Statement(out, Keyword::Hidden3D).boolean(!i.getRenderingVisibility()).end();
    Statement(out, Keyword::PointSize).real(i.getPointSize()).end();
    Statement(out, Keyword::Primitive).word(ModelProperties::toString(p.getGeometry())).end();
    Statement(out, Keyword::RenderingMode)
        .word(ModelProperties::toString(p.getRenderingMode()))
        .end();
    Statement(out, Keyword::Resampling)
        .integer(p.getQuadMeshWidth())
        .integer(p.getQuadMeshHeight())
        .end();
    Statement(out, Keyword::Thickness).real(i.getLineWidth()).end();
    Statement(out, Keyword::Transparency).real(p.getSurfaceOpacity()).end();
    Statement(out, Keyword::VertexSymbol)
        .word(ModelItemProperties::toString(i.getVertexSymbol()))
        .end();
    const ModelProperties& own = model.getProperties();
    if (own.hasBeginCapFlag())
      Statement(out, Keyword::BeginCap).boolean(own.getBeginCapFlag()).end();
    if (own.hasEndCapFlag()) Statement(out, Keyword::EndCap).boolean(own.getEndCapFlag()).end();

    for (int k = 0; k < model.getNumItems(); ++k) {
      const ModelItem& item = *model.getItem(k);
      const ModelItemProperties& j = item.getProperties();
      out << '\n';
      Statement(out, Keyword::ModelItem)
          .text(model.getName(), "model name")
          .text(item.getSlice()->getName(), "section name")
          .end();
      if (j.definesColor()) writeColor(j.getColor(), out);
      if (j.definesVertexSymbolFilling())
        Statement(out, Keyword::FilledIn).boolean(j.getVertexSymbolFilling()).end();
      if (j.definesRenderingVisibility())
        Statement(out, Keyword::Hidden3D).boolean(!j.getRenderingVisibility()).end();
      if (j.definesPointSize()) Statement(out, Keyword::PointSize).real(j.getPointSize()).end();
      if (j.definesLineWidth()) Statement(out, Keyword::Thickness).real(j.getLineWidth()).end();
      if (j.definesVertexSymbol())
        Statement(out, Keyword::VertexSymbol)
            .word(ModelItemProperties::toString(j.getVertexSymbol()))
            .end();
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
    Statement(out, Keyword::Pose).text(pose.getName(), "pose name").end();
    Statement(out, Keyword::PoseRotation)
        .integer(pose.getXRotation())
        .integer(pose.getYRotation())
        .integer(pose.getZRotation())
        .end();
    Statement(out, Keyword::PoseShift)
        .integer(pose.getXTranslation())
        .integer(pose.getYTranslation())
        .end();
    Statement(out, Keyword::PoseZoom).integer(pose.getZoom()).end();
    Statement(out, Keyword::AmbientLight).integer(pose.getAmbientLight()).end();
    Statement(out, Keyword::DiffuseLight).integer(pose.getDiffuseLight()).end();
    Statement(out, Keyword::SpecularLight).integer(pose.getSpecularLight()).end();
  }
}

void StackWriter::writeStandardImages(const Stack& stack, std::ostream& out) {
  for (int i = 0; i < stack.getNumStandardImages(); ++i) {
    const StandardImage& image = *stack.getStandardImage(i);
    out << '\n';
    Statement(out, Keyword::StandardImage)
        .text(image.getName(), "standard image name")
        .text(image.getTag(), "standard image tag")
        .end();
    const CalibrationCurve* curve = image.getCalibrationCurve();
    if (curve == nullptr) continue;
    Statement(out, Keyword::CalibrationCurve)
        .text(curve->getName(), "calibration curve name")
        .end();
    if (curve->getFit() >= 0 && curve->getFit() <= 2)
      Statement(out, Keyword::Fit).word(detail::kFitNames[curve->getFit()]).end();
    for (int k = 0; k < curve->getNumSamples(); ++k) {
      const StandardSample& sample = *curve->getSample(k);
      Statement(out, Keyword::Sample).text(sample.name, "sample name").end();
      const Vector<int>& a = sample.box.getVertex1();
      const Vector<int>& b = sample.box.getVertex2();
      if (a.getSize() >= 2 && b.getSize() >= 2)
        Statement(out, Keyword::SampleCoords)
            .integer(a[0])
            .integer(a[1])
            .integer(b[0])
            .integer(b[1])
            .end();
      Statement(out, Keyword::SampleValue).real(sample.value).end();
    }
  }
}
