// StackExporter: the models of a stack as surfaces for other programs: per
// contour model an ASCII STL file of the surface through its contours, and
// beside it the resampled quad mesh as a shape file.
#pragma once

#include <set>
#include <string>

#include "stack/stackexportreport.h"
#include "stack/stackreconstruction.h"

class Model;
class Stack;

// Files: with directory d, stack name s and model name m, the quad mesh
// d/s-m.qm is written first, then the surface d/s-m.stl (without d/ for an
// empty directory, without "s-" for an empty stack name). Names become one
// path component each (PathComponent::of: "/" and leading dots turn to
// "_"), and a file that would still lie outside d is refused. Both files
// are written atomically: a failure leaves any existing file whole.
//
// Models skipped without a file and without an error: point models, models
// without a non-empty contour (empty contours are left out of the surface)
// and branching models (two consecutive contours at one depth: two on one
// section, or on two sections at one depth). The report overload tells
// which, and why, beside the files written. The quad
// mesh has the model's mesh width and, for a model of more than one item,
// its mesh height (else one level).
//
// Errors are FileWriteError naming the file: in the whole-stack export, a
// model whose files an earlier model of the same export wrote (models of
// one name, or of names that become one file name), what "The model "<m>"
// would replace the files of an earlier model", before anything is
// computed for it; an existing STL without `overwrite` (FileExistsError
// "<file> : file exists", before anything is computed), an existing ".qm"
// without `overwrite` (FileExistsError "File already exists"), a name
// leaving the folder ("File name leaves the export folder"), and any
// failure to write. The whole-stack export stops at the first error; the
// files of the models before it stay. No data members; the stack is only
// read.
class StackExporter {
 public:
  StackExporter();

  // Every model of the stack, in order, with one reconstruction of the
  // stack for all of them.
  void export2AsciiSTL(const Stack& stack, const std::string& directory, bool overwrite);
  // The same, adding to `report` each file as it is written and each model
  // skipped; after an error it holds what was done before it.
  void export2AsciiSTL(const Stack& stack, const std::string& directory, bool overwrite,
                       StackExportReport& report);
  // One model with a reconstruction already made for its stack.
  void export2AsciiSTL(const Model& model, StackReconstruction<float>& reconstruction,
                       const std::string& directory, const std::string& stackName, bool overwrite);

 private:
  // One model; `written` holds the STL files this export has written so
  // far, and receives this model's.
  void exportModel(const Model& model, StackReconstruction<float>& reconstruction,
                   const std::string& directory, const std::string& stackName, bool overwrite,
                   std::set<std::string>& written, StackExportReport& report);
};
