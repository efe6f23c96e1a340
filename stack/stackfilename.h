// The name under which a stack description file is read and saved.
#pragma once

#include <string>

// `name` as the stack reader opens it: unchanged when the suffix of its
// last path element (the text after that element's last ".") is exactly
// "sdf", otherwise followed by ".sdf". Case counts, so "a.SDF" gives
// "a.SDF.sdf"; "a" gives "a.sdf" and "dir.sdf/a" gives "dir.sdf/a.sdf".
// The name is not made absolute (absoluteStackFileName does that). Saving
// under a typed name completes it the same way, so that a stack saved as
// "a" is opened again as "a".
std::string completeStackFileName(const std::string& name);

// completeStackFileName(name), a relative name made absolute against the
// working directory (a leading "./" dropped, nothing else simplified, so
// that ".." still passes through a linked folder as the system resolves
// it). The stack reader reads, and resolves images against, this name, so
// that a stack read by a relative name keeps finding its images, and saves
// image paths that find them, after the working directory has changed.
std::string absoluteStackFileName(const std::string& name);
