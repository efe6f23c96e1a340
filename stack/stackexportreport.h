// StackExportReport: what an export of a stack's models did: the files it
// wrote and the models that gave no file, each with its reason.
#pragma once

#include <string>
#include <vector>

// Filled by StackExporter as the export goes, so that after an error it
// still tells what was done before it. File names are as the exporter
// made them (folder, "/", file name), in the order written: per model its
// quad mesh, then its surface.
struct StackExportReport {
  enum class Reason {
    PointModel,
    NoItems,
    // Items, but none with a vertex.
    EmptyContours,
    // Two consecutive contours of the surface lie at one depth: two
    // contours on one section, or contours on two sections at one depth.
    ContoursAtOneDepth,
  };
  struct Skipped {
    std::string model;
    Reason reason;
    // For ContoursAtOneDepth, the sections of the first two such contours,
    // in stack order (the same name twice for one section); else, or when
    // the model's items name no section of the stack, empty.
    std::string section;
    std::string otherSection;
    // Their places in the stack (0 for the first section), which tell one
    // section from two sections of one name; -1 when not named.
    int sectionIndex = -1;
    int otherSectionIndex = -1;
  };

  std::vector<std::string> files;
  std::vector<Skipped> skipped;
};
