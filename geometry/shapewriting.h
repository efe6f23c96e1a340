// The frame that every shape kind's writer shares: the checks before a body
// is written, the stream handling around it, and the atomic shape file.
// Internal to geometry/.
#pragma once

#include <ios>
#include <ostream>
#include <string>

#include "foundation/atomicfilewriter.h"
#include "foundation/filewriteerror.h"
#include "foundation/streamexceptionmask.h"
#include "geometry/shape.h"
#include "geometry/shapetextwriter.h"

namespace detail {

constexpr std::ios::iostate kStreamFailures =
    std::ios::badbit | std::ios::failbit | std::ios::eofbit;

// Refuses, before anything is written, a shape whose body cannot be written:
// FileWriteError "Shape has vertices but dimension 0", or "Vertex has fewer
// coordinates than the shape's dimension", from `where`.
template <class T>
void requireWritable(const Shape<T>& shape, const std::string& where) {
  if (shape.getNumVertices() > 0 && shape.getSpace() == 0)
    throwError<FileWriteError>(where, "Shape has vertices but dimension 0");
  if (shape.hasShortVertex())
    throwError<FileWriteError>(where, "Vertex has fewer coordinates than the shape's dimension");
}

// Runs body(out) on a ShapeTextWriter<T> over `os`, then hands the text
// over. The stream throws while the body runs and gets its own exception
// mask back however the body ends; a stream failure (also one the stream
// was in before) becomes FileWriteError `failureWhat` from `failureWhere`
// (which may be empty).
template <class T, class Body>
void writeShapeBody(std::ostream& os, const std::string& failureWhere, Body body,
                    const std::string& failureWhat = "Undocumented file write error") {
  try {
    const StreamExceptionMask mask(os, kStreamFailures);
    ShapeTextWriter<T> out(os);
    body(out);
    out.finish();
  } catch (const std::ios::failure&) {
    throwError<FileWriteError>(failureWhere, failureWhat);
  }
}

// Writes `file` atomically: body(stream) writes the content into a
// temporary file that replaces `file` only when everything succeeded, so on
// any failure the old file is intact. The stream throws while the body
// runs. Errors are FileWriteError naming `file`: `openWhat` when the
// temporary file cannot be created, `writeWhat` when writing or publishing
// fails; a FileError of the body without a file name gets `file`. With
// Existing::Keep a file at `file`, before or after the body runs, stays and
// the write fails with FileWriteError "File already exists".
template <class Body>
void writeShapeFile(const std::string& file, const std::string& where, const std::string& writeWhat,
                    const std::string& openWhat, Body body,
                    AtomicFileWriter::Existing existing = AtomicFileWriter::Existing::Replace) {
  AtomicFileWriter writer(file, where, writeWhat, openWhat, existing);
  try {
    const StreamExceptionMask mask(writer.stream(), kStreamFailures);
    body(writer.stream());
  } catch (FileError& e) {
    if (e.getFile().empty()) e.setFile(file);
    throw;
  } catch (const std::ios::failure&) {
    throwFileError<FileWriteError>(where, writeWhat, file);
  }
  writer.commit();
}

}  // namespace detail
